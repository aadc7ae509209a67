package wyn.webtest;

import java.io.IOException;
import java.net.CookieManager;
import java.net.CookiePolicy;
import java.net.URI;
import java.net.URLEncoder;
import java.net.http.HttpClient;
import java.net.http.HttpHeaders;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.StringJoiner;
import java.util.concurrent.ConcurrentHashMap;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * A plain HTTP/1.1 client of the front end on loopback, with a browser's
 * cookie jar. Given a user, it logs in as a browser does whenever the front
 * end answers with its login page, and puts the session's form token into
 * every form it posts.
 */
final class Http {
    private static final Pattern TOKEN = Pattern.compile("name=\"csrf\" value=\"([^\"]*)\"");
    private static final Pattern NEXT = Pattern.compile("name=\"next\" value=\"([^\"]*)\"");
    private static final Pattern LOGIN_ACTION = Pattern.compile("<form class=\"login\" method=\"post\" action=\"([^\"]*)\"");

    /** One answer: status and page. */
    static final class Page {
        final int status;
        final String body;
        final String contentType;
        /** The Retry-After header, or null. */
        final String retryAfter;
        final HttpHeaders headers;

        Page(int status, String body, HttpHeaders headers) {
            this.status = status;
            this.body = body;
            this.headers = headers;
            this.contentType = headers.firstValue("Content-Type").orElse("");
            this.retryAfter = headers.firstValue("Retry-After").orElse(null);
        }

        /** The page kind the front end writes into the body element, or null for a page not of ours. */
        String kind() {
            int at = body.indexOf("<body data-page=\"");
            if (at < 0) return null;
            int from = at + "<body data-page=\"".length();
            return body.substring(from, body.indexOf('"', from));
        }

        /** The text of the front end's message paragraph, or null. */
        String message() {
            int at = body.indexOf("id=\"message\">");
            if (at < 0) return null;
            int from = at + "id=\"message\">".length();
            return body.substring(from, body.indexOf("</p>", from));
        }

        /** The first form token in the page, or null. */
        String token() {
            Matcher m = TOKEN.matcher(body);
            return m.find() ? m.group(1) : null;
        }

        @Override
        public String toString() {
            return "HTTP " + status + " " + (body.length() > 600 ? body.substring(0, 600) + "..." : body);
        }
    }

    private final HttpClient client;
    private final String base;
    private final String user;
    private final String password;
    /** The form token of each web application's session, by context path. */
    private final Map<String, String> tokens = new ConcurrentHashMap<>();

    /** A client that logs in as nobody. */
    Http(String base) {
        this(base, null, null);
    }

    Http(String base, String user, String password) {
        this.base = base;
        this.user = user;
        this.password = password;
        this.client = HttpClient.newBuilder().version(HttpClient.Version.HTTP_1_1)
                .cookieHandler(new CookieManager(null, CookiePolicy.ACCEPT_ALL))
                .connectTimeout(Duration.ofSeconds(5)).followRedirects(HttpClient.Redirect.NEVER).build();
    }

    Page get(String path) throws IOException, InterruptedException {
        Page page = send(HttpRequest.newBuilder(URI.create(base + path)).GET());
        if (isLogin(page) && login(page)) {
            page = send(HttpRequest.newBuilder(URI.create(base + path)).GET());
        }
        return page;
    }

    /** A form, with the session's token (logging in first when there is no session yet). */
    Page post(String path, Map<String, String> form) throws IOException, InterruptedException {
        String context = context(path);
        Map<String, String> fields = new LinkedHashMap<>(form);
        if (!fields.containsKey("csrf")) {
            String token = tokens.get(context);
            if (token == null) token = token(context);
            if (token != null) fields.put("csrf", token);
        }
        return postRaw(path, "application/x-www-form-urlencoded", form(fields), Map.of());
    }

    /** A POST as it stands: no token added, no login. */
    Page postRaw(String path, String contentType, String body, Map<String, String> headers)
            throws IOException, InterruptedException {
        HttpRequest.Builder r = HttpRequest.newBuilder(URI.create(base + path))
                .POST(HttpRequest.BodyPublishers.ofString(body));
        if (contentType != null) r.header("Content-Type", contentType);
        headers.forEach(r::header);
        return send(r);
    }

    /** A GET with headers of the caller's, for instance another Host. */
    Page get(String path, Map<String, String> headers) throws IOException, InterruptedException {
        HttpRequest.Builder r = HttpRequest.newBuilder(URI.create(base + path)).GET();
        headers.forEach(r::header);
        return send(r);
    }

    /**
     * A GET whose client goes away after {@code after}, as a browser whose
     * user left: it closes the connection without reading the page; no
     * login. Whether the page had begun by then.
     */
    boolean getAndLeave(String path, Duration after) throws IOException, InterruptedException {
        java.util.concurrent.CompletableFuture<HttpResponse<java.io.InputStream>> r = client.sendAsync(
                HttpRequest.newBuilder(URI.create(base + path)).GET().build(), HttpResponse.BodyHandlers.ofInputStream());
        Thread.sleep(after.toMillis());
        if (r.isDone() && !r.isCompletedExceptionally()) {
            r.join().body().close();
            return true;
        }
        r.cancel(true);
        return false;
    }

    Page method(String method, String path) throws IOException, InterruptedException {
        Page page = send(HttpRequest.newBuilder(URI.create(base + path))
                .method(method, HttpRequest.BodyPublishers.noBody()));
        if (isLogin(page) && login(page)) {
            page = send(HttpRequest.newBuilder(URI.create(base + path))
                    .method(method, HttpRequest.BodyPublishers.noBody()));
        }
        return page;
    }

    /** The session's form token of a web application, logging in when needed; null without a login. */
    String token(String context) throws IOException, InterruptedException {
        Page index = get(context + "/");
        String token = index.token();
        if (token != null && !isLogin(index)) tokens.put(context, token);
        return token;
    }

    private static boolean isLogin(Page page) {
        return "login".equals(page.kind());
    }

    /** Logs in with the login page's form; whether it took. */
    boolean login(Page loginPage) throws IOException, InterruptedException {
        Matcher action = LOGIN_ACTION.matcher(loginPage.body);
        if (user == null || !action.find()) return false;
        String login = action.group(1).replace("&amp;", "&");
        Matcher next = NEXT.matcher(loginPage.body);
        Map<String, String> form = new LinkedHashMap<>();
        form.put("csrf", loginPage.token());
        form.put("next", next.find() ? next.group(1).replace("&amp;", "&") : "/");
        form.put("username", user);
        form.put("password", password);
        Page done = postRaw(login, "application/x-www-form-urlencoded", form(form), Map.of());
        tokens.remove(login.substring(0, login.length() - "/login".length()));
        return done.status == 303;
    }

    /** The context path of a path of the front end: "/faulty" of "/faulty/report?type=6". */
    static String context(String path) {
        int q = path.indexOf('?');
        String p = q < 0 ? path : path.substring(0, q);
        return p.substring(0, Math.max(0, p.lastIndexOf('/')));
    }

    private Page send(HttpRequest.Builder request) throws IOException, InterruptedException {
        HttpResponse<String> r = client.send(request.timeout(Duration.ofSeconds(30)).build(),
                HttpResponse.BodyHandlers.ofString(StandardCharsets.UTF_8));
        return new Page(r.statusCode(), r.body(), r.headers());
    }

    static String form(Map<String, String> fields) {
        StringJoiner j = new StringJoiner("&");
        for (Map.Entry<String, String> f : fields.entrySet()) {
            j.add(enc(f.getKey()) + "=" + enc(f.getValue()));
        }
        return j.toString();
    }

    static String enc(String s) {
        return URLEncoder.encode(s, StandardCharsets.UTF_8);
    }
}
