package wyn.web;

import java.io.IOException;
import java.io.PrintWriter;
import java.util.EnumMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

import jakarta.servlet.http.HttpServletRequest;
import jakarta.servlet.http.HttpServletResponse;

import wyn.Request;
import wyn.Wyn;
import wyn.table.HtmlText;
import wyn.table.TableReport;
import wyn.table.TableReport.Cell;

/**
 * One report: {@code GET /report?type=N} with the request fields of its type
 * as query parameters ({@code user}, {@code location}, {@code url},
 * {@code param}, {@code scroll}, {@code continue}); the fields a query
 * leaves out take the page's defaults. It asks the monitoring server through
 * the application's client, into the page's report class, and shows the
 * report as a table, with a form to change the fields and a "next page"
 * link while the server has further pages.
 */
public final class ReportServlet extends FrontServlet {
    private static final long serialVersionUID = 1L;

    @Override
    String allow() {
        return "GET";
    }

    @Override
    void get(HttpServletRequest request, HttpServletResponse response) throws Problem, IOException {
        Page<?> page = page(request);
        Map<Page.Field, String> values = new EnumMap<>(Page.Field.class);
        for (Page.Field f : page.fields) values.put(f, text(request, f.parameter, page.defaultValue(f)));

        Request wynRequest = Wyn.request(page.report)
                .user(values.getOrDefault(Page.Field.USER, ""))
                .location(values.getOrDefault(Page.Field.LOCATION, ""))
                .url(values.getOrDefault(Page.Field.URL, ""));
        if (page.fields.contains(Page.Field.SCROLL)) {
            wynRequest.scrollAmount(number(request, "scroll", Page.Field.SCROLL.label, 10));
        }
        if (page.fields.contains(Page.Field.CONTINUE)) {
            wynRequest.continueIdx(number(request, "continue", Page.Field.CONTINUE.label, 0));
        }
        if (page.fields.contains(Page.Field.PARAM)) {
            wynRequest.reportParam(number(request, "param", Page.Field.PARAM.label, 0));
        }
        TableReport table = page.fetch(monitor(), wynRequest);

        PrintWriter out = Html.begin(request, response, 200, page.heading(), "report-" + page.report.number());
        form(out, request, page, values);
        if (table == null) {
            out.print("<p class=\"message done\" id=\"result\">The monitoring server answered. The"
                    + " library reads nothing from a reply of this type, so there is nothing to show.</p>\n");
        } else {
            table(out, table);
            if (table.continueIdx() != 0) {
                Map<String, String> next = new LinkedHashMap<>();
                next.put("type", Integer.toString(page.report.number()));
                for (Map.Entry<Page.Field, String> v : values.entrySet()) {
                    if (v.getKey() != Page.Field.CONTINUE) next.put(v.getKey().parameter, v.getValue());
                }
                next.put("continue", Integer.toString(table.continueIdx()));
                out.print("<p><a id=\"next\" rel=\"next\" href=\"");
                out.print(HtmlText.escape(Html.link(request.getContextPath() + "/report", next)));
                out.print("\">next page</a></p>\n");
            }
        }
        Html.end(out);
    }

    /** The page of the query's report type, or 400. */
    private static Page<?> page(HttpServletRequest request) throws Problem {
        String value = request.getParameter("type");
        if (value == null || value.trim().isEmpty()) {
            throw Problem.badRequest("Which report? The query needs a report type: type=1 to type=21.");
        }
        int type;
        try {
            type = Integer.parseInt(value.trim());
        } catch (NumberFormatException e) {
            throw Problem.badRequest("The report type must be a number from 1 to 21, not \"" + value + "\".");
        }
        if (type < 1 || type > 21) {
            throw Problem.badRequest("There is no report type " + type + ": the report types are 1 to 21.");
        }
        Page<?> page = Page.of(type);
        if (page == null) {
            throw Problem.badRequest("Report type " + type + " changes what the server monitors: use the"
                    + " forms of the \"Manage URLs and users\" page.");
        }
        return page;
    }

    private static void form(PrintWriter out, HttpServletRequest request, Page<?> page,
            Map<Page.Field, String> values) {
        out.print("<form class=\"request\" method=\"get\" action=\"");
        out.print(HtmlText.escape(request.getContextPath()));
        out.print("/report\"><input type=\"hidden\" name=\"type\" value=\"");
        out.print(page.report.number());
        out.print("\">");
        for (Page.Field f : Page.Field.values()) {
            if (!values.containsKey(f)) continue;
            boolean number = f == Page.Field.PARAM || f == Page.Field.SCROLL || f == Page.Field.CONTINUE;
            out.print("<label>");
            out.print(HtmlText.escape(f.label));
            out.print(" <input name=\"");
            out.print(f.parameter);
            out.print("\" value=\"");
            out.print(HtmlText.escape(values.get(f)));
            out.print(number ? "\" size=\"6\"></label>" : "\" size=\"30\"></label>");
        }
        out.print("<button type=\"submit\">Show report</button></form>\n");
    }

    private static void table(PrintWriter out, TableReport table) {
        if (!table.fields().isEmpty()) {
            out.print("<table class=\"fields\" id=\"fields\">\n");
            for (String[] f : table.fields()) {
                out.print("<tr><th>");
                out.print(HtmlText.escape(f[0]));
                out.print("</th><td>");
                out.print(HtmlText.escape(f[1]));
                out.print("</td></tr>\n");
            }
            out.print("</table>\n");
        }
        if (table.columns().isEmpty()) return;
        int n = table.rows().size();
        out.print("<p id=\"result\">" + n + (n == 1 ? " entry" : " entries") + " on this page.</p>\n");
        out.print("<table class=\"entries\" id=\"entries\">\n<tr>");
        for (String c : table.columns()) {
            out.print("<th>");
            out.print(HtmlText.escape(c));
            out.print("</th>");
        }
        out.print("</tr>\n");
        for (List<Cell> row : table.rows()) {
            out.print("<tr>");
            for (Cell cell : row) {
                out.print(cell.number ? "<td class=\"n\">" : "<td>");
                out.print(cell.displayUrl ? HtmlText.displayUrl(cell.text) : HtmlText.escape(cell.text));
                out.print("</td>");
            }
            out.print("</tr>\n");
        }
        out.print("</table>\n");
    }
}
