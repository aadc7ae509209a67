package wyn.webtest;

import java.io.IOException;
import java.net.URI;
import java.net.URLEncoder;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.util.Map;
import java.util.StringJoiner;

/** A plain HTTP/1.1 client of the front end on loopback. */
final class Http {
    /** One answer: status and page. */
    static final class Page {
        final int status;
        final String body;
        final String contentType;
        /** The Retry-After header, or null. */
        final String retryAfter;

        Page(int status, String body, String contentType, String retryAfter) {
            this.status = status;
            this.body = body;
            this.contentType = contentType;
            this.retryAfter = retryAfter;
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

        @Override
        public String toString() {
            return "HTTP " + status + " " + (body.length() > 600 ? body.substring(0, 600) + "..." : body);
        }
    }

    private final HttpClient client = HttpClient.newBuilder().version(HttpClient.Version.HTTP_1_1)
            .connectTimeout(Duration.ofSeconds(5)).followRedirects(HttpClient.Redirect.NEVER).build();
    private final String base;

    Http(String base) {
        this.base = base;
    }

    Page get(String path) throws IOException, InterruptedException {
        return send(HttpRequest.newBuilder(URI.create(base + path)).GET());
    }

    Page post(String path, Map<String, String> form) throws IOException, InterruptedException {
        return send(HttpRequest.newBuilder(URI.create(base + path))
                .header("Content-Type", "application/x-www-form-urlencoded")
                .POST(HttpRequest.BodyPublishers.ofString(form(form))));
    }

    Page method(String method, String path) throws IOException, InterruptedException {
        return send(HttpRequest.newBuilder(URI.create(base + path))
                .method(method, HttpRequest.BodyPublishers.noBody()));
    }

    private Page send(HttpRequest.Builder request) throws IOException, InterruptedException {
        HttpResponse<String> r = client.send(request.timeout(Duration.ofSeconds(30)).build(),
                HttpResponse.BodyHandlers.ofString(StandardCharsets.UTF_8));
        return new Page(r.statusCode(), r.body(), r.headers().firstValue("Content-Type").orElse(""),
                r.headers().firstValue("Retry-After").orElse(null));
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
