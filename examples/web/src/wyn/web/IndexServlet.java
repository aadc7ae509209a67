package wyn.web;

import java.io.IOException;
import java.io.PrintWriter;
import java.util.Collections;

import jakarta.servlet.http.HttpServletRequest;
import jakarta.servlet.http.HttpServletResponse;

import wyn.table.HtmlText;

/** The index: every report page, with the default fields of its type. */
public final class IndexServlet extends FrontServlet {
    private static final long serialVersionUID = 1L;

    @Override
    String allow() {
        return "GET";
    }

    @Override
    void get(HttpServletRequest request, HttpServletResponse response) throws IOException {
        PrintWriter out = Html.begin(request, response, 200, "Reports", "index");
        out.print("<p>Reports of the monitoring server");
        // Its address is for administrators only.
        if (admin(request)) {
            out.print(" at ");
            try {
                out.print(HtmlText.escape(monitor().address()));
            } catch (Problem p) {
                out.print("(not configured)");
            }
        }
        out.print(". Each report has a form to change what it asks for. Is anything wrong right now? <a href=\""
                + HtmlText.escape(request.getContextPath()) + "/status\" id=\"status\">The status of "
                + (admin(request) ? "every user's" : "your") + " URLs</a>.</p>\n<table class=\"entries\""
                + " id=\"reports\">\n<tr><th>Report</th><th>Code (for support)</th></tr>\n");
        for (Page<?> page : Page.all()) {
            if (!mayRead(request, page)) continue;
            String href = Html.link(request.getContextPath() + "/report",
                    Collections.singletonMap("type", Integer.toString(page.report.number())));
            out.print("<tr><td><a class=\"report\" href=\"");
            out.print(HtmlText.escape(href));
            out.print("\">");
            out.print(HtmlText.escape(page.title));
            out.print("</a></td><td><small>");
            out.print(HtmlText.escape(page.code()));
            out.print("</small></td></tr>\n");
        }
        out.print("</table>\n");
        // Only a link that its reader can follow.
        if (admin(request)) {
            out.print("<p>URLs and users are added and removed on <a href=\"");
            out.print(HtmlText.escape(request.getContextPath()));
            out.print("/manage\">Manage URLs and users</a>.</p>\n");
        }
        Html.end(out);
    }
}
