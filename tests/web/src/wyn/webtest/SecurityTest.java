package wyn.webtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.InputStream;
import java.io.OutputStream;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Who may see what, and what a request must be to be answered: the login
 * and the roles, the rules for a form (its body, its origin, its token),
 * the Host allow-list, and the security headers on every kind of response.
 */
@Order(2)
class SecurityTest {
    static final Map<String, String> HEADERS = new LinkedHashMap<>();

    static {
        HEADERS.put("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none';"
                + " form-action 'self'; frame-ancestors 'none'");
        HEADERS.put("Referrer-Policy", "no-referrer");
        HEADERS.put("X-Frame-Options", "DENY");
        HEADERS.put("X-Content-Type-Options", "nosniff");
        HEADERS.put("Cross-Origin-Opener-Policy", "same-origin");
        HEADERS.put("Cross-Origin-Resource-Policy", "same-origin");
        HEADERS.put("Cache-Control", "no-store");
    }

    static void assertSecurityHeaders(Http.Page page) {
        for (Map.Entry<String, String> h : HEADERS.entrySet()) {
            assertEquals(h.getValue(), page.headers.firstValue(h.getKey()).orElse(null),
                    h.getKey() + " of " + page);
        }
    }

    @Test
    void withoutALoginEveryPageIsTheLoginPage() throws Exception {
        Http anonymous = WebFixture.get().anonymous();
        for (String path : new String[] {"/", "/report?type=6", "/manage", "/trace", "/no/such/page"}) {
            Http.Page page = anonymous.get(path);
            assertEquals(200, page.status, path);
            assertEquals("login", page.kind(), path);
            assertFalse(page.body.contains("<table"), path);
            assertSecurityHeaders(page);
        }
        String cookie = anonymous.get("/").headers.allValues("Set-Cookie").toString();
        Http.Page login = anonymous.get("/login");
        assertNotNull(login.token());
        assertTrue(cookie.contains("HttpOnly") && cookie.contains("SameSite=Lax"), cookie);
    }

    @Test
    void aWrongPasswordIs401AndTheFormAgain() throws Exception {
        WebFixture fixture = WebFixture.get();
        Http wrong = new Http(fixture.base, "bob", "wrong-" + fixture.web.password("bob"));
        Http.Page page = wrong.get("/report?type=9");
        assertEquals("login", page.kind());
        Map<String, String> form = new LinkedHashMap<>();
        form.put("csrf", page.token());
        form.put("username", "bob");
        form.put("password", "wrong");
        Http.Page refused = wrong.postRaw("/login", "application/x-www-form-urlencoded", Http.form(form), Map.of());
        assertEquals(401, refused.status, refused.toString());
        assertEquals("Wrong user name or password.", refused.message());
        assertSecurityHeaders(refused);
    }

    /** One try of an application's login form, as a browser sends it. */
    static Http.Page tryLogin(Http client, String context, String name, String password) throws Exception {
        Http.Page form = client.get(context + "/login");
        Map<String, String> fields = new LinkedHashMap<>();
        fields.put("csrf", form.token());
        fields.put("username", name);
        fields.put("password", password);
        return client.postRaw(context + "/login", "application/x-www-form-urlencoded", Http.form(fields), Map.of());
    }

    /** What a log reader may take for the end of a line. */
    private static final String LINE_ENDS = "\n\r\u000b\u000c\u001c\u001d\u001e\u0085\u2028\u2029";

    /**
     * Names no user can have: longer than 128 characters (one of 2,000,000,
     * which Tomcat's 2 MB form limit lets through), or holding a control or
     * format character or a line separator. Each gets the answer of a wrong
     * password; none reaches the realm (which would keep it and log it as it
     * stands, a forged line included, once it locks the name out); the
     * application's own log line quotes a short, escaped form of it.
     */
    @Test
    void namesNoUserCanHaveAreRefusedAsAWrongPasswordAndLoggedShortAndEscaped() throws Exception {
        WebFixture fixture = WebFixture.get();
        String forged = "SEVERE: forged line";
        List<String> names = Arrays.asList("b".repeat(2_000_000), "b".repeat(129), "forge\n" + forged,
                "forge\r" + forged, "forge\u0085" + forged, "forge\u2028" + forged, "forge\u2029" + forged,
                "bob\u202e", "\u200bbob", "bob\u0000");
        List<String> messages;
        try (LogRecords log = new LogRecords()) {
            for (String name : names) {
                // six tries: the sixth of a name the realm had locked out would be logged by the realm
                for (int i = 0; i < (name.startsWith("forge\n") ? 6 : 1); i++) {
                    Http.Page refused = tryLogin(fixture.anonymous(), "", name, "wrong");
                    assertEquals(401, refused.status, refused.toString());
                    assertEquals("Wrong user name or password.", refused.message());
                    assertEquals("login", refused.kind());
                }
            }
            messages = log.messages();
        }
        assertTrue(messages.stream().anyMatch(m -> m.contains("failed login for \"bbbb")
                && m.contains("... (2000000 characters) from 127.0.0.1")), messages.toString());
        assertTrue(messages.stream().anyMatch(m -> m.contains("failed login for \"forge\\u2028SEVERE")),
                messages.toString());
        for (String m : messages) {
            assertTrue(m.length() < 400, "a log line of " + m.length() + " characters");
            for (char c : LINE_ENDS.toCharArray()) {
                assertEquals(-1, m.indexOf(c), String.format("U+%04X in the log line: %s", (int) c, m));
            }
        }
        // None of them counted against bob.
        assertEquals(200, fixture.http("bob").get("/report?type=9").status);
    }

    /**
     * Five wrong passwords lock a name for a fixed time from the fifth: the
     * right password is refused then (429, with when to try again), a spray
     * of 1,001 other names does not end the lock (the address runs out of
     * failed logins long before), tries during the lock do not extend it,
     * and once it ends the right password is taken. A name nobody has locks
     * alike. The application {@code /lockout} locks for 10 s.
     */
    @Test
    void aLockRunsItsFixedTimeWhateverIsTriedMeanwhile() throws Exception {
        WebFixture fixture = WebFixture.get();
        String app = WebFixture.LOCKOUT;
        String password = fixture.web.password("bob");
        Http client = fixture.anonymous();
        for (String name : new String[] {"bob", "nobody-at-all"}) {
            for (int i = 0; i < 5; i++) assertEquals(401, tryLogin(client, app, name, "wrong").status, name);
        }
        long lockedAt = System.nanoTime();
        Http.Page locked = tryLogin(client, app, "bob", password);
        assertEquals(429, locked.status, locked.toString());
        assertTrue(locked.message().matches("Too many failed logins with this user name\\. Try again after"
                + " \\d\\d:\\d\\d:\\d\\d UTC \\(in \\d+ seconds?\\)\\."), locked.message());
        int retryAfter = Integer.parseInt(locked.retryAfter);
        assertTrue(retryAfter >= 1 && retryAfter <= WebFixture.LOCK_SECONDS, locked.retryAfter);
        assertTrue(locked.message().contains("(in " + retryAfter + " second"), locked.message());
        assertSecurityHeaders(locked);
        Http.Page unknown = tryLogin(client, app, "nobody-at-all", "wrong");
        assertEquals(locked.message().replaceAll("\\d", "0"), unknown.message().replaceAll("\\d", "0"));

        // 1,001 failed logins under other names: the address is refused after its 20 (10 left here)
        Http.Page form = client.get(app + "/login");
        int tried = 0;
        for (int i = 0; i < 1001; i++) {
            Map<String, String> fields = new LinkedHashMap<>();
            fields.put("csrf", form.token());
            fields.put("username", "sprayed-" + i);
            fields.put("password", "wrong");
            Http.Page p = client.postRaw(app + "/login", "application/x-www-form-urlencoded", Http.form(fields),
                    Map.of());
            if (p.status == 401) {
                tried++;
            } else {
                assertEquals(429, p.status, p.toString());
                assertTrue(p.message().startsWith("Too many failed logins from your address."), p.message());
            }
        }
        long sprayed = (System.nanoTime() - lockedAt) / 1_000_000_000L;
        assertTrue(tried <= WebFixture.ADDRESS_FAILURES - 10 + sprayed / WebFixture.ADDRESS_SECONDS + 1,
                tried + " sprayed names tried in " + sprayed + " s");
        assertTrue(tryLogin(client, app, "bob", password).message().startsWith(
                "Too many failed logins with this user name."), "the spray ended the lock");

        // a try every second during the lock does not extend it
        long end = lockedAt + WebFixture.LOCK_SECONDS * 1_000_000_000L;
        while (System.nanoTime() < end - 1_000_000_000L) {
            assertEquals(429, tryLogin(client, app, "bob", "wrong").status);
            Thread.sleep(1000);
        }
        Thread.sleep(Math.max(0, (end - System.nanoTime()) / 1_000_000) + 500);
        Http.Page in = tryLogin(client, app, "bob", password);
        assertEquals(303, in.status, in.toString());
    }

    @Test
    void aViewerSeesOnlyTheirOwnReports() throws Exception {
        Http bob = WebFixture.get().http("bob");
        Http.Page own = bob.get("/report?type=9");
        assertEquals(200, own.status, own.toString());
        assertTrue(own.body.contains("https://intranet.example.net/login"), own.toString());
        assertFalse(own.body.contains("https://api.example.net/v2/status"), "bob sees alice's URLs");
        assertEquals(200, bob.get("/report?type=9&user=bob").status);
        for (String path : new String[] {"/report?type=9&user=alice", "/report?type=6&user=sysadmin",
                "/report?type=12&user=alice"}) {
            Http.Page other = bob.get(path);
            assertEquals(403, other.status, path);
            assertTrue(other.message().contains("logged in as &quot;bob&quot;"), other.toString());
            assertSecurityHeaders(other);
        }
        for (String path : new String[] {"/manage", "/trace"}) {
            Http.Page admin = bob.get(path);
            assertEquals(403, admin.status, path);
            assertEquals("error", admin.kind());
            assertSecurityHeaders(admin);
        }
        Map<String, String> form = new LinkedHashMap<>();
        form.put("action", "remove-user");
        form.put("user", "alice");
        assertEquals(403, bob.post("/manage", form).status);
        assertEquals(403, bob.post("/trace", new LinkedHashMap<>()).status);
        assertEquals(200, WebFixture.get().http().get("/report?type=9").status, "alice was removed");
        // the header offers a viewer no administration page
        assertFalse(own.body.contains("/manage\""), own.toString());
    }

    /**
     * By default what is not a viewer's own is an administrator's: the
     * monitoring server's address (on the index and in error pages) and the
     * reports of the whole server (types 1, 2, 3 and 20), which a context
     * parameter opens to viewers (the root application of these tests has
     * it; {@code /faulty} and {@code /down} keep the default).
     */
    @Test
    void aViewerSeesNeitherTheServersAddressNorItsServerWideReports() throws Exception {
        WebFixture fixture = WebFixture.get();
        String app = WebFixture.FAULTY;
        Http alice = fixture.http();
        Http admin = fixture.http("sysadmin");
        String address = "127.0.0.1:" + fixture.fault.port();
        Http.Page index = alice.get(app + "/");
        assertEquals(200, index.status, index.toString());
        assertFalse(index.body.contains(address), index.toString());
        Http.Page adminIndex = admin.get(app + "/");
        assertTrue(adminIndex.body.contains("monitoring server at " + address), adminIndex.toString());
        for (int type : new int[] {1, 2, 3, 20}) {
            assertFalse(index.body.contains("type=" + type + "\""), "type " + type + " offered to a viewer");
            assertTrue(adminIndex.body.contains("type=" + type + "\""), "type " + type + " not offered");
            Http.Page page = alice.get(app + "/report?type=" + type);
            assertEquals(403, page.status, page.toString());
            assertSecurityHeaders(page);
            assertTrue(admin.get(app + "/report?type=" + type).status != 403, "type " + type);
        }
        Http.Page down = alice.get(WebFixture.DOWN + "/report?type=6");
        assertEquals(503, down.status, down.toString());
        assertFalse(down.body.contains("127.0.0.1:"), down.toString());
        assertTrue(admin.get(WebFixture.DOWN + "/report?type=6").message().contains("at 127.0.0.1:"));
    }

    @Test
    void anAdministratorNamesAnyUser() throws Exception {
        Http admin = WebFixture.get().http("sysadmin");
        Http.Page bobs = admin.get("/report?type=9&user=bob");
        assertEquals(200, bobs.status, bobs.toString());
        assertTrue(bobs.body.contains("https://intranet.example.net/login"), bobs.toString());
        assertTrue(admin.get("/").body.contains("/manage\""), "no administration link for an administrator");
    }

    @Test
    void loggingOutEndsTheSession() throws Exception {
        Http alice = WebFixture.get().http();
        String token = alice.token("");
        Map<String, String> form = new LinkedHashMap<>();
        form.put("csrf", token);
        Http.Page out = alice.postRaw("/logout", "application/x-www-form-urlencoded", Http.form(form), Map.of());
        assertEquals(303, out.status, out.toString());
        Http anonymousAgain = WebFixture.get().anonymous();
        assertEquals("login", anonymousAgain.get("/report?type=20").kind());
    }

    /**
     * A form that adds a URL, sent in ways the front end refuses; none of
     * them adds it. Each carries the session's real token ("real"), none, or
     * one of its own; in the query string only where the case says so.
     */
    static List<Arguments> refusedForms() {
        String form = "action=add-url&user=alice&url=" + Http.enc("http://www.example.com/added-by-a-refused-form");
        String urlencoded = "application/x-www-form-urlencoded";
        return Arrays.asList(
                Arguments.of("text/plain", false, form, "real", Map.of(), 415),
                Arguments.of("multipart/form-data; boundary=x", false, form, "real", Map.of(), 415),
                Arguments.of(null, false, form, "real", Map.of(), 415),
                Arguments.of(urlencoded, true, form, "real", Map.of(), 400),
                Arguments.of(urlencoded, false, form, "real", Map.of("Sec-Fetch-Site", "cross-site"), 403),
                Arguments.of(urlencoded, false, form, "real", Map.of("Sec-Fetch-Site", "same-site"), 403),
                Arguments.of(urlencoded, false, form, "real", Map.of("Origin", "http://evil.example"), 403),
                Arguments.of(urlencoded, false, form, "real", Map.of("Origin", "null"), 403),
                Arguments.of(urlencoded, false, form, "none", Map.of(), 403),
                Arguments.of(urlencoded, false, form, "guessed", Map.of(), 403),
                Arguments.of(urlencoded, false, form, "empty", Map.of(), 403),
                Arguments.of(urlencoded, false, form, "a prefix of the real one", Map.of(), 403),
                Arguments.of(urlencoded, false, form, "the real one and more", Map.of(), 403));
    }

    @ParameterizedTest(name = "{0}, in the query {1}, token {3}, {4} -> {5}")
    @MethodSource("refusedForms")
    void formsNotSentAsThisFrontEndsOwnAreRefused(String type, boolean inQuery, String form, String token,
            Map<String, String> headers, int status) throws Exception {
        Http admin = WebFixture.get().http("sysadmin");
        String real = admin.token("");
        Map<String, String> sent = Map.of("real", real, "guessed", "guessed", "empty", "",
                "a prefix of the real one", real.substring(0, real.length() / 2),
                "the real one and more", real + "A");
        String fields = form + (sent.containsKey(token) ? "&csrf=" + Http.enc(sent.get(token)) : "");
        Http.Page page = inQuery ? admin.postRaw("/manage?" + form, type, "csrf=" + Http.enc(real), headers)
                : admin.postRaw("/manage", type, fields, headers);
        assertEquals(status, page.status, page.toString());
        assertEquals("error", page.kind());
        assertSecurityHeaders(page);
        assertFalse(admin.get("/report?type=9&user=alice").body.contains("added-by-a-refused-form"));
    }

    @Test
    void theSameFormFromThisOriginWithItsTokenIsAnswered() throws Exception {
        Http admin = WebFixture.get().http("sysadmin");
        String token = admin.token("");
        String body = "action=remove-url&user=alice&url=" + Http.enc("http://www.example.com/not-monitored")
                + "&csrf=" + Http.enc(token);
        Http.Page page = admin.postRaw("/manage", "application/x-www-form-urlencoded; charset=UTF-8", body,
                Map.of("Origin", WebFixture.get().base, "Sec-Fetch-Site", "same-origin"));
        assertEquals(404, page.status, page.toString());  // answered: the server does not monitor it
        assertTrue(page.message().contains("URL_NOT_FOUND"), page.toString());
    }

    static List<Arguments> hosts() throws Exception {
        int port = WebFixture.get().web.port();
        return Arrays.asList(
                Arguments.of("127.0.0.1:" + port, 200),
                Arguments.of("localhost:" + port, 200),
                Arguments.of("LOCALHOST:" + port, 200),
                Arguments.of("evil.example:" + port, 421),
                Arguments.of("evil.example", 421),
                Arguments.of("127.0.0.1", 421),
                Arguments.of("127.0.0.1:" + (port == 1 ? 2 : 1), 421),
                Arguments.of("127.0.0.1.evil.example:" + port, 421));
    }

    /** DNS rebinding: a name of another site that resolves to this server is not answered. */
    @ParameterizedTest(name = "Host: {0} -> {1}")
    @MethodSource("hosts")
    void onlyTheAllowedHostNamesAreAnswered(String host, int status) throws Exception {
        String response = raw("GET /login HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
        assertTrue(response.startsWith("HTTP/1.1 " + status + " "), response);
        assertTrue(response.contains("\r\nX-Frame-Options: DENY\r\n"), response);
        if (status == 421) assertFalse(response.contains("name=\"csrf\""), response);
    }

    static String raw(String request) throws Exception {
        try (Socket s = new Socket("127.0.0.1", WebFixture.get().web.port())) {
            s.setSoTimeout(10_000);
            OutputStream out = s.getOutputStream();
            out.write(request.getBytes(StandardCharsets.ISO_8859_1));
            out.flush();
            InputStream in = s.getInputStream();
            return new String(in.readAllBytes(), StandardCharsets.UTF_8);
        }
    }

    /**
     * The container's form-login action is no way in: after a page saved a
     * request (which the action would go on to), a POST of the right
     * password to it, from another site, with another Host and no token,
     * is refused wherever and however it is asked for, with the headers.
     */
    @Test
    void theContainersFormLoginActionIsNoWayIn() throws Exception {
        WebFixture fixture = WebFixture.get();
        Http client = fixture.anonymous();
        assertEquals("login", client.get("/report?type=20").kind());
        String body = "j_username=bob&j_password=" + Http.enc(fixture.web.password("bob"));
        Map<String, String> foreign = Map.of("Sec-Fetch-Site", "cross-site", "Origin", "http://evil.example");
        for (String path : new String[] {"/j_security_check", "/j_security_check;jsessionid=0", "/report/j_security_check",
                "/J_Security_Check", "/j_security_chec%6b", WebFixture.LOCKOUT + "/j_security_check"}) {
            Http.Page page = client.postRaw(path, "application/x-www-form-urlencoded", body, foreign);
            assertEquals(403, page.status, path + ": " + page);
            assertEquals("Log in with the login form of this front end.", page.message(), path);
            assertSecurityHeaders(page);
            assertEquals(403, client.get(path).status, path);
        }
        String evil = raw("POST /j_security_check HTTP/1.1\r\nHost: evil.example\r\nContent-Type:"
                + " application/x-www-form-urlencoded\r\nContent-Length: " + body.length()
                + "\r\nConnection: close\r\n\r\n" + body);
        assertTrue(evil.startsWith("HTTP/1.1 403 "), evil);
        assertEquals("login", client.get("/report?type=20").kind(), "logged in through j_security_check");
    }

    /**
     * What Tomcat answers itself, for a request it cannot parse or map,
     * carries the headers too, and shows its status only: no report, no
     * stack trace, no server version.
     */
    @ParameterizedTest(name = "{0}")
    @MethodSource("requestsTomcatAnswers")
    void whatTomcatAnswersItselfCarriesTheHeaders(String name, String target) throws Exception {
        String response = raw("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + WebFixture.get().web.port()
                + "\r\nConnection: close\r\n\r\n");
        assertTrue(response.startsWith("HTTP/1.1 400 "), response);
        for (Map.Entry<String, String> h : HEADERS.entrySet()) {
            assertTrue(response.contains("\r\n" + h.getKey() + ": " + h.getValue() + "\r\n"), h.getKey() + ": " + response);
        }
        for (String s : new String[] {"Tomcat", "Exception", "org.apache", "Report", "Message"}) {
            assertFalse(response.contains(s), s + ": " + response);
        }
    }

    static List<Arguments> requestsTomcatAnswers() {
        return Arrays.asList(
                Arguments.of("a bad percent-encoding", "/%"),
                Arguments.of("an encoded slash", "/manage%2f"),
                Arguments.of("a request line beyond Tomcat's limit", "/?q=" + "a".repeat(9000)));
    }

    @Test
    void errorPagesCarryTheHeadersToo() throws Exception {
        Http alice = WebFixture.get().http();
        for (String path : new String[] {"/no/such/page", "/report?type=0"}) {
            Http.Page page = alice.get(path);
            assertEquals("error", page.kind(), path);
            assertSecurityHeaders(page);
        }
        Http.Page delete = alice.method("DELETE", "/report?type=6");
        assertEquals(405, delete.status);
        assertSecurityHeaders(delete);
    }
}
