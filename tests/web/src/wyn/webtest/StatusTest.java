package wyn.webtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.math.BigDecimal;
import java.math.RoundingMode;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The status page: a tile per URL of the user (an administrator's: every
 * user's), whose figures are those of the URL's own reports, against the
 * sample server; and against a server that lists URLs and then never
 * answers, a page all the same, within its deadline, every tile saying so.
 */
@Order(1)
class StatusTest {
    private static final Pattern TILE = Pattern.compile(
            "<section class=\"tile (\\w+)\" id=\"tile-\\d+\" data-state=\"\\w+\" data-url=\"([^\"]*)\">(.*?)</section>",
            Pattern.DOTALL);

    static final String[] ALICE = {"http://www.example.com/", "https://shop.example.com/cart/checkout?step=2&currency=EUR",
        "https://api.example.net/v2/status", "http://www.example.org/news/"};
    static final String[] BOB = {"https://intranet.example.net/login", "http://www.example.com/"};
    static final String[] GUEST = {"http://www.example.org/"};

    /** One tile as the page shows it. */
    static final class Tile {
        final String state;
        final String url;
        final String html;

        Tile(String state, String url, String html) {
            this.state = state;
            this.url = url;
            this.html = html;
        }

        String dd(String css) {
            Matcher m = Pattern.compile("<dd class=\"" + css + "\">(.*?)</dd>").matcher(html);
            return m.find() ? m.group(1) : null;
        }
    }

    static List<Tile> tiles(String body) {
        List<Tile> tiles = new ArrayList<>();
        Matcher m = TILE.matcher(body);
        while (m.find()) tiles.add(new Tile(m.group(1), m.group(2).replace("&amp;", "&"), m.group(3)));
        return tiles;
    }

    static Iterable<Arguments> whoSeesWhat() {
        // guest's URL, unless another test has removed guest by now
        Set<String> everyone = new TreeSet<>();
        for (String[] urls : new String[][] {ALICE, BOB}) everyone.addAll(Arrays.asList(urls));
        return Arrays.asList(
                Arguments.of("alice", "/status", new TreeSet<>(Arrays.asList(ALICE))),
                Arguments.of("bob", "/status", new TreeSet<>(Arrays.asList(BOB))),
                Arguments.of("sysadmin", "/status", everyone),
                Arguments.of("sysadmin", "/status?user=bob", new TreeSet<>(Arrays.asList(BOB))));
    }

    @ParameterizedTest(name = "{0}: {1}")
    @MethodSource("whoSeesWhat")
    void aTilePerUrlOfTheUser(String user, String path, Set<String> urls) throws Exception {
        Http.Page page = WebFixture.get().http(user).get(path);
        assertEquals(200, page.status, page.toString());
        assertEquals("status", page.kind());
        Set<String> shown = new TreeSet<>();
        for (Tile t : tiles(page.body)) {
            assertTrue(shown.add(t.url), "two tiles of " + t.url);
            assertTrue(Set.of("ok", "warn", "bad").contains(t.state), t.url + ": " + t.state);
            assertTrue(t.html.contains("<svg class=\"sparkline\""), "no sparkline: " + t.html);
        }
        shown.removeAll(Arrays.asList(GUEST));
        assertEquals(urls, shown);
        assertTrue(page.body.contains("<p class=\"summary "), page.toString());
    }

    @Test
    void aViewerSeesOnlyTheirOwn() throws Exception {
        Http http = WebFixture.get().http();
        assertEquals(403, http.get("/status?user=bob").status);
        assertEquals(400, http.get("/status?refresh=7").status);
        assertTrue(http.get("/status?refresh=300").body.contains("<meta http-equiv=\"refresh\" content=\"300\">"));
    }

    /**
     * A tile's sparkline places each period at its time over the report's
     * span, as the report's own chart does, and breaks its line where
     * periods are missing: one URL's week has a pause of a day and a half.
     */
    @Test
    void theSparklinesFollowTheTimeStampsAndKeepTheirGaps() throws Exception {
        Http http = WebFixture.get().http();
        boolean aGap = false;
        for (Tile t : tiles(http.get("/status").body)) {
            String q = "&location=NOLOCATION&url=" + Http.enc(t.url);
            Matcher span = Pattern.compile("<tr><th>Span</th><td>([^<]*) to ([^<]*)</td>")
                    .matcher(http.get("/report?type=6" + q).body);
            assertTrue(span.find(), t.url);
            long from = epoch(span.group(1));
            long to = epoch(span.group(2));
            List<List<String>> rows = ExportTest.parse(http.get("/report?type=6&all=1&format=csv" + q).body);
            int period = rows.get(0).indexOf("Period");
            List<Long> times = new ArrayList<>();
            for (List<String> r : rows.subList(1, rows.size())) times.add(epoch(r.get(period)));
            List<Long> steps = new ArrayList<>();
            for (int i = 1; i < times.size(); i++) steps.add(times.get(i) - times.get(i - 1));
            List<Long> sorted = new ArrayList<>(steps);
            sorted.sort(null);
            double usual = sorted.get((sorted.size() - 1) / 2);
            int breaks = 0;
            for (long step : steps) if (step > 1.5 * usual) breaks++;
            aGap |= breaks > 0;

            Matcher path = Pattern.compile("<svg class=\"sparkline\".*?<path d=\"([^\"]*)\"").matcher(t.html);
            assertTrue(path.find(), t.html);
            Matcher point = Pattern.compile("([ML])(-?[\\d.]+) (-?[\\d.]+)").matcher(path.group(1));
            List<Double> xs = new ArrayList<>();
            int moves = 0;
            while (point.find()) {
                xs.add(Double.parseDouble(point.group(2)));
                if (point.group(1).equals("M")) moves++;
            }
            assertEquals(times.size(), xs.size(), t.url + ": " + path.group(1));
            for (int i = 0; i < xs.size(); i++) {
                double expected = 3 + (160 - 6) * (double) (times.get(i) - from) / (to - from);
                assertEquals(expected, xs.get(i), 0.06, t.url + ": period " + i);
            }
            assertEquals(1 + breaks, moves, t.url + ": the line breaks where periods are missing: " + path.group(1));
        }
        assertTrue(aGap, "one URL's periods have a pause");
    }

    private static long epoch(String stamp) {
        return java.time.LocalDateTime.parse(stamp.trim().replace(' ', 'T')).toEpochSecond(java.time.ZoneOffset.UTC);
    }

    /**
     * Each tile's availability is the share of good samples in the URL's
     * response-time report from all locations; its alerts are the alert
     * report's for the URL; its links open those reports.
     */
    @Test
    void theTilesFiguresAreThoseOfTheUrlsReports() throws Exception {
        Http http = WebFixture.get().http();
        List<Tile> tiles = tiles(http.get("/status").body);
        assertEquals(ALICE.length, tiles.size());
        boolean anAlert = false;
        for (Tile t : tiles) {
            String q = "&url=" + Http.enc(t.url);
            List<List<String>> rows = ExportTest.parse(http.get("/report?type=6&location=NOLOCATION&all=1&format=csv" + q).body);
            int samples = rows.get(0).indexOf("Samples (count)");
            int good = rows.get(0).indexOf("Good (count)");
            long s = 0;
            long g = 0;
            for (List<String> r : rows.subList(1, rows.size())) {
                s += Long.parseLong(r.get(samples));
                g += Long.parseLong(r.get(good));
            }
            String percent = BigDecimal.valueOf(100.0 * g / s).setScale(2, RoundingMode.HALF_UP).stripTrailingZeros()
                    .toPlainString() + " %";
            assertEquals(percent, t.dd("availability"), t.url);
            assertTrue(t.dd("response").matches("avg \\d+ ms"), t.dd("response"));
            // The tile's span is the report's, to the minute where it can be, with its length.
            Matcher span = Pattern.compile("<tr><th>Span</th><td>(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d):00 to "
                    + "(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d):00</td>").matcher(http.get("/report?type=6&location=NOLOCATION" + q).body);
            assertTrue(span.find(), t.url);
            long minutes = java.time.Duration.between(java.time.LocalDateTime.parse(span.group(1).replace(' ', 'T')),
                    java.time.LocalDateTime.parse(span.group(2).replace(' ', 'T'))).toMinutes();
            String length = minutes % 1440 == 0 ? minutes / 1440 + " d" : minutes % 60 == 0 ? minutes / 60 + " h"
                    : null;
            assertNotNull(length, "a span of whole hours: " + span.group());
            assertTrue(t.html.contains("<p class=\"span\">" + span.group(1) + " to " + span.group(2) + " (" + length + ")"),
                    t.url + ": " + t.html);

            List<List<String>> alerts = ExportTest.parse(http.get("/report?type=12&all=1&format=csv" + q).body);
            int open = alerts.size() - 1;
            String shown = t.dd("alerts");
            assertNotNull(shown, t.html);
            if (open == 0) {
                assertEquals("none", shown, t.url);
                assertFalse("bad".equals(t.state) && t.html.contains("Alert open"), t.url);
            } else {
                anAlert = true;
                assertTrue(shown.contains(">" + open + (open == 1 ? " alert</a>" : " alerts</a>")), shown);
                assertEquals("bad", t.state, t.url);
            }
            Matcher link = Pattern.compile("<h2><a href=\"([^\"]*)\">").matcher(t.html);
            assertTrue(link.find(), t.html);
            Http.Page report = http.get(link.group(1).replace("&amp;", "&"));
            assertEquals(200, report.status, report.toString());
            assertEquals("report-6", report.kind());
        }
        assertTrue(anAlert, "the sample server has alerts for alice");
    }

    /**
     * Alerts that never end (every page has a further one): they are not
     * known, and no tile passes for OK, though each one's figures are fine.
     */
    @Test
    void alertsThatCannotBeReadWholeAreNotKnownAndNoTileIsOk() throws Exception {
        Http http = WebFixture.get().http("sysadmin");
        Http.Page page = http.get(WebFixture.FAULTY + "/status?user=" + FaultServer.ENDLESS_ALERTS);
        assertEquals(200, page.status, page.toString());
        List<Tile> tiles = tiles(page.body);
        assertEquals(FaultServer.STALLING_URLS.length, tiles.size(), page.toString());
        for (Tile t : tiles) {
            assertEquals("none", t.state, t.html);
            assertTrue(t.html.contains("<p class=\"state\">Alerts not known</p>"), t.html);
            assertEquals("100 %", t.dd("availability"), t.html);
            assertEquals("not known", t.dd("alerts"), t.html);
        }
        assertTrue(page.body.contains("6 whose alerts are not known of 6 URLs. The open alerts are not known (more"
                + " alerts than 50 pages)."), page.toString());
    }

    /**
     * A server that lists six URLs and then never answers, through a front
     * end with a deadline of one second an exchange and three a page: the
     * page comes within its deadline, every tile says "No answer" because
     * its exchange ran out of time, not because it never started: the
     * exchanges ran at once, not one after the other.
     */
    @Test
    void aStalledServerGivesTilesWithoutAnAnswerAndThePageStillComes() throws Exception {
        Http http = WebFixture.get().http("sysadmin");
        assertEquals(200, http.get(WebFixture.FAULTY + "/").status);
        long t0 = System.nanoTime();
        Http.Page page = http.get(WebFixture.FAULTY + "/status?user=" + FaultServer.STALLS_REPORTS);
        long millis = (System.nanoTime() - t0) / 1_000_000;
        assertEquals(200, page.status, page.toString());
        List<Tile> tiles = tiles(page.body);
        assertEquals(FaultServer.STALLING_URLS.length, tiles.size(), page.toString());
        for (Tile t : tiles) {
            assertEquals("none", t.state, t.html);
            assertTrue(t.html.contains("<p class=\"state\">No answer <span class=\"why\">(Monitoring server too slow)"),
                    t.html);
            assertEquals("not known", t.dd("alerts"), t.html);
        }
        assertTrue(page.body.contains("6 without an answer of 6 URLs."), page.toString());
        // the page's deadline is three exchanges' deadlines: 3 s
        assertTrue(millis < 3000 + 2000, "the page took " + millis + " ms");
    }
}
