package wyn.web;

import static wyn.table.HtmlText.escape;

import java.io.IOException;
import java.io.PrintWriter;
import java.net.URLEncoder;
import java.nio.charset.StandardCharsets;
import java.util.Map;

import jakarta.servlet.http.HttpServletRequest;
import jakarta.servlet.http.HttpServletResponse;

/** The frame every page of the front end shares, and its links. */
final class Html {
    private static final String STYLE = "body{font:14px/1.4 sans-serif;margin:0;color:#222}"
            + "header{background:#234;color:#fff;padding:8px 16px}header a{color:#fff;margin-right:16px}"
            + "main{padding:8px 16px}h1{font-size:20px}"
            + "table{border-collapse:collapse;margin:8px 0}th,td{border:1px solid #bbb;padding:3px 8px;"
            + "text-align:left;vertical-align:top}th{background:#eef}td.n{text-align:right}"
            + "form.request label{display:inline-block;margin:0 12px 6px 0}"
            + "p.message{font-size:16px;padding:8px;border-left:4px solid #c60;background:#fff4e5}"
            + "p.done{border-left-color:#383;background:#eef8ee}";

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

    /**
     * Starts a page: the status, the headers that keep a browser from running
     * anything in it, and the frame up to the page's own content.
     */
    static PrintWriter begin(HttpServletRequest request, HttpServletResponse response, int status,
            String title, String pageKind) throws IOException {
        response.setStatus(status);
        response.setContentType("text/html;charset=UTF-8");
        response.setHeader("Cache-Control", "no-store");
        response.setHeader("X-Content-Type-Options", "nosniff");
        response.setHeader("Content-Security-Policy",
                "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'");
        PrintWriter out = response.getWriter();
        String base = escape(request.getContextPath());
        out.print("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>");
        out.print(escape(title));
        out.print(" - WYNjni sample front end</title><style>");
        out.print(STYLE);
        out.print("</style></head>\n<body data-page=\"");
        out.print(escape(pageKind));
        out.print("\">\n<header><a href=\"");
        out.print(base);
        out.print("/\">Reports</a><a href=\"");
        out.print(base);
        out.print("/manage\">Manage URLs and users</a><a href=\"");
        out.print(base);
        out.print("/trace\">Trace file</a></header>\n<main>\n<h1>");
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
