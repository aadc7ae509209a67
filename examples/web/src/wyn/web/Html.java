package wyn.web;

import static wyn.table.HtmlText.escape;

import java.io.IOException;
import java.io.PrintWriter;
import java.net.URLEncoder;
import java.nio.charset.StandardCharsets;
import java.util.Map;

import jakarta.servlet.http.HttpServletRequest;
import jakarta.servlet.http.HttpServletResponse;

/**
 * The frame every page of the front end shares, and its links. The
 * security headers come from {@link SecurityFilter}, for every response.
 */
final class Html {
    private static final String STYLE = "body{font:14px/1.4 sans-serif;margin:0;color:#222}"
            + "header{background:#234;color:#fff;padding:8px 16px;display:flex;align-items:center}"
            + "header a{color:#fff;margin-right:16px}header .who{margin-left:auto}"
            + "header form{display:inline;margin-left:12px}"
            + "main{padding:8px 16px}h1{font-size:20px}h2{font-size:16px;margin:16px 0 4px}"
            + "table{border-collapse:collapse;margin:8px 0}th,td{border:1px solid #bbb;padding:3px 8px;"
            + "text-align:left;vertical-align:top}th{background:#eef}td.n{text-align:right}"
            + "form.request label{display:inline-block;margin:0 12px 6px 0}"
            + "p.message{font-size:16px;padding:8px;border-left:4px solid #c60;background:#fff4e5}"
            + "p.done{border-left-color:#383;background:#eef8ee}"
            + "nav.related a,nav.pages a{margin-right:12px}nav.related a.here{font-weight:bold;color:#222}"
            + "p.updated{color:#555}"
            + ".status{font-weight:bold}.status.ok{background:#e3f4e3;color:#1b5e20}"
            + ".status.warn{background:#fff3d6;color:#7a4f00}.status.bad{background:#fde2e2;color:#a01515}"
            + ".status.none{background:#eee;color:#444}"
            + "figure.chart{margin:8px 0 16px}figure.chart figcaption{font-weight:bold;margin-bottom:4px}"
            + "svg text{font:11px sans-serif;fill:#333}svg .grid{stroke:#ddd}svg .axis{stroke:#333}"
            + "p.chart-note,p.chart-file,p.note{margin:2px 0;color:#444}td.out-of-range{background:#eee;color:#555;"
            + "font-style:italic}td.state.open{color:#a01515;font-weight:bold}td.state.resolved{color:#555}"
            + "dl.codes{display:grid;grid-template-columns:max-content auto;gap:2px 12px}dl.codes dd{margin:0}"
            + "form.login{max-width:320px}form.login label{display:block;margin:8px 0}"
            + "form.login input{display:block;width:100%;margin-top:2px}"
            // the status page's tiles: the state in a word, a colour and the tile's left edge
            + "p.summary{font-size:16px;font-weight:bold;padding:8px;border-left:6px solid #888;background:#f2f2f2}"
            + "div.tiles{display:grid;grid-template-columns:repeat(auto-fill,minmax(250px,1fr));gap:12px;margin:12px 0}"
            + "section.tile{border:1px solid #bbb;border-left:8px solid #888;border-radius:4px;padding:6px 10px;"
            + "background:#f4f4f4}section.tile h2{margin:2px 0;font-size:15px;overflow-wrap:anywhere}"
            + "section.tile p{margin:2px 0}section.tile p.url,section.tile p.span{color:#555;font-size:12px;"
            + "overflow-wrap:anywhere}section.tile p.state{font-weight:bold}section.tile dl{display:grid;"
            + "grid-template-columns:max-content auto;gap:0 10px;margin:4px 0}section.tile dd{margin:0}"
            + "section.tile nav a{margin-right:10px;font-size:12px}svg.sparkline{display:block;margin:4px 0;width:100%;height:32px}"
            + "section.tile.ok,p.summary.ok{border-left-color:#2e7d32;background:#eef8ee}"
            + "section.tile.warn,p.summary.warn{border-left-color:#c77700;background:#fff6e0}"
            + "section.tile.bad,p.summary.bad{border-left-color:#c62828;background:#fdecec}"
            + "section.tile.none,p.summary.none{background:#eee;color:#444}"
            + "p.code{color:#666;font-size:12px;margin-top:-8px}td.n{white-space:nowrap}";

    private Html() {}

    /** A link target: the path, then each parameter URL-encoded; escape it when writing it into HTML. */
    static String link(String path, Map<String, String> parameters) {
        StringBuilder b = new StringBuilder(path);
        char sep = '?';
        for (Map.Entry<String, String> p : parameters.entrySet()) {
            b.append(sep).append(URLEncoder.encode(p.getKey(), StandardCharsets.UTF_8)).append('=')
                    .append(URLEncoder.encode(p.getValue(), StandardCharsets.UTF_8));
            sep = '&';
        }
        return b.toString();
    }

    /** Starts a page: the status and the frame up to the page's own content. */
    static PrintWriter begin(HttpServletRequest request, HttpServletResponse response, int status,
            String title, String pageKind) throws IOException {
        return begin(request, response, status, title, pageKind, 0);
    }

    /**
     * Starts a page that the browser loads again every {@code refreshSeconds}
     * (0: never); a meta refresh, which needs no script.
     */
    static PrintWriter begin(HttpServletRequest request, HttpServletResponse response, int status,
            String title, String pageKind, int refreshSeconds) throws IOException {
        response.setStatus(status);
        response.setContentType("text/html;charset=UTF-8");
        SecurityFilter.headers(response);
        PrintWriter out = response.getWriter();
        String base = escape(request.getContextPath());
        out.print("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">");
        if (refreshSeconds > 0) out.print("<meta http-equiv=\"refresh\" content=\"" + refreshSeconds + "\">");
        out.print("<title>");
        out.print(escape(title));
        out.print(" - WYNjni sample front end</title><style>");
        out.print(STYLE);
        out.print("</style></head>\n<body data-page=\"");
        out.print(escape(pageKind));
        out.print("\">\n<header>");
        String user = request.getRemoteUser();
        if (user != null) {
            out.print("<a href=\"" + base + "/status\">Status</a><a href=\"" + base + "/\">Reports</a>");
            if (request.isUserInRole(FrontServlet.ADMIN)) {
                out.print("<a href=\"" + base + "/manage\">Manage URLs and users</a><a href=\"" + base
                        + "/trace\">Trace file</a><a href=\"" + base + "/figures\">Metrics</a>");
            }
            out.print("<span class=\"who\" id=\"who\">");
            out.print(escape(user));
            out.print(request.isUserInRole(FrontServlet.ADMIN) ? " (admin)" : " (viewer)");
            out.print("</span><form method=\"post\" action=\"" + base + "/logout\">");
            out.print(Csrf.field(request));
            out.print("<button type=\"submit\" id=\"logout\">Log out</button></form>");
        } else {
            out.print("<a href=\"" + base + "/\">WYNjni sample front end</a>");
        }
        out.print("</header>\n<main>\n<h1>");
        out.print(escape(title));
        out.print("</h1>\n");
        return out;
    }

    static void end(PrintWriter out) {
        out.print("</main>\n</body></html>\n");
    }

    /** A whole page that only says something: an error, a status reply, a result. */
    static void message(HttpServletRequest request, HttpServletResponse response, int status,
            String title, String message, String pageKind) throws IOException {
        PrintWriter out = begin(request, response, status, title, pageKind);
        out.print("<p class=\"message\" id=\"message\">");
        out.print(escape(message));
        out.print("</p>\n<p><a href=\"");
        out.print(escape(request.getContextPath()));
        out.print("/\">All reports</a></p>\n");
        end(out);
    }
}
