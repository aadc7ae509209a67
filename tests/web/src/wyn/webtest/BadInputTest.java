package wyn.webtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;

import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Bad input through the front end, from the browser's side and from the
 * monitoring server's: each gets its status and a message, never a 500 or
 * a stack trace, and the container goes on serving.
 */
@Order(2)
class BadInputTest {
    private static final String LONG_USER = "u".repeat(33);
    private static final String LONG_LOCATION = "l".repeat(257);
    private static final String LONG_URL = "http://example.com/" + "p".repeat(242);  // 261 bytes

    static Iterable<Arguments> cases() {
        return Arrays.asList(
                // the browser's side: 400 with a message naming what is wrong
                Arguments.of("/report?type=6&user=" + LONG_USER, 400, "user is 33 bytes"),
                Arguments.of("/report?type=6&location=" + LONG_LOCATION, 400, "location is 257 bytes"),
                Arguments.of("/report?type=6&url=" + Http.enc(LONG_URL), 400, "url is 261 bytes"),
                // a 2-byte character counts twice: 17 of them overflow the 32-byte user field
                Arguments.of("/report?type=9&user=" + Http.enc("\u00e9".repeat(17)), 400, "user is 34 bytes"),
                Arguments.of("/report?type=0", 400, "no report type 0"),
                Arguments.of("/report?type=22", 400, "no report type 22"),
                Arguments.of("/report?type=-1", 400, "not &quot;-1&quot;"),
                Arguments.of("/report?type=%2B6", 400, "not &quot;+6&quot;"),
                Arguments.of("/report?type=%20%206", 400, "not &quot;  6&quot;"),
                // digits of another script are digits to Integer.parseInt, not to the front end
                Arguments.of("/report?type=" + Http.enc("\u0666"), 400, "not &quot;\u0666&quot;"),
                Arguments.of("/report?type=6&scroll=0", 400, "Entries per page must be a whole number from 1 to 1000"),
                Arguments.of("/report?type=6&scroll=1001", 400, "from 1 to 1000, not &quot;1001&quot;"),
                Arguments.of("/report?type=6&continue=-1", 400, "Continuation index must be a whole number from 0"),
                Arguments.of("/report?type=6&param=" + Http.enc("\uff11"), 400, "Report parameter must be a whole number"),
                // control characters would reach the server's log and the trace file as they stand
                Arguments.of("/report?type=9&user=" + Http.enc("alice\nError: forged"), 400,
                        "The user must not hold control characters (character U+000A at 6)"),
                Arguments.of("/report?type=6&location=" + Http.enc("Frankfurt\u001b[31m"), 400,
                        "The location must not hold control characters (character U+001B at 10)"),
                Arguments.of("/report?type=6&url=" + Http.enc("http://www.example.com/\r\n"), 400,
                        "The URL must not hold control characters (character U+000D at 24)"),
                Arguments.of("/report?type=6&url=" + Http.enc("http://www.example.com/\u0085"), 400,
                        "The URL must not hold control characters (character U+0085"),
                Arguments.of("/report?type=6&location=" + Http.enc("Frank\u007ffurt"), 400,
                        "The location must not hold control characters (character U+007F at 6)"),
                // format characters and line separators make a text read other than it is stored
                Arguments.of("/report?type=6&url=" + Http.enc("http://e.example/\u202egnp.exe"), 400,
                        "The URL must not hold format characters (character U+202E at 18)"),
                Arguments.of("/report?type=9&user=" + Http.enc("ali\u200dce"), 400,
                        "The user must not hold format characters (character U+200D at 4)"),
                Arguments.of("/report?type=6&location=" + Http.enc("Frankfurt\u2028, DE"), 400,
                        "The location must not hold line separators (character U+2028 at 10)"),
                Arguments.of("/report?type=6&url=" + Http.enc("http://e.example/\udb40\udc01"), 400,
                        "The URL must not hold format characters (character U+E0001 at 18)"),
                Arguments.of("/report?type=six", 400, "not &quot;six&quot;"),
                Arguments.of("/report?type=99999999999", 400, "not &quot;99999999999&quot;"),
                Arguments.of("/report", 400, "needs a report type"),
                Arguments.of("/report?type=10", 400, "Manage URLs and users"),
                Arguments.of("/report?type=19", 400, "Manage URLs and users"),
                Arguments.of("/report?type=6&scroll=ten", 400, "Entries per page must be a whole number"),
                Arguments.of("/report?type=6&param=1.5", 400, "Report parameter must be a whole number"),
                Arguments.of("/report?type=6&continue=2147483648", 400, "Continuation index must be a whole number"),
                // the monitoring server's side
                Arguments.of(WebFixture.FAULTY + "/report?type=6&user=" + FaultServer.CLOSE_MID_REPLY, 503,
                        "closed the connection before its reply was complete"),
                Arguments.of(WebFixture.FAULTY + "/report?type=6&user=" + FaultServer.CLOSE_BEFORE_REPLY, 503,
                        "closed the connection before its reply was complete"),
                Arguments.of(WebFixture.FAULTY + "/report?type=6&user=" + FaultServer.LENGTH_ABOVE_SENT, 503,
                        "closed the connection before its reply was complete"),
                Arguments.of(WebFixture.FAULTY + "/report?type=6&user=" + FaultServer.LENGTH_ABOVE_SENT_OPEN, 504,
                        "did not answer within 1000 ms"),
                Arguments.of(WebFixture.FAULTY + "/report?type=6&user=" + FaultServer.SILENT, 504,
                        "did not answer within 1000 ms"),
                Arguments.of(WebFixture.FAULTY + "/report?type=6&user=" + FaultServer.TRICKLE, 504,
                        "did not answer within 1000 ms"),
                Arguments.of(WebFixture.FAULTY + "/report?type=6&user=" + FaultServer.LENGTH_BELOW_LAYOUT, 502,
                        "could not be read"),
                Arguments.of(WebFixture.FAULTY + "/report?type=6&user=" + FaultServer.LENGTH_NEGATIVE, 502,
                        "length word (-1)"),
                Arguments.of(WebFixture.FAULTY + "/report?type=6&user=" + FaultServer.LENGTH_HUGE, 502,
                        "length word (2147483647)"),
                Arguments.of(WebFixture.FAULTY + "/report?type=6&user=" + FaultServer.UNKNOWN_STATUS, 502,
                        "could not be read"),
                Arguments.of(WebFixture.DOWN + "/report?type=6", 503, "cannot be reached"));
    }

    @ParameterizedTest(name = "{0} -> {1}")
    @MethodSource("cases")
    void answeredWithItsStatusAndAMessage(String path, int status, String message) throws Exception {
        // An administrator, who may name any user: the fault server's user names choose its faults.
        Http http = WebFixture.get().http("sysadmin");
        Http.Page page = http.get(path);
        assertEquals(status, page.status, page.toString());
        assertEquals("error", page.kind(), page.toString());
        assertTrue(page.message() != null && page.message().contains(message),
                "message lacks \"" + message + "\": " + page);
        assertNoInternals(page);
        assertEquals(200, http.get("/report?type=8").status, "the front end stopped serving");
    }

    /**
     * A front end that already waits on as many exchanges as it allows
     * answers at once with 503 and Retry-After, and serves again once the
     * exchange it waits on is over.
     */
    @Test
    void beyondItsExchangesAtOnceTheFrontEndAnswers503WithRetryAfter() throws Exception {
        Http http = WebFixture.get().http("sysadmin");
        String quick = WebFixture.ONE_AT_A_TIME + "/report?type=8";  // the fault server: USER_NOT_FOUND at once
        assertEquals(404, http.get(quick).status);
        ExecutorService pool = Executors.newSingleThreadExecutor();
        try {
            // The held request itself finds the front end busy while one of the quick ones below is under
            // way: it asks again until it is the exchange the front end waits on.
            Future<Http.Page> held = pool.submit(() -> {
                Http.Page page;
                do {
                    page = http.get(WebFixture.ONE_AT_A_TIME + "/report?type=6&user=" + FaultServer.SILENT);
                } while (page.status == 503);
                return page;
            });
            Http.Page busy = http.get(quick);
            // Until the held exchange ends (its 5 s deadline), the front end is busy once it has begun.
            while (busy.status != 503 && !held.isDone()) {
                Thread.sleep(20);
                busy = http.get(quick);
            }
            if (busy.status != 503) {
                Http.Page h = held.get(30, TimeUnit.SECONDS);
                throw new AssertionError("never busy; the held request answered " + h);
            }
            assertEquals("2", busy.retryAfter);
            assertTrue(busy.message().contains("as many requests as it sends at once"), busy.toString());
            assertNoInternals(busy);
            assertEquals(504, held.get(30, TimeUnit.SECONDS).status);
            assertEquals(404, http.get(quick).status, "served again");
        } finally {
            pool.shutdownNow();
        }
    }

    @Test
    void badFormPostsAre400() throws Exception {
        Http http = WebFixture.get().http("sysadmin");
        Map<String, String> form = new LinkedHashMap<>();
        form.put("action", "add-url");
        form.put("user", "alice");
        form.put("url", "http://example.com/" + "p".repeat(238));  // 257 bytes: the URL field is 256 here
        Http.Page tooLong = http.post("/manage", form);
        assertEquals(400, tooLong.status, tooLong.toString());
        assertTrue(tooLong.message().contains("url is 257 bytes"), tooLong.toString());
        form.put("action", "drop-table");
        Http.Page unknown = http.post("/manage", form);
        assertEquals(400, unknown.status);
        assertTrue(unknown.message().contains("Unknown action &quot;drop-table&quot;"), unknown.toString());
        form.put("action", "add-url");
        form.put("url", "");
        assertEquals(400, http.post("/manage", form).status);
        form.put("url", "http://www.example.com/\u001b]0;owned\u0007");
        Http.Page control = http.post("/manage", form);
        assertEquals(400, control.status, control.toString());
        assertTrue(control.message().contains("The URL must not hold control characters"), control.toString());
        // what an administrator adds, every viewer's page shows: reversed by a direction override
        form.put("url", "http://e.example/\u202egnp.exe");
        Http.Page reversed = http.post("/manage", form);
        assertEquals(400, reversed.status, reversed.toString());
        assertTrue(reversed.message().contains("The URL must not hold format characters (character U+202E"),
                reversed.toString());
        form.put("action", "remove-user");
        form.put("user", "guest\r\nError: forged");
        assertEquals(400, http.post("/manage", form).status);
        form.put("user", "guest\u2066");
        assertEquals(400, http.post("/manage", form).status);
    }

    @Test
    void somethingUnexpectedGetsTheApplicationsErrorPage() throws Exception {
        Http.Page page = WebFixture.get().http("sysadmin").get(WebFixture.FAULTY + WebFixture.BOOM);
        assertEquals(500, page.status);
        assertEquals("error", page.kind(), page.toString());
        assertEquals("The front end could not answer this request. The server&#39;s log says why.",
                page.message());
        assertNoInternals(page);
        assertFalse(page.body.contains(WebFixture.Boom.SECRET), page.toString());
    }

    @Test
    void textsFromTheServerAreInert() throws Exception {
        Http http = WebFixture.get().http("sysadmin");
        Http.Page texts = http.get(WebFixture.FAULTY + "/report?type=6&user=" + FaultServer.SCRIPT_IN_TEXTS);
        assertEquals(200, texts.status, texts.toString());
        assertFalse(texts.body.contains("<script"), texts.toString());
        assertTrue(texts.body.contains(">Frankfurt&lt;script&gt;document.title=&#39;pwned&#39;&lt;/script&gt;</a></td>"),
                texts.toString());

        // The page report's display URL keeps its breaks; every part between them is escaped.
        Http.Page pages = http.get(WebFixture.FAULTY + "/report?type=1");
        assertEquals(200, pages.status, pages.toString());
        assertFalse(pages.body.contains("<script"), pages.toString());
        assertFalse(pages.body.contains("<b>"), pages.toString());
        assertTrue(pages.body.contains("&lt;script&gt;"), pages.toString());
        assertTrue(pages.body.contains("<br>"), pages.toString());
        assertTrue(pages.body.contains("&amp;b=&lt;b&gt;bold&lt;/b&gt;") || pages.body.contains("&lt;b&gt;"),
                pages.toString());
    }

    @Test
    void typedTextsComeBackEscapedInTheForms() throws Exception {
        Http http = WebFixture.get().http("sysadmin");
        Map<String, String> form = new LinkedHashMap<>();
        form.put("action", "add-url");
        form.put("user", "alice");
        form.put("url", "http://x/\"><b>bold</b>");
        Http.Page added = http.post("/manage", form);
        assertEquals(200, added.status, added.toString());
        assertFalse(added.body.contains("<b>"), added.toString());
        assertTrue(added.body.contains("value=\"http://x/&quot;&gt;&lt;b&gt;bold&lt;/b&gt;\""), added.toString());
        Http.Page alerts = http.get("/report?type=12&user=alice&url=" + Http.enc(form.get("url")));
        assertEquals(200, alerts.status, alerts.toString());
        assertFalse(alerts.body.contains("<b>"), alerts.toString());
        form.put("action", "remove-url");
        assertEquals(200, http.post("/manage", form).status);
    }

    /** No stack trace, no exception class, no server version in a page. */
    static void assertNoInternals(Http.Page page) {
        for (String s : new String[] {"Exception", "at wyn.", "at org.apache", "Apache Tomcat", ".java:"}) {
            assertFalse(page.body.contains(s), "page shows \"" + s + "\": " + page);
        }
    }
}
