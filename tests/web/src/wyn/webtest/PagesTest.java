package wyn.webtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

/** Every page of the front end against the sample monitoring server, over plain HTTP. */
@Order(1)
class PagesTest {
    /**
     * Per report page: a value the sample server sends for the page's default
     * request, whatever number of entries per page it asks for.
     */
    static final Map<Integer, String> EXPECTED = new LinkedHashMap<>();

    static {
        EXPECTED.put(1, "example.com/support/faq<br>.html#returns");
        EXPECTED.put(2, "nothing to show");
        EXPECTED.put(3, "<td>rtsp://media.example.com/live/news</td><td>HD</td>");
        EXPECTED.put(4, "<th>Entries in all pages (count)</th><td>12</td>");
        EXPECTED.put(5, ">Frankfurt, DE</a></td></tr>\n<tr><th>Span</th>");
        EXPECTED.put(6, "<th>Sample interval</th><td>5 min</td>");
        EXPECTED.put(7, ">Frankfurt, DE</a></td></tr>\n<tr><th>Span</th>");
        EXPECTED.put(8, ">S\u00e3o Paulo, BR</a></td>");
        EXPECTED.put(9, ">https://api.example.net/v2/status</a></td><td>api</td>");
        EXPECTED.put(12, "<th>Sympathy count (count)</th><td>2</td>");
        EXPECTED.put(13, ">New York, US</a></td><td>Example Telecom</td>");
        EXPECTED.put(14, ">New York, US</a></td><td>Example Telecom</td>");
        EXPECTED.put(15, ">New York, US</a></td><td>Example Telecom</td>");
        EXPECTED.put(16, "<th>Provider</th><td>Rhein Carrier</td>");
        EXPECTED.put(17, "<th>Locations (count)</th><td>6</td>");
        EXPECTED.put(18, ">https://shop.example.com/cart/checkout?step=2&amp;currency=EUR</a></td>");
        EXPECTED.put(20, "<th>Collector</th><td>wyn-sample-01</td>");
        EXPECTED.put(21, "<th>Sympathy count (count)</th><td>2</td>");
    }

    /** The report types with a chart over time, and the series of their chart. */
    static final Map<Integer, Integer> CHARTS = Map.of(4, 1, 5, 1, 6, 3, 7, 1, 12, 1, 16, 3, 21, 1);

    static Iterable<Integer> reportTypes() {
        return EXPECTED.keySet();
    }

    @Test
    void indexLinksEveryReportPage() throws Exception {
        Http.Page index = WebFixture.get().http().get("/");
        assertEquals(200, index.status, index.toString());
        assertTrue(index.contentType.startsWith("text/html;charset=UTF-8"), index.contentType);
        for (int type : EXPECTED.keySet()) {
            assertTrue(index.body.contains("href=\"/report?type=" + type + "\""), "no link to type " + type);
        }
        assertFalse(index.body.contains("type=10\""));
        assertTrue(index.body.contains("<a href=\"/status\" id=\"status\">"), index.toString());
        // the report's name in words, its protocol name in small print; no link a viewer cannot follow
        assertTrue(index.body.contains(">Response time</a></td><td><small>AV_RESPTIME_REP, type 6</small>"),
                index.toString());
        assertFalse(index.body.contains("/manage\""), index.toString());
        assertTrue(WebFixture.get().http("sysadmin").get("/").body.contains("/manage\">"));
    }

    /**
     * The protocol's own fields are under "Advanced": the report parameter
     * and the continuation index always, the entries per page where the
     * report has no entries.
     */
    @Test
    void protocolFieldsAreUnderAdvanced() throws Exception {
        Http http = WebFixture.get().http();
        for (int type : new int[] {6, 17, 20}) {
            String body = http.get("/report?type=" + type).body;
            // The page may be flushed between its heading and the rest: blank lines.
            assertTrue(body.matches("(?s).*<h1>" + java.util.regex.Pattern.quote(title(body))
                    + "</h1>\\s*<p class=\"code\" id=\"code\">.*"), body);
            int advanced = body.indexOf("<details class=\"advanced\" id=\"advanced\"><summary>Advanced</summary>");
            assertTrue(advanced > 0, "type " + type);
            String inside = body.substring(advanced, body.indexOf("</details>", advanced));
            assertTrue(inside.contains("name=\"param\"") && inside.contains("name=\"continue\""), inside);
            assertEquals(type != 6, inside.contains("name=\"scroll\""), "type " + type + ": " + inside);
            assertTrue(body.contains("name=\"scroll\""), "type " + type);
        }
        assertTrue(http.get("/report?type=17").body.contains("<th>Health index</th><td>"), "health index");
        assertTrue(http.get("/report?type=17").body.matches("(?s).*<th>Health index</th><td>\\d+ of 100 \\(100: no problems\\)</td>.*"));
    }

    /**
     * An alert report asks for every URL unless one is named: its form shows
     * an empty URL field that says so rather than the protocol's word, and
     * that empty field, sent back, asks for every URL again.
     */
    @ParameterizedTest(name = "type {0}")
    @ValueSource(ints = {12, 21})
    void everyUrlIsAnEmptyFieldNotTheProtocolsWord(int type) throws Exception {
        Http http = WebFixture.get().http("sysadmin");
        Http.Page first = http.get("/report?type=" + type);
        Http.Page empty = http.get("/report?type=" + type + "&url=");
        assertEquals(200, first.status, first.toString());
        assertEquals(200, empty.status, empty.toString());
        for (Http.Page page : List.of(first, empty)) {
            assertTrue(page.body.contains("<input name=\"url\" value=\"\" placeholder=\"every URL\""), page.toString());
            assertFalse(page.body.contains("NOURL"), page.toString());
        }
        assertEquals(entries(first.body), entries(empty.body));
        assertTrue(http.get("/report?type=" + type + "&url=" + Http.enc(StatusTest.ALICE[0])).body
                .contains("value=\"" + StatusTest.ALICE[0] + "\""));
    }

    private static String entries(String body) {
        int at = body.indexOf("<table class=\"entries\"");
        assertTrue(at > 0, body);
        return body.substring(at, body.indexOf("</table>", at));
    }

    private static String title(String body) {
        int at = body.indexOf("<h1>") + 4;
        return body.substring(at, body.indexOf("</h1>", at));
    }

    @ParameterizedTest(name = "type {0}")
    @MethodSource("reportTypes")
    void reportPageShowsWhatTheServerSent(int type) throws Exception {
        Http.Page page = WebFixture.get().http().get("/report?type=" + type);
        assertEquals(200, page.status, page.toString());
        assertEquals("report-" + type, page.kind());
        assertTrue(page.body.contains(EXPECTED.get(type)), "type " + type + " lacks " + EXPECTED.get(type)
                + ": " + page);
    }

    @Test
    void nextPageLinksFollowTheContinuationIndexToTheEnd() throws Exception {
        Http http = WebFixture.get().http();
        String path = "/report?type=6&scroll=10";
        Pattern next = Pattern.compile("<a id=\"next\" rel=\"next\" href=\"([^\"]*)\">next page</a>");
        int pages = 0;
        int entries = 0;
        while (path != null) {
            Http.Page page = http.get(path);
            assertEquals(200, page.status, page.toString());
            pages++;
            Matcher count = Pattern.compile("<p id=\"result\">Entries (\\d+)-(\\d+) of 24\\.").matcher(page.body);
            assertTrue(count.find(), page.toString());
            assertEquals(entries + 1, Integer.parseInt(count.group(1)), page.toString());
            entries = Integer.parseInt(count.group(2));
            Matcher m = next.matcher(page.body);
            path = m.find() ? m.group(1).replace("&amp;", "&") : null;
            assertTrue(pages < 10, "no end to the pages");
        }
        assertEquals(3, pages);
        assertEquals(24, entries);
    }

    @Test
    void previousNextAndAllPages() throws Exception {
        Http http = WebFixture.get().http();
        Http.Page first = http.get("/report?type=6&scroll=10");
        assertFalse(first.body.contains("id=\"previous\""), "a previous page of the first");
        assertTrue(first.body.contains("<a id=\"all\" href=\"/report?type=6&amp;location="), first.toString());
        Http.Page second = http.get("/report?type=6&scroll=10&continue=11");
        // the previous page of the second is the first: no continuation index
        assertTrue(second.body.contains("<a id=\"previous\" rel=\"prev\" href=\"/report?type=6&amp;location="
                + "Frankfurt%2C+DE&amp;url=http%3A%2F%2Fwww.example.com%2F&amp;param=0&amp;scroll=10\">"), second.toString());
        // the next page remembers the second, so that its previous page is the second again
        assertTrue(second.body.contains("&amp;continue=21&amp;back=11\">next page</a>"), second.toString());
        Http.Page third = http.get("/report?type=6&scroll=10&continue=21&back=11");
        assertTrue(third.body.contains("&amp;continue=11\">previous page</a>"), third.toString());
        assertFalse(third.body.contains("id=\"next\""), third.toString());

        Http.Page all = http.get("/report?type=6&scroll=10&all=1");
        assertTrue(all.body.contains("<p id=\"result\">24 entries in all 3 pages.</p>"), all.toString());
        assertFalse(all.body.contains("id=\"next\""), all.toString());
        assertTrue(all.body.contains("data-points=\"24\""), "the chart of all pages: " + all);
        for (String bad : new String[] {"&back=0", "&back=1,x", "&back=%D9%A1", "&all=2", "&refresh=7", "&refresh=-60"}) {
            assertEquals(400, http.get("/report?type=6" + bad).status, bad);
        }
    }

    @Test
    void theFormsOfferTheServersListsAndTheLinksGoToTheReports() throws Exception {
        Http http = WebFixture.get().http();
        Http.Page page = http.get("/report?type=6&refresh=300");
        assertTrue(page.body.contains("<meta http-equiv=\"refresh\" content=\"300\">"), page.toString());
        assertTrue(page.body.contains("<option value=\"300\" selected>"), page.toString());
        assertTrue(page.body.contains("list=\"locations\"") && page.body.contains("list=\"urls\""), page.toString());
        assertTrue(page.body.contains("<datalist id=\"locations\"><option value=\"New York, US\">"), page.toString());
        assertTrue(page.body.contains("<option value=\"https://shop.example.com/cart/checkout?step=2&amp;currency=EUR\">"),
                page.toString());
        assertFalse(page.body.contains("intranet.example.net"), "bob's URLs offered to alice");
        assertTrue(page.body.contains("id=\"updated\">Updated at ") && page.body.contains(" UTC."), page.toString());
        // A URL of the list links to its response-time report; a location of the alerts to its own.
        Http.Page urls = http.get("/report?type=9");
        assertTrue(urls.body.contains("<a class=\"url\" href=\"/report?type=6&amp;url=https%3A%2F%2Fapi.example.net"
                + "%2Fv2%2Fstatus\">https://api.example.net/v2/status</a>"), urls.toString());
        Http.Page alerts = http.get("/report?type=12");
        assertTrue(alerts.body.contains("<a class=\"location\" href=\"/report?type=6&amp;location="), alerts.toString());
        assertTrue(alerts.body.contains("<td class=\"n status bad\" title=\"503 Service Unavailable"), alerts.toString());
        assertTrue(alerts.body.contains("<dt class=\"status bad\">503</dt>"), alerts.toString());
    }

    static Iterable<Arguments> statusReplies() {
        return java.util.Arrays.asList(
                Arguments.of("/report?type=6&url=" + Http.enc("http://unknown.example/"), "URL_NOT_FOUND"),
                Arguments.of("/report?type=6&location=Atlantis", "LOC_NOT_FOUND"),
                Arguments.of("/report?type=9&user=mallory&as=sysadmin", "USER_NOT_FOUND"),
                Arguments.of("/report?type=4&continue=7", "FAIL_BAD_CONTIX"));
    }

    @ParameterizedTest(name = "{1}")
    @MethodSource("statusReplies")
    void statusRepliesAreReadableMessages(String path, String status) throws Exception {
        Http http = path.endsWith("&as=sysadmin") ? WebFixture.get().http("sysadmin") : WebFixture.get().http();
        Http.Page page = http.get(path.replace("&as=sysadmin", ""));
        assertEquals(404, page.status, page.toString());
        assertEquals("error", page.kind());
        assertTrue(page.message().contains("(" + status + ")"), page.toString());
    }

    @Test
    void addAndRemoveAMonitoredUrl() throws Exception {
        Http http = WebFixture.get().http("sysadmin");
        String url = "https://status.example.org/health?probe=1&x=\u00e9";
        Map<String, String> form = new LinkedHashMap<>();
        form.put("action", "add-url");
        form.put("user", "bob");
        form.put("url", url);
        Http.Page added = http.post("/manage", form);
        assertEquals(200, added.status, added.toString());
        assertTrue(added.message().contains("was added to the URLs monitored for &quot;bob&quot;"), added.toString());
        assertTrue(http.get("/report?type=9&user=bob").body.contains(">" + url.replace("&", "&amp;") + "</a></td>"));

        Http.Page again = http.post("/manage", form);
        assertEquals(200, again.status);
        assertTrue(again.message().contains("return code is 7"), again.toString());

        form.put("action", "remove-url");
        Http.Page removed = http.post("/manage", form);
        assertTrue(removed.message().contains("was removed from"), removed.toString());
        Http.Page gone = http.post("/manage", form);
        assertEquals(404, gone.status);
        assertTrue(gone.message().contains("URL_NOT_FOUND"), gone.toString());
    }

    @Test
    void removeAUser() throws Exception {
        Http http = WebFixture.get().http("sysadmin");
        Map<String, String> form = new LinkedHashMap<>();
        form.put("action", "remove-user");
        form.put("user", "guest");
        Http.Page removed = http.post("/manage", form);
        assertEquals(200, removed.status, removed.toString());
        assertEquals("manage-result", removed.kind());
        Http.Page gone = http.get("/report?type=9&user=guest");
        assertEquals(404, gone.status);
        assertTrue(gone.message().contains("USER_NOT_FOUND"));
        Http.Page again = http.post("/manage", form);
        assertEquals(404, again.status);
        assertTrue(again.message().contains("USER_NOT_FOUND"));
    }

    @Test
    void unknownPathsAndMethodsGetTheApplicationsOwnPages() throws Exception {
        Http http = WebFixture.get().http();
        Http.Page missing = http.get("/no/such/page");
        assertEquals(404, missing.status);
        assertEquals("error", missing.kind());
        Http.Page delete = http.method("DELETE", "/report?type=6");
        assertEquals(405, delete.status);
        assertEquals("error", delete.kind());
    }
}
