package wyn.webtest;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.Arrays;
import java.util.Base64;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Headless Chromium driven through chromedriver (Debian's chromium-driver)
 * over the W3C WebDriver protocol on loopback: a page is loaded, links are
 * clicked and forms filled in as a user would.
 */
final class WebDriver implements AutoCloseable {
    private static final String ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

    private final Process driver;
    private final HttpClient http = HttpClient.newBuilder().version(HttpClient.Version.HTTP_1_1)
            .connectTimeout(Duration.ofSeconds(10)).build();
    private final String base;
    private final String session;

    WebDriver(Path profile) throws Exception {
        driver = new ProcessBuilder("chromedriver", "--port=0").redirectErrorStream(true).start();
        int port;
        try {
            port = driverPort();
        } catch (Exception e) {
            driver.destroyForcibly();
            throw e;
        }
        base = "http://127.0.0.1:" + port;
        Map<String, Object> options = new LinkedHashMap<>();
        options.put("binary", "/usr/bin/chromium");
        // No background traffic: this machine's network is closed, and the test needs none.
        options.put("args", Arrays.asList("--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-dev-shm-usage", "--window-size=1280,1000", "--user-data-dir=" + profile));
        Map<String, Object> always = new LinkedHashMap<>();
        always.put("browserName", "chrome");
        always.put("goog:chromeOptions", options);
        Map<String, Object> session;
        try {
            session = call("POST", "/session", Collections.singletonMap("capabilities",
                    Collections.singletonMap("alwaysMatch", always)));
        } catch (Exception e) {
            driver.destroyForcibly();
            throw e;
        }
        this.session = (String) ((Map<?, ?>) session.get("value")).get("sessionId");
    }

    /** chromedriver says on which port it listens: "... started successfully on port N." */
    private int driverPort() throws Exception {
        BufferedReader out = new BufferedReader(new InputStreamReader(driver.getInputStream(), StandardCharsets.UTF_8));
        CompletableFuture<Integer> port = CompletableFuture.supplyAsync(() -> {
            Pattern p = Pattern.compile("started successfully on port (\\d+)");
            try {
                for (String line; (line = out.readLine()) != null; ) {
                    Matcher m = p.matcher(line);
                    if (m.find()) return Integer.parseInt(m.group(1));
                }
            } catch (IOException e) {
                // ends below
            }
            return -1;
        });
        int n = port.get(30, TimeUnit.SECONDS);
        if (n <= 0) throw new IOException("chromedriver did not start");
        // Its further output is drained so that it never blocks on a full pipe.
        Thread drain = new Thread(() -> {
            try {
                while (out.readLine() != null) { }
            } catch (IOException e) {
                // it ended
            }
        }, "chromedriver-output");
        drain.setDaemon(true);
        drain.start();
        return n;
    }

    @SuppressWarnings("unchecked")
    private Map<String, Object> call(String method, String path, Object body) throws Exception {
        HttpRequest.Builder r = HttpRequest.newBuilder(URI.create(base + path)).timeout(Duration.ofSeconds(60));
        if (body == null) {
            r.method(method, HttpRequest.BodyPublishers.noBody());
        } else {
            r.header("Content-Type", "application/json; charset=utf-8")
                    .method(method, HttpRequest.BodyPublishers.ofString(Json.write(body), StandardCharsets.UTF_8));
        }
        HttpResponse<String> response = http.send(r.build(), HttpResponse.BodyHandlers.ofString(StandardCharsets.UTF_8));
        Map<String, Object> json = (Map<String, Object>) Json.parse(response.body());
        if (response.statusCode() != 200) {
            throw new IOException("WebDriver " + method + " " + path + ": HTTP " + response.statusCode() + " "
                    + response.body());
        }
        return json;
    }

    private Object value(String method, String path, Object body) throws Exception {
        return call(method, "/session/" + session + path, body).get("value");
    }

    void open(String url) throws Exception {
        value("POST", "/url", Collections.singletonMap("url", url));
    }

    String currentUrl() throws Exception {
        return (String) value("GET", "/url", null);
    }

    /** Runs a script in the page and returns its result. */
    Object script(String script, Object... args) throws Exception {
        Map<String, Object> body = new LinkedHashMap<>();
        body.put("script", script);
        body.put("args", Arrays.asList(args));
        return value("POST", "/execute/sync", body);
    }

    /** The element a CSS selector finds first; fails when there is none. */
    String find(String css) throws Exception {
        Map<String, Object> body = new LinkedHashMap<>();
        body.put("using", "css selector");
        body.put("value", css);
        return (String) ((Map<?, ?>) value("POST", "/element", body)).get(ELEMENT);
    }

    @SuppressWarnings("unchecked")
    List<String> findAll(String css) throws Exception {
        Map<String, Object> body = new LinkedHashMap<>();
        body.put("using", "css selector");
        body.put("value", css);
        List<String> ids = new java.util.ArrayList<>();
        for (Object o : (List<Object>) value("POST", "/elements", body)) ids.add((String) ((Map<?, ?>) o).get(ELEMENT));
        return ids;
    }

    /** A DOM property: for a link's href, the absolute address. */
    String property(String element, String name) throws Exception {
        return (String) value("GET", "/element/" + element + "/property/" + name, null);
    }

    String text(String element) throws Exception {
        return (String) value("GET", "/element/" + element + "/text", null);
    }

    void click(String element) throws Exception {
        value("POST", "/element/" + element + "/click", Collections.emptyMap());
    }

    /** Empties a form field and types into it. */
    void type(String element, String text) throws Exception {
        value("POST", "/element/" + element + "/clear", Collections.emptyMap());
        value("POST", "/element/" + element + "/value", Collections.singletonMap("text", text));
    }

    void screenshot(Path png) throws Exception {
        Files.write(png, Base64.getDecoder().decode((String) value("GET", "/screenshot", null)));
    }

    @Override
    public void close() {
        try {
            call("DELETE", "/session/" + session, null);
        } catch (Exception e) {
            // the driver is stopped below in any case
        }
        driver.descendants().forEach(ProcessHandle::destroyForcibly);
        driver.destroyForcibly();
        try {
            driver.waitFor(10, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
