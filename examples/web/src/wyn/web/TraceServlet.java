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
 * The library's trace file: where it is, and a button that switches tracing
 * on. The library traces from the first request built with its trace switch
 * on until the process ends; nothing switches it off, so the page says so.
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
        out.print("/trace\"><button type=\"submit\" id=\"trace-on\">Switch tracing on</button></form>\n"
                + "<p>Once on, tracing stays on for every request of every web application in this"
                + " server until the server process ends: the library cannot switch it off. The file holds"
                + " a hex dump of every reply.</p>\n");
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
        out.print("</p>\n");
    }
}
