package wyn.web;

import java.io.IOException;
import java.io.PrintWriter;
import java.time.ZonedDateTime;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.EnumMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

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
 * leaves out take the page's defaults, the user the logged-in user's name.
 * It asks the monitoring server through the application's client, into the
 * page's report class, and shows the report: a chart over time of the
 * whole span the report states ({@link Span}, {@link ReportCharts}), which
 * {@code download=svg} gives as a file of its own ({@link ChartFile}),
 * the table with a unit on every column, values out of range marked
 * ({@link Ranges}), alerts newest first ({@link Alerts}), statuses coloured and explained,
 * every URL and location linked to its reports; a form to change the fields
 * (locations and URLs offered from the server's own lists), the first,
 * previous, next and all pages ({@code back}: the continuation indexes of
 * the pages before, {@code all=1}: every page at once, up to
 * {@value #MAX_PAGES}), when it was updated, and an optional refresh
 * ({@code refresh}: seconds).
 */
public final class ReportServlet extends FrontServlet {
    private static final long serialVersionUID = 1L;
    /** The most entries per page a form may ask for. */
    static final int MAX_SCROLL = 1000;
    /** The most pages "all pages" asks for. */
    static final int MAX_PAGES = 50;
    /** The refresh intervals offered, in seconds (0: none). */
    private static final int[] REFRESH = {0, 60, 300, 900};
    private static final DateTimeFormatter UPDATED = DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss");

    /** The response-time threshold of the charts, in ms: {@value ReportCharts#THRESHOLD_PARAMETER}. */
    private int thresholdMillis = ReportCharts.DEFAULT_THRESHOLD_MILLIS;

    @Override
    public void init() throws jakarta.servlet.ServletException {
        super.init();
        String value = getServletContext().getInitParameter(ReportCharts.THRESHOLD_PARAMETER);
        if (value == null) return;
        Integer ms = digits(value.trim(), 0, 3_600_000);
        if (ms == null) {
            throw new jakarta.servlet.ServletException("context parameter " + ReportCharts.THRESHOLD_PARAMETER
                    + " must be a number of milliseconds from 0 (none) to 3600000, not \"" + value + "\"");
        }
        thresholdMillis = ms;
    }

    @Override
    String allow() {
        return "GET";
    }

    @Override
    void get(HttpServletRequest request, HttpServletResponse response) throws Problem, IOException {
        Page<?> page = page(request);
        if (!mayRead(request, page)) {
            throw new Problem(403, "Not your reports", "This report shows the whole monitoring server's data,"
                    + " not yours: it is for administrators.");
        }
        Map<Page.Field, String> values = new EnumMap<>(Page.Field.class);
        for (Page.Field f : page.fields) {
            switch (f) {
                case USER: values.put(f, user(request)); break;
                case LOCATION: values.put(f, field(request, f.parameter, "The location", page.defaultValue(f))); break;
                case URL: {
                    String url = field(request, f.parameter, "The URL", page.defaultValue(f));
                    values.put(f, url.isEmpty() && page.everyUrlByDefault() ? Page.EVERY_URL : url);
                    break;
                }
                default: values.put(f, text(request, f.parameter, page.defaultValue(f)));
            }
        }
        Request wynRequest;
        try {
            // Each setter checks its text against the field's width.
            wynRequest = Wyn.request(page.report)
                    .user(values.getOrDefault(Page.Field.USER, ""))
                    .location(values.getOrDefault(Page.Field.LOCATION, ""))
                    .url(values.getOrDefault(Page.Field.URL, ""));
        } catch (IllegalArgumentException e) {
            throw refusedRequest(e);
        }
        int continueIdx = 0;
        if (page.fields.contains(Page.Field.SCROLL)) {
            wynRequest.scrollAmount(number(request, "scroll", Page.Field.SCROLL.label, 10, 1, MAX_SCROLL));
        }
        if (page.fields.contains(Page.Field.CONTINUE)) {
            continueIdx = number(request, "continue", Page.Field.CONTINUE.label, 0, 0, Integer.MAX_VALUE);
            wynRequest.continueIdx(continueIdx);
        }
        if (page.fields.contains(Page.Field.PARAM)) {
            wynRequest.reportParam(number(request, "param", Page.Field.PARAM.label, 0, 0, Integer.MAX_VALUE));
        }
        List<Integer> back = back(request);
        int refresh = refresh(request);
        boolean csv = csv(request);
        boolean all = "1".equals(request.getParameter("all"));
        // download=svg: the chart alone, as a file, of the whole span.
        boolean svg = "svg".equals(request.getParameter("download")) && page.chart != null;
        if (request.getParameter("all") != null && !all && !"0".equals(request.getParameter("all"))) {
            throw Problem.badRequest("all takes 1 (every page) or 0, not \"" + request.getParameter("all") + "\".");
        }

        Monitor monitor = monitor();
        // One deadline for the whole page: a further exchange starts only if it can end before it.
        long started = System.nanoTime();
        TableReport table = page.fetch(monitor, wynRequest);
        int pages = 1;
        String stopped = null;
        PrintWriter out = null;
        while (all && !svg && table != null && table.continueIdx() != 0 && pages < MAX_PAGES) {
            if (!monitor.mayStart(started, 1)) {
                long ms = monitor.pageDeadlineMillis();
                stopped = "the page's time of "
                        + (ms % 1000 == 0 ? Long.toString(ms / 1000) : Double.toString(ms / 1000.0)) + " s is up";
                break;
            }
            // The status and the page's head go out before the further pages, and a byte before each of
            // them, so that a client that has gone is noticed and nothing more is asked for it.
            if (out == null && !csv) {
                out = Html.begin(request, response, 200, page.heading(), "report-" + page.report.number(), refresh);
            }
            if (out != null && gone(out)) return;
            try {
                page.fetchMore(monitor, wynRequest.continueIdx(table.continueIdx()), table);
            } catch (Problem p) {
                stopped = "page " + (pages + 1) + " could not be fetched (" + p.title + ")";
                break;
            }
            pages++;
        }
        ZonedDateTime now = ZonedDateTime.now(monitor.timeZone());
        if (csv) {
            if (table == null) {
                throw new Problem(404, "Nothing to export", "The library reads nothing from a reply of this type,"
                        + " so there is no table to save.");
            }
            // A file that lacks pages must not pass for the whole report.
            if (stopped != null) {
                throw new Problem(504, "Report not complete", "The report could not be fetched whole: " + stopped
                        + ". Save it page by page instead.");
            }
            Csv.send(response, page.title, table,
                    page.chart == ReportCharts.ALERTS ? Alerts.columns(table.columns()) : null, now);
            return;
        }
        Span span = null;
        if (page.chart != null && table != null) {
            if (all && !svg) {
                span = Span.whole(table, stopped);
            } else {
                if (out == null && !svg && (continueIdx != 0 || table.continueIdx() != 0)) {
                    out = Html.begin(request, response, 200, page.heading(), "report-" + page.report.number(), refresh);
                }
                PrintWriter head = out;
                span = Span.walk(page, monitor, wynRequest, table, continueIdx, started,
                        () -> head == null || !gone(head));
            }
        }
        if (svg) {
            ChartFile.send(response, page, table, span,
                    ReportCharts.settings(zoneName(monitor), thresholdMillis, table, false));
            return;
        }
        String updated = now.format(UPDATED) + " " + zoneName(monitor);
        Monitor.Lists lists = null;
        if (values.containsKey(Page.Field.LOCATION) || values.containsKey(Page.Field.URL)) {
            boolean mayAsk = monitor.mayStart(started, 2) && (out == null || !gone(out));
            lists = monitor.lists(values.getOrDefault(Page.Field.USER, request.getRemoteUser()), mayAsk);
        }

        if (out == null) {
            out = Html.begin(request, response, 200, page.heading(), "report-" + page.report.number(), refresh);
        }
        out.print("<p class=\"code\" id=\"code\">" + HtmlText.escape(page.code()) + "</p>\n");
        related(out, request, page, values);
        form(out, request, page, values, lists, refresh, table != null && !table.columns().isEmpty());
        out.print("<p class=\"updated\" id=\"updated\">Updated at " + HtmlText.escape(updated)
                + (refresh > 0 ? "; this page loads again every " + refresh / 60 + " min" : "")
                + ". Time stamps are the monitoring server's, in " + HtmlText.escape(zoneName(monitor)) + ".</p>\n");
        if (table == null) {
            out.print("<p class=\"message done\" id=\"result\">The monitoring server answered. The"
                    + " library reads nothing from a reply of this type, so there is nothing to show.</p>\n");
        } else {
            fields(out, request, page, values, table);
            if (span != null && !span.rows.isEmpty()) {
                Chart.Drawn chart = page.chart.draw(table.columns(), span.rows, ReportCharts.settings(
                        zoneName(monitor), thresholdMillis, table, span.rows.size() > table.rows().size()));
                List<String> notes = new ArrayList<>(chart.notes);
                if (span.stopped != null) {
                    notes.add("The chart shows the first " + span.rows.size() + " entries of the span: "
                            + span.stopped + ".");
                }
                Map<String, String> file = query(request, page, values, false);
                file.put("download", "svg");
                out.print(new Chart.Drawn(chart.svg, notes).figure("chart", page.chart.title(),
                        Html.link(request.getContextPath() + "/report", withType(page, file))));
            }
            entries(out, request, page, values, table, all ? pages : 0, span);
            exports(out, request, page, values, all);
            paging(out, request, page, values, continueIdx, back, refresh, table, all, stopped);
            codes(out, table);
        }
        Html.end(out);
    }

    /**
     * Whether the client has gone: a byte (a line break between the page's
     * head and its content) sent now cannot be delivered. The first one
     * after the client went may still be taken by the connection; the next
     * is not.
     */
    private static boolean gone(PrintWriter out) {
        out.print('\n');
        return out.checkError();
    }

    private static String zoneName(Monitor monitor) {
        return monitor.timeZone().getId().equals("Z") ? "UTC" : monitor.timeZone().getId();
    }

    private static Map<String, String> withType(Page<?> page, Map<String, String> parameters) {
        Map<String, String> p = new LinkedHashMap<>();
        p.put("type", Integer.toString(page.report.number()));
        p.putAll(parameters);
        return p;
    }

    /** The page of the query's report type, or 400. */
    private static Page<?> page(HttpServletRequest request) throws Problem {
        String value = request.getParameter("type");
        if (value == null || value.isEmpty()) {
            throw Problem.badRequest("Which report? The query needs a report type: type=1 to type=21.");
        }
        Integer type = digits(value, 0, Integer.MAX_VALUE);
        if (type == null) {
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

    /** The continuation indexes of the pages before this one, oldest first: "back=6,11". */
    private static List<Integer> back(HttpServletRequest request) throws Problem {
        List<Integer> back = new ArrayList<>();
        String value = request.getParameter("back");
        if (value == null || value.isEmpty()) return back;
        String[] parts = value.split(",", -1);
        if (parts.length > MAX_PAGES) throw Problem.badRequest("back holds more than " + MAX_PAGES + " pages.");
        for (String p : parts) {
            Integer n = digits(p, 1, Integer.MAX_VALUE);
            if (n == null) {
                throw Problem.badRequest("back must be continuation indexes (whole numbers from 1) separated"
                        + " by commas, not \"" + value + "\".");
            }
            back.add(n);
        }
        return back;
    }

    private static int refresh(HttpServletRequest request) throws Problem {
        int refresh = number(request, "refresh", "The refresh interval", 0, 0, 86_400);
        for (int r : REFRESH) if (r == refresh) return refresh;
        throw Problem.badRequest("The refresh interval is 0 (none), 60, 300 or 900 seconds, not " + refresh + ".");
    }

    /** A link to a report page with these fields. */
    private static String href(HttpServletRequest request, int type, Map<String, String> parameters) {
        Map<String, String> p = new LinkedHashMap<>();
        p.put("type", Integer.toString(type));
        p.putAll(parameters);
        return HtmlText.escape(Html.link(request.getContextPath() + "/report", p));
    }

    /** The user to carry into a link: only one an administrator named. */
    private static Map<String, String> userOf(HttpServletRequest request, Map<Page.Field, String> values) {
        Map<String, String> p = new LinkedHashMap<>();
        String user = values.get(Page.Field.USER);
        if (user != null && !user.equals(request.getRemoteUser())) p.put("user", user);
        return p;
    }

    /** The reports of the same URL from the same location. */
    private static void related(PrintWriter out, HttpServletRequest request, Page<?> page,
            Map<Page.Field, String> values) {
        if (!values.containsKey(Page.Field.URL) || !values.containsKey(Page.Field.LOCATION)) return;
        out.print("<nav class=\"related\" id=\"related\">Reports of this URL:");
        for (int type : Page.PER_URL_TYPES) {
            Page<?> other = Page.of(type);
            Map<String, String> p = userOf(request, values);
            p.put("location", values.get(Page.Field.LOCATION));
            p.put("url", values.get(Page.Field.URL));
            out.print(" <a" + (type == page.report.number() ? " class=\"here\"" : "") + " href=\"");
            out.print(href(request, type, p));
            out.print("\">");
            out.print(HtmlText.escape(other.title));
            out.print("</a>");
        }
        out.print("</nav>\n");
    }

    /**
     * The form of the request's fields. The protocol's own fields (the
     * report parameter, the continuation index, and the entries per page
     * of a report without entries) are under "Advanced".
     */
    private static void form(PrintWriter out, HttpServletRequest request, Page<?> page,
            Map<Page.Field, String> values, Monitor.Lists lists, int refresh, boolean entries) {
        out.print("<form class=\"request\" method=\"get\" action=\"");
        out.print(HtmlText.escape(request.getContextPath()));
        out.print("/report\"><input type=\"hidden\" name=\"type\" value=\"");
        out.print(page.report.number());
        out.print("\">");
        PrintWriter main = out;
        java.io.StringWriter more = new java.io.StringWriter();
        for (Page.Field f : Page.Field.values()) {
            if (!values.containsKey(f)) continue;
            boolean number = f == Page.Field.PARAM || f == Page.Field.SCROLL || f == Page.Field.CONTINUE;
            out = f == Page.Field.PARAM || f == Page.Field.CONTINUE || f == Page.Field.SCROLL && !entries
                    ? new PrintWriter(more) : main;
            out.print("<label>");
            out.print(HtmlText.escape(f.label));
            out.print(" <input name=\"");
            out.print(f.parameter);
            out.print("\" value=\"");
            // Every URL is the protocol's word NOURL: an empty field with a hint says it in the operator's.
            boolean everyUrl = f == Page.Field.URL && page.everyUrlByDefault() && Page.EVERY_URL.equals(values.get(f));
            out.print(everyUrl ? "\" placeholder=\"every URL" : HtmlText.escape(values.get(f)));
            if (f == Page.Field.USER && !admin(request)) out.print("\" readonly=\"readonly");
            if (f == Page.Field.LOCATION && lists != null && !lists.locations.isEmpty()) out.print("\" list=\"locations");
            if (f == Page.Field.URL && lists != null && !lists.urls.isEmpty()) out.print("\" list=\"urls");
            out.print(number ? "\" size=\"6\" inputmode=\"numeric\"></label>" : "\" size=\"30\"></label>");
            out.flush();
        }
        out = main;
        out.print("<label>Refresh <select name=\"refresh\" id=\"refresh\">");
        for (int r : REFRESH) {
            out.print("<option value=\"" + r + "\"" + (r == refresh ? " selected" : "") + ">"
                    + (r == 0 ? "never" : "every " + r / 60 + " min") + "</option>");
        }
        out.print("</select></label>");
        if (more.getBuffer().length() > 0) {
            out.print("<details class=\"advanced\" id=\"advanced\"><summary>Advanced</summary>" + more + "</details>");
        }
        out.print("<button type=\"submit\">Show report</button>");
        if (lists != null) {
            datalist(out, "locations", lists.locations);
            datalist(out, "urls", lists.urls);
        }
        out.print("</form>\n");
    }

    private static void datalist(PrintWriter out, String id, List<String> options) {
        if (options.isEmpty()) return;
        out.print("<datalist id=\"" + id + "\">");
        for (String o : options) {
            out.print("<option value=\"");
            out.print(HtmlText.escape(o));
            out.print("\">");
        }
        out.print("</datalist>");
    }

    private static void fields(PrintWriter out, HttpServletRequest request, Page<?> page,
            Map<Page.Field, String> values, TableReport table) {
        if (table.fields().isEmpty()) return;
        out.print("<table class=\"fields\" id=\"fields\">\n");
        for (String[] f : table.fields()) {
            out.print("<tr><th>");
            out.print(HtmlText.escape(f[0]));
            out.print("</th><td>");
            if ("URL".equals(f[0])) {
                out.print(urlLink(request, values, f[1]));
            } else if ("Location".equals(f[0])) {
                out.print(locationLink(request, values, f[1]));
            } else {
                out.print(HtmlText.escape(f[1]));
            }
            out.print("</td></tr>\n");
        }
        out.print("</table>\n");
    }

    /** A URL linked to its response-time report, from the page's location. */
    private static String urlLink(HttpServletRequest request, Map<Page.Field, String> values, String url) {
        Map<String, String> p = userOf(request, values);
        String location = values.get(Page.Field.LOCATION);
        if (location != null && !location.isEmpty()) p.put("location", location);
        p.put("url", url);
        return "<a class=\"url\" href=\"" + href(request, 6, p) + "\">" + HtmlText.escape(url) + "</a>";
    }

    /** A location linked to the response-time report of the page's URL from there. */
    private static String locationLink(HttpServletRequest request, Map<Page.Field, String> values, String location) {
        Map<String, String> p = userOf(request, values);
        p.put("location", location);
        String url = values.get(Page.Field.URL);
        if (url != null && !url.isEmpty() && !Page.EVERY_URL.equals(url)) p.put("url", url);
        return "<a class=\"location\" href=\"" + href(request, 6, p) + "\">" + HtmlText.escape(location) + "</a>";
    }

    private static void entries(PrintWriter out, HttpServletRequest request, Page<?> page,
            Map<Page.Field, String> values, TableReport table, int pages, Span span) {
        if (table.columns().isEmpty()) return;
        int n = table.rows().size();
        out.print("<p id=\"result\">" + (pages > 0
                ? n + (n == 1 ? " entry" : " entries") + " in all " + pages + (pages == 1 ? " page." : " pages.")
                : span != null ? HtmlText.escape(span.describe(n))
                : n + (n == 1 ? " entry" : " entries") + " on this page.") + "</p>\n");
        // The alerts newest first, each open or resolved, its down time readable.
        Alerts.Columns alerts = page.chart == ReportCharts.ALERTS ? Alerts.columns(table.columns()) : null;
        List<List<Cell>> rows = alerts == null ? table.rows() : Alerts.newestFirst(alerts, table.rows());
        out.print("<table class=\"entries\" id=\"entries\">\n<tr>");
        for (int c = 0; c < table.columns().size(); c++) {
            out.print("<th>");
            // The down time of an alert reads in minutes and hours, not seconds.
            out.print(HtmlText.escape(table.columns().get(c)));
            out.print("</th>");
        }
        if (alerts != null) out.print("<th>State</th>");
        out.print("</tr>\n");
        int outOfRange = 0;
        // A URL of a row goes to its reports from the row's own location, if the row has one.
        int locationColumn = -1;
        for (int c = 0; c < table.columns().size(); c++) {
            if (!table.rows().isEmpty() && table.rows().get(0).get(c).kind == TableReport.Kind.LOCATION) locationColumn = c;
        }
        for (List<Cell> row : rows) {
            Map<Page.Field, String> rowValues = new EnumMap<>(values);
            if (locationColumn >= 0) rowValues.put(Page.Field.LOCATION, row.get(locationColumn).text);
            for (Cell cell : row) {
                if (cell.kind == TableReport.Kind.URL) rowValues.put(Page.Field.URL, cell.text);
            }
            out.print("<tr>");
            for (int c = 0; c < row.size(); c++) {
                Cell cell = row.get(c);
                String problem = Ranges.problem(table.columns().get(c), cell);
                if (problem != null) {
                    outOfRange++;
                    out.print("<td class=\"n out-of-range\" title=\"");
                    String sent = Ranges.sent(cell);
                    out.print(HtmlText.escape("The server sent " + sent + ": " + problem + "."));
                    out.print("\">out of range <small>(" + HtmlText.escape(sent) + ")</small></td>");
                    continue;
                }
                switch (cell.kind) {
                    case URL:
                        out.print("<td>" + urlLink(request, rowValues, cell.text) + "</td>");
                        break;
                    case LOCATION:
                        out.print("<td>" + locationLink(request, rowValues, cell.text) + "</td>");
                        break;
                    case STATUS:
                        int code = cell.value.intValue();
                        out.print("<td class=\"n status " + StatusCodes.kind(code) + "\" title=\"");
                        out.print(HtmlText.escape(StatusCodes.describe(code)));
                        out.print("\">" + code + "</td>");
                        break;
                    case DISPLAY_URL:
                        out.print("<td>" + HtmlText.displayUrl(cell.text) + "</td>");
                        break;
                    default:
                        out.print(cell.number ? "<td class=\"n\">" : "<td>");
                        out.print(HtmlText.escape(cell.text));
                        out.print("</td>");
                }
            }
            if (alerts != null) {
                boolean open = Alerts.open(alerts, row);
                out.print(open ? "<td class=\"state open\">open</td>" : "<td class=\"state resolved\">resolved</td>");
            }
            out.print("</tr>\n");
        }
        out.print("</table>\n");
        if (alerts != null && rows.size() > 1) {
            out.print("<p class=\"note\" id=\"order\">Newest first" + (span != null && span.rows.size() > rows.size() ? " on this page" : "") + ". Open: the latest sample still"
                    + " failed; resolved: it answered again.</p>\n");
        }
        if (outOfRange > 0) {
            out.print("<p class=\"note\" id=\"out-of-range\">" + outOfRange + (outOfRange == 1 ? " value is" : " values are")
                    + " out of range: negative times or counts, shares outside 0 to 100 %, or the largest or"
                    + " smallest number a field holds, which the server cannot mean as a measurement. The"
                    + " table marks them and the chart leaves them out of its scale.</p>\n");
        }
    }

    /** {@code format}: the page (html, the default) or its table as a CSV file (csv). */
    private static boolean csv(HttpServletRequest request) throws Problem {
        String format = request.getParameter("format");
        if (format == null || format.isEmpty() || "html".equals(format)) return false;
        if ("csv".equals(format)) return true;
        throw Problem.badRequest("format takes html (the page) or csv (its table as a file), not \"" + format + "\".");
    }

    /**
     * The query of a link to this report with the page's fields: the
     * continuation index only if asked, and what the defaults give anyway
     * left out (the viewer's own name, every URL).
     */
    private static Map<String, String> query(HttpServletRequest request, Page<?> page,
            Map<Page.Field, String> values, boolean withContinue) {
        Map<String, String> p = new LinkedHashMap<>();
        for (Map.Entry<Page.Field, String> v : values.entrySet()) {
            if (v.getKey() == Page.Field.CONTINUE && !withContinue) continue;
            if (v.getKey() == Page.Field.USER && v.getValue().equals(request.getRemoteUser())) continue;
            if (v.getKey() == Page.Field.URL && page.everyUrlByDefault() && Page.EVERY_URL.equals(v.getValue())) {
                continue;
            }
            p.put(v.getKey().parameter, v.getValue());
        }
        return p;
    }

    /** Links to the table as a CSV file: this page's entries and, for a report in pages, all of them. */
    private static void exports(PrintWriter out, HttpServletRequest request, Page<?> page,
            Map<Page.Field, String> values, boolean all) {
        Map<String, String> p = query(request, page, values, true);
        out.print("<p class=\"export\" id=\"export\">Save as a file:");
        if (all || !page.fields.contains(Page.Field.CONTINUE)) {
            p.remove("continue");
            if (all) p.put("all", "1");
            p.put("format", "csv");
            out.print(" <a id=\"csv\" download href=\"" + href(request, page.report.number(), p) + "\">CSV</a>");
        } else {
            Map<String, String> whole = new LinkedHashMap<>(p);
            p.put("format", "csv");
            whole.remove("continue");
            whole.put("all", "1");
            whole.put("format", "csv");
            out.print(" <a id=\"csv\" download href=\"" + href(request, page.report.number(), p)
                    + "\">CSV of this page</a>, <a id=\"csv-all\" download href=\""
                    + href(request, page.report.number(), whole) + "\">CSV of all pages</a>");
        }
        out.print("</p>\n");
    }

    /** First, previous, next and all pages. */
    private static void paging(PrintWriter out, HttpServletRequest request, Page<?> page,
            Map<Page.Field, String> values, int continueIdx, List<Integer> back, int refresh, TableReport table,
            boolean all, String stopped) {
        if (!page.fields.contains(Page.Field.CONTINUE)) return;
        boolean first = continueIdx == 0 && !all;
        if (first && table.continueIdx() == 0) return;
        Map<String, String> common = query(request, page, values, false);
        if (refresh > 0) common.put("refresh", Integer.toString(refresh));
        out.print("<nav class=\"pages\" id=\"pages\">");
        if (!first) {
            out.print("<a id=\"first\" href=\"" + href(request, page.report.number(), common) + "\">first page</a>");
        }
        if (!all && continueIdx != 0) {
            Map<String, String> p = new LinkedHashMap<>(common);
            if (!back.isEmpty()) {
                p.put("continue", Integer.toString(back.get(back.size() - 1)));
                List<String> rest = new ArrayList<>();
                for (int i = 0; i < back.size() - 1; i++) rest.add(Integer.toString(back.get(i)));
                if (!rest.isEmpty()) p.put("back", String.join(",", rest));
            }
            out.print("<a id=\"previous\" rel=\"prev\" href=\"" + href(request, page.report.number(), p)
                    + "\">previous page</a>");
        }
        if (!all && table.continueIdx() != 0) {
            Map<String, String> p = new LinkedHashMap<>(common);
            p.put("continue", Integer.toString(table.continueIdx()));
            if (continueIdx != 0) {
                List<String> b = new ArrayList<>();
                for (int i : back) b.add(Integer.toString(i));
                if (b.size() >= MAX_PAGES) b.remove(0);
                b.add(Integer.toString(continueIdx));
                p.put("back", String.join(",", b));
            }
            Map<String, String> next = new LinkedHashMap<>();
            next.put("type", Integer.toString(page.report.number()));
            next.putAll(p);
            out.print("<a id=\"next\" rel=\"next\" href=\"");
            out.print(HtmlText.escape(Html.link(request.getContextPath() + "/report", next)));
            out.print("\">next page</a>");
        }
        if (!all) {
            Map<String, String> p = new LinkedHashMap<>(common);
            p.put("all", "1");
            out.print("<a id=\"all\" href=\"" + href(request, page.report.number(), p) + "\">all pages</a>");
        } else if (stopped != null) {
            out.print("<span id=\"more\">(the report goes on: ");
            out.print(HtmlText.escape(stopped));
            out.print("; <a id=\"next\" rel=\"next\" href=\"");
            Map<String, String> p = new LinkedHashMap<>(common);
            p.put("continue", Integer.toString(table.continueIdx()));
            out.print(href(request, page.report.number(), p));
            out.print("\">its next page</a>)</span>");
        } else if (table.continueIdx() != 0) {
            out.print("<span id=\"more\">(the report goes on beyond " + MAX_PAGES + " pages)</span>");
        }
        out.print("</nav>\n");
    }

    /** What the status codes on the page mean. */
    private static void codes(PrintWriter out, TableReport table) {
        Map<Integer, String> seen = new TreeMap<>();
        for (List<Cell> row : table.rows()) {
            for (Cell cell : row) {
                if (cell.kind == TableReport.Kind.STATUS) {
                    seen.put(cell.value.intValue(), StatusCodes.describe(cell.value.intValue()));
                }
            }
        }
        if (seen.isEmpty()) return;
        out.print("<h2>Status codes on this page</h2>\n<dl class=\"codes\" id=\"codes\">");
        for (Map.Entry<Integer, String> c : seen.entrySet()) {
            out.print("<dt class=\"status " + StatusCodes.kind(c.getKey()) + "\">" + c.getKey() + "</dt><dd>");
            out.print(HtmlText.escape(c.getValue()));
            out.print("</dd>");
        }
        out.print("</dl>\n<p>The status is the HTTP status the monitoring probe got from the URL; 0 means it got"
                + " no answer.</p>\n");
    }
}
