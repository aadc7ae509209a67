package wyn.table;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.List;
import java.util.function.Function;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Named;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Every number the report classes show, in the unit that the report
 * interface's Javadoc gives it: each case names the argument, the words of
 * its Javadoc that state the unit (checked against the interface's source,
 * so that the two cannot drift apart), the value passed and the text shown,
 * in the web pages' labels and in the terminal's.
 */
class UnitsTest {
    /** One argument: how to pass a value, where it shows, and what its Javadoc says its unit is. */
    static final class Case {
        final String iface;
        final String param;
        final String unit;
        final Function<Labels, TableReport> call;
        final String shownAs;
        final String text;

        Case(String iface, String param, String unit, Function<Labels, TableReport> call, String shownAs,
                String text) {
            this.iface = iface;
            this.param = param;
            this.unit = unit;
            this.call = call;
            this.shownAs = shownAs;
            this.text = text;
        }
    }

    private static final String T0 = "2026-12-17 00:00:00";
    private static final String T1 = "2026-12-18 00:00:00";
    private static final String URL = "http://www.example.com/";

    private static Reports.ResponseTime rsp(Labels l, int min, int max, int avg) {
        Reports.ResponseTime r = new Reports.ResponseTime(l);
        r.setData(300, 0, URL, "Frankfurt, DE", T0, T1);
        r.addRsptimeEntry(T0, min, max, avg, 12, 11);
        return r;
    }

    private static Reports.Serviceability svc(Labels l, int avgServiceable, int downTime) {
        Reports.Serviceability r = new Reports.Serviceability(l);
        r.setData(900, 0, avgServiceable, URL, "Tokyo, JP", T0, T1);
        r.addServiceabilityEntry("2026-12-17 06:00:00", "2026-12-17 06:20:00", downTime, 4);
        return r;
    }

    private static Reports.AvailabilityAlerts alerts(Labels l, int downTime, int sampleInterval) {
        Reports.AvailabilityAlerts r = new Reports.AvailabilityAlerts(l);
        r.setData("alice", 0, 2, 1);
        r.addAlertEntry("London, UK", URL, T0, "Example Telecom", 503, downTime, 3, sampleInterval);
        return r;
    }

    private static Reports.ConsensusAlerts consensus(Labels l, int downTime, int reportTime) {
        Reports.ConsensusAlerts r = new Reports.ConsensusAlerts(l);
        r.setData("alice", 1, 0, 1, reportTime, 2);
        r.addAlertEntry(URL, "Example Telecom", "London, UK", T0, 300, 0, downTime, 3, 1, 0, 0, 0);
        return r;
    }

    private static Reports.ByUrl byUrl(Labels l, int avg, int pct) {
        Reports.ByUrl r = new Reports.ByUrl(l);
        r.setData(T0, T1, 86_400, 0);
        r.addByURLEntry(URL, avg, 80, 4_000, pct, 288, 287);
        return r;
    }

    private static Reports.AvailabilityByLocation byLocation(Labels l, int pct, int max) {
        Reports.AvailabilityByLocation r = new Reports.AvailabilityByLocation(l);
        r.setData(T0, T1, URL, 86_400, 0, pct);
        r.addUrlByLocationEntry("London, UK", "Example Telecom", 276, 90, max, 288, 280);
        return r;
    }

    private static Reports.Segments segments(Labels l, int period, int network) {
        Reports.Segments r = new Reports.Segments(l);
        r.setData(T0, T1, URL, "London, UK", "Example Telecom", period, 0);
        r.addSegmentEntry(T0, "2026-12-17 01:00:00", 120, network, 120 + network);
        return r;
    }

    private static Reports.CollectorInfo collector(Labels l, int history) {
        Reports.CollectorInfo r = new Reports.CollectorInfo(l);
        r.setData("wyn-01", "4.2", "1.0", 300, 86_400, history, 2, 6, 9);
        return r;
    }

    static List<Case> cases() {
        return Arrays.asList(
                new Case("ResponseTimeReport", "minRespTime", "in milliseconds", l -> rsp(l, 276, 1234, 500), "Min", "276 ms"),
                new Case("ResponseTimeReport", "maxRespTime", "in milliseconds", l -> rsp(l, 276, 1234, 500), "Max", "1.2 s"),
                new Case("ResponseTimeReport", "avgRespTime", "in milliseconds", l -> rsp(l, 276, 1234, 20_400), "Avg", "20 s"),
                new Case("ResponseTimeReport", "sampleInterval", "in seconds", l -> rsp(l, 1, 2, 3), "Sample interval", "5 min"),
                new Case("ServiceabilityReport", "avgServiceableTime", "in hundredths of a percent",
                        l -> svc(l, 9991, 1200), "Average serviceable time", "99.91 %"),
                new Case("ServiceabilityReport", "avgServiceableTime", "in hundredths of a percent",
                        l -> svc(l, 10_000, 1200), "Average serviceable time", "100 %"),
                new Case("ServiceabilityReport", "downTime", "in seconds", l -> svc(l, 9991, 1200), "Down time", "20 min"),
                new Case("ServiceabilityReport", "sampleInterval", "in seconds", l -> svc(l, 9991, 1200), "Sample interval", "15 min"),
                new Case("AvailabilityAlertReport", "downTime", "in seconds", l -> alerts(l, 3_900, 60), "Down time", "1 h 5 min"),
                new Case("AvailabilityAlertReport", "sampleInterval", "in seconds", l -> alerts(l, 3_900, 60),
                        "Sample interval", "1 min"),
                new Case("ConsensusAlertReport", "downTime", "in seconds", l -> consensus(l, 45, 0), "Down time", "45 s"),
                new Case("ConsensusAlertReport", "reportTimeUTC", "in seconds since 1970-01-01 00:00:00 UTC",
                        l -> consensus(l, 45, 1_797_465_600), "Report time", "2026-12-17 00:00:00 UTC"),
                new Case("ByUrlReport", "pctAvailable", "in percent (0 to 100)", l -> byUrl(l, 276, 99), "Available", "99 %"),
                new Case("ByUrlReport", "avgRespTime", "in milliseconds", l -> byUrl(l, 999, 99), "Avg", "999 ms"),
                new Case("ByUrlReport", "reportInterval", "in seconds", l -> byUrl(l, 999, 99), "Interval", "1 d"),
                new Case("AvailabilityByLocationReport", "avgPctAvailable", "in percent (0 to 100)",
                        l -> byLocation(l, 97, 1_000), "Average availability", "97 %"),
                new Case("AvailabilityByLocationReport", "maxRespTime", "in milliseconds", l -> byLocation(l, 97, 1_000),
                        "Max", "1.0 s"),
                new Case("SegmentReport", "periodInterval", "in seconds", l -> segments(l, 3_600, 85), "Period", "1 h"),
                new Case("SegmentReport", "networkRespTime", "in milliseconds", l -> segments(l, 3_600, 85), "Network", "85 ms"),
                new Case("CollectorInfoReport", "reportHistoryInterval", "in seconds", l -> collector(l, 2_592_000),
                        "Report history interval", "30 d"),
                new Case("CollectorInfoReport", "reportPeriodInterval", "in seconds", l -> collector(l, 1),
                        "Report period interval", "1 d"),
                new Case("PopPageReport", "totalResponseTime", "in milliseconds", l -> {
                    Reports.PopPage r = new Reports.PopPage(l);
                    r.setMaxBuckets("Thu Dec 17 09:00:00 2026\n", 100, 250, 500, 1_000);
                    r.addPopPage("example.com/", 4, 6_000, 1, 1, 1, 1, 0);
                    return r;
                }, "Avg time", "1.5 s"),
                new Case("PopPageReport", "bucket4Max", "in milliseconds", l -> {
                    Reports.PopPage r = new Reports.PopPage(l);
                    r.setMaxBuckets("Thu Dec 17 09:00:00 2026\n", 100, 250, 500, 1_500);
                    return r;
                }, "Bucket limits", "100 ms / 250 ms / 500 ms / 1.5 s / above"),
                new Case("AvailabilityReport", "goodSampleCount", "a count", l -> {
                    Reports.Availability r = new Reports.Availability(l);
                    r.setData(300, 0, URL, "London, UK", T0, T1);
                    r.addAvailabilityEntry(T0, 200, 199);
                    return r;
                }, "Available", "99.5 %"),
                new Case("UrlListReport", "sampleInterval", "in seconds", l -> {
                    Reports.UrlList r = new Reports.UrlList(l);
                    r.setData("alice", 86_400, 0);
                    r.addGetallurlsEntry(URL, "home", 90, 0);
                    return r;
                }, "Sample interval", "1 min 30 s"),
                new Case("OverviewReport", "healthIndex", "0 to 100 (100: nothing has a problem)", l -> {
                    Reports.Overview r = new Reports.Overview(l);
                    r.setData(1, 4, 6, 0, 2, 0, 87);
                    return r;
                }, "Health index", "87 of 100 (100: no problems)"));
    }

    static Iterable<Arguments> shown() {
        List<Arguments> args = new java.util.ArrayList<>();
        for (Case c : cases()) {
            for (Labels l : Labels.values()) {
                args.add(Arguments.of(Named.of(c.iface + "." + c.param + " as " + c.shownAs + " (" + l + ")", c), l));
            }
        }
        return args;
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("shown")
    void eachValueIsShownInTheUnitItsJavadocGives(Case c, Labels labels) throws IOException {
        String javadoc = javadocOf(c.iface, c.param);
        assertTrue(javadoc.contains(c.unit.replaceAll("\\s*\\n\\s*\\*\\s*", " ")),
                c.iface + "." + c.param + ": its Javadoc no longer says \"" + c.unit + "\": " + javadoc);
        assertEquals(c.text, shown(c.call.apply(labels), c.shownAs));
    }

    @ParameterizedTest(name = "{0} -> {1}")
    @CsvSource(delimiter = '|', value = {
        "0|0 ms", "999|999 ms", "1000|1.0 s", "1249|1.2 s", "1250|1.3 s", "9949|9.9 s", "9950|10 s",
        "59499|59 s", "59500|1 min", "125000|2 min 5 s", "-276|-276 ms"})
    void millis(long ms, String text) {
        assertEquals(text, Units.millis(ms));
    }

    @ParameterizedTest(name = "{0} -> {1}")
    @CsvSource(delimiter = '|', value = {
        "0|0 s", "59|59 s", "60|1 min", "1200|20 min", "1230|20 min 30 s", "3600|1 h", "3725|1 h 2 min",
        "86399|23 h 59 min", "86400|1 d", "90000|1 d 1 h", "2147483647|24855 d 3 h", "-60|-1 min"})
    void seconds(long s, String text) {
        assertEquals(text, Units.seconds(s));
    }

    @ParameterizedTest(name = "{0} of {1} -> {2}")
    @CsvSource(delimiter = '|', value = {
        "9991|10000|99.91 %", "199|200|99.5 %", "1|3|33.33 %", "2|3|66.67 %", "5|5|100 %", "0|5|0 %",
        "0|0|-", "99999|100000|100 %"})
    void shares(long part, long whole, String text) {
        assertEquals(text, Units.share(part, whole));
    }

    /** The text a report shows under a label: the last row's cell of that column, or the header value. */
    private static String shown(TableReport report, String label) {
        List<String> columns = report.columns();
        for (int c = 0; c < columns.size(); c++) {
            if (columns.get(c).equals(label) || columns.get(c).startsWith(label + " (")) {
                List<TableReport.Cell> row = report.rows().get(report.rows().size() - 1);
                return row.get(c).text;
            }
        }
        for (String[] f : report.fields()) {
            if (f[0].equals(label) || f[0].startsWith(label + " (")) return f[1];
        }
        throw new AssertionError("nothing labelled " + label + " in " + columns);
    }

    /** The words of one @param of a report interface's Javadoc, on one line. */
    private static String javadocOf(String iface, String param) throws IOException {
        Path source = Paths.get(System.getProperty("wyn.source", "."), "java", "wyn", "report", iface + ".java");
        String text = new String(Files.readAllBytes(source), StandardCharsets.UTF_8);
        Matcher m = Pattern.compile("@param " + param + "\\s((?:(?!@param|\\*/).)*)", Pattern.DOTALL).matcher(text);
        assertTrue(m.find(), iface + " has no @param " + param);
        return m.group(1).replaceAll("\\s*\\n\\s*\\*\\s*", " ").trim();
    }
}
