package wyn.webtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.nio.charset.StandardCharsets;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.ZoneOffset;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import javax.xml.parsers.DocumentBuilderFactory;

import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;
import org.w3c.dom.Element;

/**
 * The report pages' charts read as an operator reads them: entries at
 * their times on a true time scale, values a server cannot mean marked and
 * kept out of the scale, the whole span charted while the table pages, the
 * response-time threshold drawn, alerts newest first with their state, and
 * each chart as an SVG file.
 */
@Order(2)
class ChartsTest {
    /** The plot's top and bottom in the SVG: every mark lies between them. */
    static final double PLOT_TOP = 24;
    static final double PLOT_BOTTOM = 220;
    private static final Pattern STAMP = Pattern.compile("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}");
    private static final Pattern MARK = Pattern.compile("<(?:circle|rect) class=\"(point[^\"]*)\" (?:cx|x)=\"([-\\d.]+)\""
            + " (?:cy|y)=\"([-\\d.]+)\"[^>]*><title>([^<]*)</title>");
    private static final Pattern GRID = Pattern.compile("<line class=\"grid\"[^>]* y1=\"([-\\d.]+)\"[^>]*/><text[^>]*>([-\\d.]+)</text>");

    /** A mark of a chart: its classes, where it is, its tooltip. */
    record Mark(String classes, double x, double y, String tip) {
        /** The first time stamp of the tooltip, in seconds since 1970. */
        long time() {
            Matcher m = STAMP.matcher(tip);
            assertTrue(m.find(), tip);
            return LocalDateTime.parse(m.group().replace(' ', 'T')).toEpochSecond(ZoneOffset.UTC);
        }

        /** The number the tooltip gives after the series name: "...: Max 542 ms" is 542. */
        double value() {
            Matcher m = Pattern.compile(": \\w+ (-?[\\d.]+)").matcher(tip);
            assertTrue(m.find(), tip);
            return Double.parseDouble(m.group(1));
        }
    }

    static String chart(Http.Page page) {
        int from = page.body.indexOf("<figure class=\"chart\" id=\"chart\">");
        assertTrue(from >= 0, "no chart: " + page);
        return page.body.substring(from, page.body.indexOf("</figure>", from));
    }

    static List<Mark> marks(String chart) {
        List<Mark> marks = new ArrayList<>();
        Matcher m = MARK.matcher(chart);
        while (m.find()) {
            marks.add(new Mark(m.group(1), Double.parseDouble(m.group(2)), Double.parseDouble(m.group(3)),
                    m.group(4).replace("&amp;", "&")));
        }
        return marks;
    }

    /** The y scale's grid: value by height, lowest first. */
    static List<double[]> grid(String chart) {
        List<double[]> grid = new ArrayList<>();
        Matcher m = GRID.matcher(chart);
        while (m.find()) grid.add(new double[] {Double.parseDouble(m.group(2)), Double.parseDouble(m.group(1))});
        assertTrue(grid.size() >= 2, chart);
        return grid;
    }

    /** The table of entries: the header's labels, then each row's cells as HTML. */
    static List<List<String>> table(Http.Page page) {
        int from = page.body.indexOf("<table class=\"entries\" id=\"entries\">");
        assertTrue(from >= 0, page.toString());
        String table = page.body.substring(from, page.body.indexOf("</table>", from));
        List<List<String>> rows = new ArrayList<>();
        Matcher tr = Pattern.compile("<tr>(.*?)</tr>", Pattern.DOTALL).matcher(table);
        while (tr.find()) {
            List<String> cells = new ArrayList<>();
            Matcher td = Pattern.compile("<t[hd][^>]*>(.*?)</t[hd]>").matcher(tr.group(1));
            while (td.find()) cells.add(td.group(1));
            rows.add(cells);
        }
        return rows;
    }

    static String faulty(int type, String user) {
        return WebFixture.FAULTY + "/report?type=" + type + "&user=" + user + "&location="
                + Http.enc(ChartReplies.LOCATION) + "&url=" + Http.enc(ChartReplies.URL);
    }

    private static long epoch(String stamp) {
        return LocalDateTime.parse(stamp.replace(' ', 'T')).toEpochSecond(ZoneOffset.UTC);
    }

    /**
     * Entries hours, days and weeks apart: each chart type places every
     * entry where its time stamp falls on one linear scale (the even
     * spacing of entry numbers would fail this), labels the span's first
     * and last day, and breaks its lines over the long gaps.
     */
    @ParameterizedTest(name = "type {0}")
    @ValueSource(ints = {4, 5, 6, 7, 12, 16, 21})
    void everyChartPlacesItsEntriesByTheirTimeStamps(int type) throws Exception {
        Http.Page page = WebFixture.get().http("sysadmin").get(faulty(type, FaultServer.UNEVEN_DAYS));
        assertEquals(200, page.status, page.toString());
        String chart = chart(page);
        List<Mark> marks = marks(chart);
        Set<Long> expected = new TreeSet<>();
        for (String s : ChartReplies.UNEVEN) expected.add(epoch(s));
        Set<Long> placed = new TreeSet<>();
        for (Mark m : marks) placed.add(m.time());
        assertEquals(expected, placed, "every entry placed, at its own time: " + chart);

        Mark first = marks.get(0);
        Mark last = marks.get(0);
        for (Mark m : marks) {
            if (m.time() < first.time()) first = m;
            if (m.time() > last.time()) last = m;
        }
        double perSecond = (last.x() - first.x()) / (last.time() - first.time());
        assertTrue(perSecond > 0, "later entries to the right: " + chart);
        for (Mark m : marks) {
            double at = first.x() + (m.time() - first.time()) * perSecond;
            assertEquals(at, m.x(), 0.2, "the mark of " + m.tip() + " is off the time scale");
        }
        assertTrue(chart.contains("Time (UTC), 2026-11-20 to 2026-12-0"), "the span's days: " + chart);
        if (type == 5 || type == 6 || type == 16) {
            Matcher path = Pattern.compile("<path d=\"([^\"]*)\"").matcher(chart);
            while (path.find()) {
                assertTrue(path.group(1).indexOf('M', 1) > 0, "a line across days without entries: " + path.group(1));
            }
        }
    }

    /** Per report type: the row (from 1), the column's label and the number the server sent. */
    static final Map<Integer, List<Object[]>> OUT_OF_RANGE = Map.of(
            6, List.of(new Object[] {2, "Min", "-5 ms"}, new Object[] {2, "Max", "2147483647 ms"},
                    new Object[] {3, "Avg", "-2147483648 ms"}, new Object[] {3, "Samples (count)", "-1"},
                    new Object[] {4, "Good (count)", "-3"}),
            5, List.of(new Object[] {2, "Available", "125 %"}, new Object[] {3, "Samples (count)", "2147483647"}),
            7, List.of(new Object[] {2, "Down time", "-300 s"}, new Object[] {3, "Down time", "2147483647 s"},
                    new Object[] {3, "Down samples (count)", "-1"}),
            12, List.of(new Object[] {1, "Down time", "-60 s"}, new Object[] {1, "Failed samples (count)", "-2"}));

    /** The values of each chart that are out of range. */
    static final Map<Integer, Integer> CHARTED_OUT_OF_RANGE = Map.of(6, 3, 5, 1, 7, 2, 12, 1);

    /**
     * Negative times and counts, a share above 100 % and the int32 limits:
     * marked in the table (and nothing else is), shown as hollow marks on
     * the chart, out of its scale, with a note on each. An entry whose time
     * stamp is no date stays in the table and off the chart, with a note.
     */
    @ParameterizedTest(name = "type {0}")
    @ValueSource(ints = {5, 6, 7, 12})
    void valuesOutOfRangeAreMarkedAndLeftOutOfTheScale(int type) throws Exception {
        Http.Page page = WebFixture.get().http("sysadmin").get(faulty(type, FaultServer.OUT_OF_RANGE));
        assertEquals(200, page.status, page.toString());
        List<List<String>> table = table(page);
        List<String> header = table.get(0);
        Set<String> expected = new HashSet<>();
        for (Object[] c : OUT_OF_RANGE.get(type)) {
            int column = header.indexOf((String) c[1]);
            assertTrue(column >= 0, c[1] + " in " + header);
            String cell = table.get((Integer) c[0]).get(column);
            assertEquals("out of range <small>(" + c[2] + ")</small>", cell, "row " + c[0] + ", " + c[1]);
            expected.add(c[0] + "/" + column);
        }
        Set<String> marked = new HashSet<>();
        for (int r = 1; r < table.size(); r++) {
            for (int c = 0; c < table.get(r).size(); c++) {
                if (table.get(r).get(c).startsWith("out of range")) marked.add(r + "/" + c);
            }
        }
        assertEquals(expected, marked, "only the values out of range are marked");
        assertTrue(page.body.contains("class=\"n out-of-range\" title=\"The server sent "), page.toString());
        assertTrue(page.body.contains("<p class=\"note\" id=\"out-of-range\">"), page.toString());

        String chart = chart(page);
        int hollow = 0;
        for (Mark m : marks(chart)) {
            assertTrue(m.y() >= PLOT_TOP && m.y() <= PLOT_BOTTOM, "a mark outside the plot: " + m);
            if (m.classes().contains("out-of-range")) hollow++;
        }
        assertEquals(CHARTED_OUT_OF_RANGE.get(type).intValue(), hollow, chart);
        if (type != 12) {  // the alerts' lanes have no y scale
            List<double[]> grid = grid(chart);
            double top = grid.get(grid.size() - 1)[0];
            assertTrue(top > 0 && top <= 1200, "the scale takes in a value out of range: top " + top);
        }
        assertTrue(chart.contains("<p class=\"chart-note\">") && chart.contains("out of range"), chart);
        if (type == 6) {
            assertTrue(chart.contains("1 entry has no time stamp the chart can place: see the table."), chart);
            assertTrue(page.body.contains("<td>2026-02-30 10:00:00</td>"), page.toString());
        }
    }

    /**
     * The sample server's 24 hourly entries at 10 per page: every page
     * charts all 24 on one scale and says which of them its table shows.
     */
    @Test
    void everyPageChartsTheWholeSpanAndSaysWhichEntriesItShows() throws Exception {
        Http http = WebFixture.get().http();
        String[][] pages = {
            {"/report?type=6&scroll=10", "Entries 1-10 of 24."},
            {"/report?type=6&scroll=10&continue=11", "Entries 11-20 of 24."},
            {"/report?type=6&scroll=10&continue=21&back=11", "Entries 21-24 of 24."},
        };
        String scale = null;
        for (String[] p : pages) {
            Http.Page page = http.get(p[0]);
            assertEquals(200, page.status, page.toString());
            assertTrue(page.body.contains("<p id=\"result\">" + p[1] + "</p>"), p[0] + ": " + page);
            String chart = chart(page);
            assertTrue(chart.contains("data-points=\"24\""), p[0] + ": " + chart);
            List<String> tips = new ArrayList<>();
            for (Mark m : marks(chart)) tips.add(m.tip());
            assertEquals(3 * 24, tips.size(), p[0]);
            StringBuilder s = new StringBuilder();
            for (double[] g : grid(chart)) s.append(g[0]).append('@').append(g[1]).append(' ');
            if (scale == null) scale = s.toString();
            assertEquals(scale, s.toString(), "the y scale of " + p[0]);
            // The table's entries are shaded on the chart: they are a part of the span.
            assertTrue(chart.contains("<rect class=\"shown\""), p[0]);
        }
    }

    /**
     * A server whose every reply has a further page, each 0.3 s: the
     * chart's walk over the span ends within the page's deadline of 2.5 s,
     * and says so; with a deadline of a minute it ends at its bound of
     * pages.
     */
    @Test
    void theWalkOverTheSpanKeepsThePagesDeadlineAndItsBound() throws Exception {
        WebFixture fixture = WebFixture.get();
        Http http = fixture.http("sysadmin");
        assertEquals(200, http.get(WebFixture.SHORT_PAGES + "/").status);
        int before = fixture.fault.slowRequests();
        long t0 = System.nanoTime();
        Http.Page page = http.get(WebFixture.SHORT_PAGES + "/report?type=6&user=" + FaultServer.SLOW_PAGES);
        long millis = (System.nanoTime() - t0) / 1_000_000;
        int asked = fixture.fault.slowRequests() - before;
        assertEquals(200, page.status, page.toString());
        assertTrue(millis < WebFixture.PAGE_DEADLINE_MILLIS + 2000, "the page took " + millis + " ms");
        int most = (WebFixture.PAGE_DEADLINE_MILLIS - 1000) / FaultServer.SLOW_MILLIS + 1;
        assertTrue(asked >= 2 && asked <= most, asked + " exchanges");
        assertTrue(page.body.contains("<p id=\"result\">Entries 1-1 of at least " + asked + ".</p>"), page.toString());
        assertTrue(page.body.contains("The chart shows the first " + asked + " entries of the span: the page&#39;s"
                + " time was up."), page.toString());

        assertEquals(200, http.get(WebFixture.LONG_PAGES + "/").status);
        before = fixture.fault.slowRequests();
        page = http.get(WebFixture.LONG_PAGES + "/report?type=6&user=" + FaultServer.SLOW_PAGES);
        asked = fixture.fault.slowRequests() - before;
        assertEquals(200, page.status, page.toString());
        // the table's page and 49 more for the chart; then perhaps the forms' two lists
        assertTrue(asked >= 50 && asked <= 52, asked + " exchanges");
        assertTrue(page.body.contains("The chart shows the first 50 entries of the span: the chart holds at most 50"
                + " pages"), page.toString());
    }

    static Iterable<Arguments> thresholds() {
        // the page, the threshold and its label, whether the values cross it
        return List.of(Arguments.of("/report?type=6&all=1", 500, "SLO 500 ms", true),
                Arguments.of("/report?type=16&all=1", 500, "SLO 500 ms", false),
                Arguments.of(faulty(6, FaultServer.UNEVEN_DAYS), 1000, "SLO 1 s", false));
    }

    /**
     * The threshold of the context parameter (the sample application's
     * 500 ms; the default, 1 s, where it is not set): its line where the scale puts
     * that value, and exactly the points above it ringed.
     */
    @ParameterizedTest(name = "{0}: {2}")
    @MethodSource("thresholds")
    void theThresholdIsDrawnAndThePointsAboveItMarked(String path, int millis, String label, boolean crosses)
            throws Exception {
        Http.Page page = WebFixture.get().http("sysadmin").get(path);
        assertEquals(200, page.status, page.toString());
        String chart = chart(page);
        Matcher slo = Pattern.compile("<line class=\"slo\" data-value=\"(\\d+)\"[^>]* y1=\"([-\\d.]+)\"").matcher(chart);
        assertTrue(slo.find(), chart);
        assertEquals(millis, Integer.parseInt(slo.group(1)));
        assertTrue(chart.contains(">" + label + "</text>"), chart);
        List<double[]> grid = grid(chart);
        double[] low = grid.get(0);
        double[] high = grid.get(grid.size() - 1);
        double y = low[1] + (millis - low[0]) * (high[1] - low[1]) / (high[0] - low[0]);
        assertEquals(y, Double.parseDouble(slo.group(2)), 0.2, "the line at " + millis + " ms");
        boolean over = false;
        boolean under = false;
        for (Mark m : marks(chart)) {
            boolean above = m.value() > millis;
            assertEquals(above, m.classes().contains("over"), m.toString());
            over |= above;
            under |= !above;
        }
        assertEquals(crosses, over && under, "the values cross the threshold: " + chart);
    }

    /**
     * Alerts as a server may send them, in no order: newest first, each
     * open while its latest sample fails and resolved once it answers, and
     * its down time in minutes, hours or days.
     */
    @Test
    void alertsAreNewestFirstWithTheirStateAndReadableDurations() throws Exception {
        WebFixture fixture = WebFixture.get();
        fixture.fault.alerts(List.of(
                new ChartReplies.Alert("New York, US", "2026-11-21 10:00:00", 503, 59),
                new ChartReplies.Alert("London, UK", "2026-12-01 08:00:00", 200, 90),
                new ChartReplies.Alert("Tokyo, JP", "2026-11-20 23:59:00", 0, 1200),
                new ChartReplies.Alert("Sydney, AU", "2026-12-01 08:30:00", 302, 3900),
                new ChartReplies.Alert("Frankfurt, DE", "2026-11-25 12:00:00", 504, 90_000)));
        Http.Page page = fixture.http("sysadmin").get(WebFixture.FAULTY + "/report?type=12&user=" + FaultServer.ALERTS);
        assertEquals(200, page.status, page.toString());
        // location, since, down for, state
        String[][] expected = {
            {"Sydney, AU", "2026-12-01 08:30:00", "1 h 5 min", "resolved"},
            {"London, UK", "2026-12-01 08:00:00", "1 min 30 s", "resolved"},
            {"Frankfurt, DE", "2026-11-25 12:00:00", "1 d 1 h", "open"},
            {"New York, US", "2026-11-21 10:00:00", "59 s", "open"},
            {"Tokyo, JP", "2026-11-20 23:59:00", "20 min", "open"},
        };
        List<List<String>> table = table(page);
        List<String> header = table.get(0);
        int since = header.indexOf("Since");
        int down = header.indexOf("Down time");
        int state = header.indexOf("State");
        assertTrue(since >= 0 && down >= 0 && state >= 0, header.toString());
        assertEquals(expected.length, table.size() - 1, page.toString());
        for (int r = 0; r < expected.length; r++) {
            List<String> row = table.get(r + 1);
            assertTrue(row.get(0).contains(">" + expected[r][0] + "</a>"), "row " + r + ": " + row);
            assertEquals(expected[r][1], row.get(since), "row " + r);
            assertEquals(expected[r][2], row.get(down), "row " + r);
            assertEquals(expected[r][3], row.get(state), "row " + r);
        }
        List<Mark> marks = marks(chart(page));
        for (String[] e : expected) {
            assertTrue(marks.stream().anyMatch(m -> m.tip().contains("since " + e[1])
                    && m.classes().equals("point " + e[3])), e[1] + " " + e[3] + ": " + marks);
        }
    }

    /** The sample server's alerts of every user, as the administrator sees them: newest first too. */
    @ParameterizedTest(name = "type {0}")
    @ValueSource(ints = {12, 21})
    void theSampleServersAlertsAreNewestFirst(int type) throws Exception {
        Http.Page page = WebFixture.get().http("sysadmin").get("/report?type=" + type);
        assertEquals(200, page.status, page.toString());
        List<List<String>> table = table(page);
        int since = table.get(0).indexOf("Since");
        int state = table.get(0).indexOf("State");
        assertTrue(table.size() > 3, page.toString());
        for (int r = 2; r < table.size(); r++) {
            assertTrue(table.get(r - 1).get(since).compareTo(table.get(r).get(since)) >= 0, "row " + r + ": " + table);
        }
        Set<String> states = new HashSet<>();
        for (int r = 1; r < table.size(); r++) states.add(table.get(r).get(state));
        assertEquals(Set.of("open", "resolved"), states, table.toString());
    }

    /**
     * The chart's link downloads it as an SVG file of the whole span (also
     * from a later page), well-formed XML, named after the report and its
     * days, with the pages' security headers.
     */
    @Test
    void eachChartDownloadsAsAnSvgFile() throws Exception {
        Http http = WebFixture.get().http();
        String yesterday = LocalDate.now(ZoneOffset.UTC).minusDays(1).toString();
        // the page, the file's name (or its start), its entries, what its title names
        String where = "(http://www.example.com/, Frankfurt, DE)";
        String[][] cases = {
            {"/report?type=6&scroll=10", "response-time-" + yesterday + ".svg", "24", where},
            {"/report?type=6&scroll=10&continue=11", "response-time-" + yesterday + ".svg", "24", where},
            {"/report?type=7", "serviceability-", null, where},
            {"/report?type=12", "availability-alerts-", null, "Alerts"},
        };
        for (String[] c : cases) {
            Http.Page page = http.get(c[0]);
            assertEquals(200, page.status, page.toString());
            Matcher link = Pattern.compile("<a id=\"chart-svg\" download href=\"([^\"]*)\">").matcher(page.body);
            assertTrue(link.find(), c[0] + ": " + page);
            String href = link.group(1).replace("&amp;", "&");
            assertFalse(href.contains("continue="), href);
            Http.Page file = http.get(href);
            assertEquals(200, file.status, file.toString());
            assertEquals("image/svg+xml;charset=UTF-8", file.contentType.replace(" ", ""));
            String disposition = file.headers.firstValue("Content-Disposition").orElse("");
            assertTrue(disposition.startsWith("attachment; filename=\"" + c[1]) && disposition.endsWith(".svg\""),
                    c[0] + ": " + disposition);
            assertTrue(disposition.matches("attachment; filename=\"[a-z0-9-]+\\.svg\""), disposition);
            assertNotNull(file.headers.firstValue("Content-Security-Policy").orElse(null));
            DocumentBuilderFactory factory = DocumentBuilderFactory.newInstance();
            factory.setNamespaceAware(true);
            Element svg = factory.newDocumentBuilder()
                    .parse(new ByteArrayInputStream(file.body.getBytes(StandardCharsets.UTF_8))).getDocumentElement();
            assertEquals("svg", svg.getLocalName());
            assertEquals("http://www.w3.org/2000/svg", svg.getNamespaceURI());
            if (c[2] != null) assertEquals(c[2], svg.getAttribute("data-points"), c[0]);
            String title = svg.getElementsByTagNameNS("http://www.w3.org/2000/svg", "title").item(0).getTextContent();
            assertTrue(title.contains(c[3]), c[0] + ": " + title);
            assertFalse(marks(file.body).isEmpty(), file.body);
        }
        // A report without a chart has no file of one: the page as it is.
        Http.Page urls = http.get("/report?type=9&download=svg");
        assertEquals(200, urls.status);
        assertEquals("report-9", urls.kind());
    }
}
