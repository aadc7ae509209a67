package wyn.webtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.LinkedHashMap;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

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
        EXPECTED.put(6, "<th>Sample interval (s)</th><td>300</td>");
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

    /** The report types with a time series, and the series of their chart. */
    static final Map<Integer, Integer> CHARTS = Map.of(4, 1, 5, 1, 6, 3, 7, 1, 16, 3);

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
            Matcher count = Pattern.compile("<p id=\"result\">(\\d+) entr").matcher(page.body);
            assertTrue(count.find(), page.toString());
            entries += Integer.parseInt(count.group(1));
            Matcher m = next.matcher(page.body);
            path = m.find() ? m.group(1).replace("&amp;", "&") : null;
            assertTrue(pages < 10, "no end to the pages");
        }
        assertEquals(3, pages);
        assertEquals(24, entries);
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
