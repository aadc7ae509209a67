package wyn.web;

import java.io.IOException;
import java.io.PrintWriter;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

import jakarta.servlet.http.HttpServletRequest;
import jakarta.servlet.http.HttpServletResponse;

import wyn.Wyn;
import wyn.report.ReportType;
import wyn.table.HtmlText;

/**
 * The library's trace file, for administrators only (web.xml): where it is,
 * how fast it grows, and a button (a form with the session's token) that
 * switches tracing on. The library traces from the first request built with
 * its trace switch on until the process ends; nothing switches it off, so
 * the page says so.
 */
public final class TraceServlet extends FrontServlet {
    private static final long serialVersionUID = 1L;

    @Override
    String allow() {
        return "GET, POST";
    }

    @Override
    void get(HttpServletRequest request, HttpServletResponse response) throws IOException {
        PrintWriter out = Html.begin(request, response, 200, "Trace file", "trace");
        where(out);
        out.print("<form method=\"post\" action=\"");
        out.print(HtmlText.escape(request.getContextPath()));
        out.print("/trace\">");
        out.print(Csrf.field(request));
        out.print("<button type=\"submit\" id=\"trace-on\">Switch tracing on</button></form>\n"
                + "<p>Once on, tracing stays on for every request of every web application in this"
                + " server until the server process ends: the library cannot switch it off.</p>\n");
        Html.end(out);
    }

    @Override
    void post(HttpServletRequest request, HttpServletResponse response) throws Problem, IOException {
        // A request built with the trace switch on switches the library's tracing on; it need not be sent.
        Wyn.request(ReportType.COLLECTOR_INFO).trace(true).build();
        PrintWriter out = Html.begin(request, response, 200, "Trace file", "trace-on");
        out.print("<p class=\"message done\" id=\"message\">Tracing is on. It stays on until the server"
                + " process ends: the library cannot switch it off.</p>\n");
        where(out);
        Html.end(out);
    }

    private static void where(PrintWriter out) throws IOException {
        // The library opened logs/WYNjni.trc in the process's working directory when it was loaded,
        // if that directory existed then.
        Path file = Paths.get(System.getProperty("user.dir"), "logs", "WYNjni.trc").toAbsolutePath();
        out.print("<p id=\"trace-file\">");
        if (Files.isRegularFile(file)) {
            out.print("The trace file is <code>");
            out.print(HtmlText.escape(file.toString()));
            out.print("</code> (" + Files.size(file) + " bytes).");
        } else {
            out.print("There is no trace file: the library writes <code>");
            out.print(HtmlText.escape(file.toString()));
            out.print("</code> only if its directory existed when the library was loaded. Create it and"
                    + " restart the server to have one.");
        }
        out.print("</p>\n<p id=\"trace-growth\">While tracing is on, the file holds a hex dump of every reply"
                + " with its trace lines: about eight times the reply's size for every report page shown (a"
                + " response-time reply of 3 KB adds about 23 KB, 1,000 such pages about 23 MB). It never"
                + " shrinks by itself: rotate it with logrotate's <code>copytruncate</code> (the library keeps"
                + " the file open and appends to it, so a copied and truncated file goes on from its start;"
                + " a file moved away keeps being written). It holds everything the monitoring server"
                + " sent: keep it where that data may be kept.</p>\n");
    }
}
