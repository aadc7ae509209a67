package wyn.webtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.util.Base64;
import java.util.Map;

import org.junit.jupiter.api.MethodOrderer;
import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestMethodOrder;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * The figures as an operator meets them: {@code /metrics} as a Prometheus
 * scraper reads it (HTTP Basic authentication of the role metrics, the text
 * format read strictly, the counts moving with the requests made), and the
 * administrators' Metrics page. Last but the trace test: the lock-out test
 * at its end locks bob out.
 */
@Order(8)
@TestMethodOrder(MethodOrderer.OrderAnnotation.class)
class MetricsTest {
    private static final String CLIENT = "{server=\"127.0.0.1:%d\"}";

    private static String basic(String user, String password) {
        return "Basic " + Base64.getEncoder().encodeToString((user + ":" + password).getBytes(StandardCharsets.UTF_8));
    }

    private static Http.Page scrape() throws Exception {
        WebFixture f = WebFixture.get();
        return f.anonymous().get("/metrics", Map.of("Authorization", basic("scraper", f.web.password("scraper"))));
    }

    private static Exposition scraped() throws Exception {
        Http.Page page = scrape();
        assertEquals(200, page.status, page.toString());
        return Exposition.parse(page.body);
    }

    @Test
    @Order(1)
    void theScrapeIsTheTextFormatAndItsCountsMoveWithTheRequests() throws Exception {
        WebFixture f = WebFixture.get();
        String client = String.format(CLIENT, f.sample.port());
        Http.Page page = scrape();
        assertEquals(200, page.status, page.toString());
        String[] type = page.contentType.replace(" ", "").toLowerCase().split(";");
        assertEquals("text/plain", type[0], page.contentType);
        assertTrue(java.util.List.of(type).contains("version=0.0.4"), page.contentType);
        assertTrue(java.util.List.of(type).contains("charset=utf-8"), page.contentType);
        assertFalse(page.headers.firstValue("Set-Cookie").isPresent(), "a session for the scraper");
        SecurityTest.assertSecurityHeaders(page);
        Exposition before = Exposition.parse(page.body);
        assertEquals("histogram", before.types.get("wyn_client_exchange_duration_seconds"));
        assertEquals("counter", before.types.get("wyn_decoder_replies_refused_total"));
        assertEquals("gauge", before.types.get("wyn_client_exchanges_in_flight"));

        Http alice = f.http();
        // The whole day on one page: one exchange each, none more for the chart.
        for (int i = 0; i < 3; i++) assertEquals(200, alice.get("/report?type=6&scroll=24").status);
        assertEquals(404, alice.get("/report?type=6&location=Atlantis").status);
        Exposition after = scraped();

        String six = "{report=\"AV_RESPTIME_REP\",type=\"6\"}";
        assertEquals(3, after.value("wyn_decoder_replies_decoded_total" + six)
                - before.value("wyn_decoder_replies_decoded_total" + six));
        assertTrue(after.value("wyn_decoder_decoded_bytes_total" + six)
                - before.value("wyn_decoder_decoded_bytes_total" + six) >= 3 * 908);
        String lost = "{code=\"LOC_NOT_FOUND\",report=\"AV_RESPTIME_REP\",type=\"6\"}";
        assertEquals(1, after.value("wyn_decoder_status_replies_total" + lost)
                - before.value("wyn_decoder_status_replies_total" + lost));
        // The page's own lists (types 8 and 9) may take exchanges of their own: at least the four.
        double started = after.value("wyn_client_exchanges_started_total" + client)
                - before.value("wyn_client_exchanges_started_total" + client);
        double succeeded = after.value("wyn_client_exchanges_succeeded_total" + client)
                - before.value("wyn_client_exchanges_succeeded_total" + client);
        String status = client.replace("{", "{kind=\"status\",");
        assertEquals(1, after.value("wyn_client_exchanges_failed_total" + status)
                - before.value("wyn_client_exchanges_failed_total" + status));
        assertTrue(started >= 4 && succeeded >= 3 && started == succeeded + 1, started + " started, " + succeeded);
        String count = "wyn_client_exchange_duration_seconds_count" + client;
        assertEquals(started, after.value(count) - before.value(count), "each exchange timed");
        assertTrue(after.value("wyn_client_exchange_duration_seconds_sum" + client)
                > before.value("wyn_client_exchange_duration_seconds_sum" + client));
        assertTrue(after.value("wyn_client_exchange_duration_max_seconds" + client) > 0);
        assertEquals(0, after.value("wyn_client_exchanges_in_flight" + client));
    }

    @ParameterizedTest(name = "{0}")
    @Order(4)
    @CsvSource({
        "no Authorization header,         ,                              401",
        "another scheme,                  Bearer abc,                     401",
        "not base64,                      Basic !!!,                      401",
        "no colon,                        Basic c2NyYXBlcg==,             401",
        "a wrong password,                scraper:wrong,                  401",
        "a user of no metrics role,       sysadmin:,                      403",
        "a viewer,                        alice:,                         403",
    })
    void onlyTheMetricsRoleThroughBasicAuthentication(String what, String credentials, int status) throws Exception {
        WebFixture f = WebFixture.get();
        String header = credentials == null ? null : credentials.startsWith("Basic ") || credentials.startsWith("Bearer")
                ? credentials : credentials.endsWith(":") ? basic(credentials.substring(0, credentials.length() - 1),
                        f.web.password(credentials.substring(0, credentials.length() - 1)))
                : basic(credentials.split(":")[0], credentials.split(":")[1]);
        Http.Page page = f.anonymous().get("/metrics", header == null ? Map.of() : Map.of("Authorization", header));
        assertEquals(status, page.status, what + ": " + page);
        assertFalse(page.body.contains("wyn_"), what + ": figures shown");
        if (status == 401) {
            assertEquals("Basic realm=\"WYNjni metrics\", charset=\"UTF-8\"",
                    page.headers.firstValue("WWW-Authenticate").orElse(null), what);
        }
        assertFalse(page.headers.firstValue("Set-Cookie").isPresent(), what + ": a session");
        SecurityTest.assertSecurityHeaders(page);
    }

    @Test
    @Order(2)
    void theScraperPassesTheHostCheckAndNothingElseOpensToIt() throws Exception {
        WebFixture f = WebFixture.get();
        String scraper = basic("scraper", f.web.password("scraper"));
        String otherHost = SecurityTest.raw("GET /metrics HTTP/1.1\r\nHost: evil.example:" + f.web.port()
                + "\r\nAuthorization: " + scraper + "\r\nConnection: close\r\n\r\n");
        assertTrue(otherHost.startsWith("HTTP/1.1 421 "), otherHost);
        assertFalse(otherHost.contains("wyn_decoder"), otherHost);
        String right = SecurityTest.raw("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1:" + f.web.port()
                + "\r\nAuthorization: " + scraper + "\r\nConnection: close\r\n\r\n");
        assertTrue(right.startsWith("HTTP/1.1 200 "), right);
        // A browser's session of an administrator is no way to the figures.
        Http admin = f.http("sysadmin");
        assertEquals(200, admin.get("/").status);
        assertEquals(401, admin.get("/metrics").status);
        // The scraper's name and password open no page: Basic is taken only at /metrics, and the login form
        // gives the scraper no role that a page asks for.
        assertEquals("login", f.anonymous().get("/report?type=20", Map.of("Authorization", scraper)).kind());
        Http asScraper = new Http(f.base, "scraper", f.web.password("scraper"));
        assertEquals(403, asScraper.get("/report?type=20").status);
        assertEquals(403, asScraper.get("/figures").status);
    }

    @Test
    @Order(3)
    void theMetricsPageIsForAdministratorsAndDrawsTheLatencyWithoutScript() throws Exception {
        WebFixture f = WebFixture.get();
        assertEquals(403, f.http("alice").get("/figures").status);
        Http admin = f.http("sysadmin");
        assertEquals(200, admin.get("/report?type=20").status);
        Http.Page first = admin.get("/figures");
        assertEquals(200, first.status, first.toString());
        assertEquals("metrics", first.kind());
        SecurityTest.assertSecurityHeaders(first);
        assertFalse(first.body.toLowerCase().contains("<script"), "a script on the page");
        assertTrue(first.body.contains("<meta http-equiv=\"refresh\" content=\"10\">"), first.toString());
        assertTrue(first.body.contains("id=\"latency-chart\"") && first.body.contains("<svg"), first.toString());
        assertTrue(first.body.contains("<tr data-type=\"20\">"), "the collector report's row");
        assertTrue(first.body.contains("href=\"/figures\">Metrics</a>"), "the header's link");
        // One bar per bucket, and the bars add up to the exchanges timed.
        java.util.regex.Matcher bars = java.util.regex.Pattern.compile("data-value=\"(\\d+)\"").matcher(first.body);
        long timed = 0;
        int n = 0;
        for (; bars.find(); n++) timed += Long.parseLong(bars.group(1));
        assertEquals(15, n);
        java.util.regex.Matcher said = java.util.regex.Pattern.compile("(\\d+) exchanges timed").matcher(first.body);
        assertTrue(said.find(), first.toString());
        assertEquals(Long.parseLong(said.group(1)), timed);
        Thread.sleep(100);
        Http.Page second = admin.get("/figures");
        assertTrue(second.body.contains("rates per second over the last"), second.toString());
    }

    /** The reader above must refuse what a scraper would: without these it could pass anything. */
    @ParameterizedTest(name = "{0}")
    @Order(5)
    @CsvSource(delimiter = '|', value = {
        "no TYPE line          | a_total 1\\n",
        "no final line feed    | # TYPE a_total counter\\na_total 1",
        "counter without _total| # TYPE a counter\\na 1\\n",
        "a series twice        | # TYPE a_total counter\\na_total{x=\"1\"} 1\\na_total{x=\"1\"} 2\\n",
        "bad escape            | # TYPE a gauge\\na{x=\"\\q\"} 1\\n",
        "bad value             | # TYPE a gauge\\na 1,5\\n",
        "family split          | # TYPE a gauge\\na 1\\n# TYPE b gauge\\nb 1\\na 2\\n",
        "falling bucket        | # TYPE h histogram\\nh_bucket{le=\"1\"} 2\\nh_bucket{le=\"+Inf\"} 1\\nh_sum 1\\nh_count 1\\n",
        "no +Inf bucket        | # TYPE h histogram\\nh_bucket{le=\"1\"} 1\\nh_sum 1\\nh_count 1\\n",
        "count not +Inf        | # TYPE h histogram\\nh_bucket{le=\"+Inf\"} 2\\nh_sum 1\\nh_count 1\\n",
    })
    void theStrictReaderRefusesBrokenExpositions(String what, String text) {
        String exposition = text.replace("\\n", "\n");
        assertThrows(AssertionError.class, () -> Exposition.parse(exposition), what);
    }

    /**
     * Last: a name locked out by wrong passwords at /metrics is refused
     * there with 429 and cannot log in with the form either; a name no user
     * can have is refused without a try.
     */
    @Test
    @Order(9)
    void failedBasicLoginsCountAgainstTheLockOut() throws Exception {
        WebFixture f = WebFixture.get();
        assertEquals(401, f.anonymous().get("/metrics", Map.of("Authorization", basic("x".repeat(200), "p"))).status);
        for (int i = 0; i < 5; i++) {
            assertEquals(401, f.anonymous().get("/metrics", Map.of("Authorization", basic("bob", "wrong" + i))).status);
        }
        Http.Page locked = f.anonymous().get("/metrics", Map.of("Authorization", basic("bob", f.web.password("bob"))));
        assertEquals(429, locked.status, locked.toString());
        assertTrue(locked.headers.firstValue("Retry-After").isPresent(), locked.toString());
        Http bob = new Http(f.base, "bob", f.web.password("bob"));
        Http.Page page = bob.get("/report?type=20");
        assertEquals("login", page.kind(), "bob logged in although locked out: " + page);
    }
}
