package wyn.webtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.MethodOrderer;
import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestMethodOrder;

/**
 * The front end in headless Chromium: the index and every report page as
 * rendered, a "next page" link followed, the add-URL form filled in and
 * sent, markup from the server left inert, and a screenshot for docs/deploying.md.
 */
@Order(3)
@TestMethodOrder(MethodOrderer.OrderAnnotation.class)
class BrowserTest {
    private static WebDriver browser;
    private static String base;

    @BeforeAll
    static void start() throws Exception {
        base = WebFixture.get().base;
        Path profile = Files.createTempDirectory("wyn-chromium-profile");
        browser = new WebDriver(profile);
    }

    @AfterAll
    static void stop() {
        if (browser != null) browser.close();
    }

    /** The rendered text of the first element a selector finds. */
    private static String text(String css) throws Exception {
        return (String) browser.script("var e = document.querySelector(arguments[0]);"
                + " return e === null ? null : e.textContent;", css);
    }

    /** Logs in with the login form, as the user of a sample account; the browser stays on the page asked for. */
    private static void login(String path, String user) throws Exception {
        browser.open(base + path);
        Object before = browser.script("var e = document.getElementById('who'); return e === null ? null : e.textContent;");
        if (before != null && !((String) before).startsWith(user + " ")) {
            logout();
            browser.open(base + path);
        }
        if ("login".equals(browser.script("return document.body.dataset.page;"))) {
            browser.type(browser.find("input[name=username]"), user);
            browser.type(browser.find("input[name=password]"), WebFixture.get().web.password(user));
            browser.click(browser.find("#login"));
        }
        // The login answers with a redirect to the page asked for: wait for that page.
        Object who = null;
        for (int i = 0; i < 100 && who == null; i++) {
            who = browser.script("var e = document.getElementById('who'); return e === null ? null : e.textContent;");
            if (who == null) Thread.sleep(50);
        }
        assertEquals(user + " ", who == null ? null : ((String) who).substring(0, user.length() + 1));
    }

    private static void logout() throws Exception {
        browser.click(browser.find("#logout"));
        for (int i = 0; i < 100 && !"login".equals(page()); i++) Thread.sleep(50);
        assertEquals("login", page());
    }

    private static String page() throws Exception {
        return (String) browser.script("return document.body.dataset.page;");
    }

    @Test
    @Order(0)
    void theLoginPageWorksWithoutScriptAndGoesOnToThePageAskedFor() throws Exception {
        browser.open(base + "/report?type=20");
        assertEquals("login", page());
        screenshot("login.png");
        // a wrong password: the form again, with a message
        browser.type(browser.find("input[name=username]"), "bob");
        browser.type(browser.find("input[name=password]"), "not-the-password");
        browser.click(browser.find("#login"));
        assertEquals("login", page());
        assertEquals("Wrong user name or password.", text("#message"));
        login("/report?type=20", "bob");
        assertEquals("report-20", page());
        assertTrue(browser.currentUrl().endsWith("/report?type=20"), browser.currentUrl());
        // a viewer has no way into the administration pages
        assertEquals(0L, ((Number) browser.script("return document.querySelectorAll('a[href$=\"/manage\"]').length;"))
                .longValue());
        browser.open(base + "/manage");
        assertEquals("error", page());
        assertTrue(text("#message").contains("for administrators"), text("#message"));
        browser.open(base + "/report?type=9&user=alice");
        assertEquals("error", page());
        logout();
    }

    @Test
    @Order(1)
    void indexAndEveryReportPage() throws Exception {
        login("/", "alice");
        assertEquals("index", browser.script("return document.body.dataset.page;"));
        List<String> hrefs = new ArrayList<>();
        for (String link : browser.findAll("a.report")) hrefs.add(browser.property(link, "href"));
        assertEquals(PagesTest.EXPECTED.size(), hrefs.size(), hrefs.toString());
        for (String href : hrefs) {
            browser.open(href);
            int type = Integer.parseInt(href.substring(href.indexOf("type=") + 5));
            assertEquals("report-" + type, browser.script("return document.body.dataset.page;"), href);
            String rendered = (String) browser.script("return document.querySelector('main').innerHTML;");
            assertTrue(rendered.contains(PagesTest.EXPECTED.get(type)),
                    "type " + type + " as rendered lacks " + PagesTest.EXPECTED.get(type));
        }
        // A value as the reader sees it, and a display URL's breaks as line breaks.
        browser.open(base + "/report?type=8");
        assertTrue(text("#entries").contains("S\u00e3o Paulo, BR"));
        browser.open(base + "/report?type=1");
        Object breaks = browser.script("return document.querySelectorAll('#entries td br').length;");
        assertTrue(((Number) breaks).intValue() >= 4, "display URL breaks: " + breaks);
    }

    @Test
    @Order(2)
    void followNextPageLinks() throws Exception {
        browser.open(base + "/report?type=4&scroll=5");
        assertEquals("Entries 1-5 of 12.", text("#result"));
        String first = text("#entries tr:nth-child(2) td");
        browser.click(browser.find("#next"));
        assertTrue(browser.currentUrl().contains("continue=6"), browser.currentUrl());
        assertEquals("report-4", browser.script("return document.body.dataset.page;"));
        assertEquals("Entries 6-10 of 12.", text("#result"));
        assertFalse(first.equals(text("#entries tr:nth-child(2) td")), "the second page repeats the first");
        browser.click(browser.find("#next"));
        assertEquals("Entries 11-12 of 12.", text("#result"));
        assertEquals(0L, ((Number) browser.script("return document.querySelectorAll('#next').length;")).longValue());
    }

    @Test
    @Order(3)
    void addAUrlWithTheForm() throws Exception {
        String url = "http://www.example.com/added-in-the-browser";
        logout();
        login("/manage", "sysadmin");
        String form = "#add-url ";
        browser.type(browser.find(form + "input[name=user]"), "alice");
        browser.type(browser.find(form + "input[name=url]"), url);
        browser.click(browser.find(form + "button[type=submit]"));
        // The form's answer may come after the click returns: wait for it.
        for (int i = 0; i < 100 && !"manage-result".equals(page()); i++) Thread.sleep(50);
        assertEquals("manage-result", page());
        assertEquals("\"" + url + "\" was added to the URLs monitored for \"alice\".", text("#message"));
        browser.open(base + "/report?type=9&user=alice");
        assertTrue(text("#entries").contains(url), text("#entries"));
    }

    /**
     * A page of another origin (a server of the test's own on another port
     * of 127.0.0.1: the same site, so the browser sends the session cookie)
     * posts the add-URL form, as the review did: the front end refuses it
     * and the URL is not added.
     */
    @Test
    @Order(4)
    void aFormFromAnotherOriginIsRefused() throws Exception {
        String url = "http://www.example.com/added-by-another-site";
        String attack = "<!DOCTYPE html><html><body><form id=\"f\" method=\"post\" action=\"" + base + "/manage\">"
                + "<input name=\"action\" value=\"add-url\"><input name=\"user\" value=\"alice\">"
                + "<input name=\"url\" value=\"" + url + "\"><input name=\"csrf\" value=\"guessed\"></form>"
                + "<script>document.getElementById('f').submit();</script></body></html>";
        com.sun.net.httpserver.HttpServer other = com.sun.net.httpserver.HttpServer.create(
                new java.net.InetSocketAddress(java.net.InetAddress.getByName("127.0.0.1"), 0), 0);
        other.createContext("/", exchange -> {
            byte[] b = attack.getBytes(java.nio.charset.StandardCharsets.UTF_8);
            exchange.getResponseHeaders().set("Content-Type", "text/html; charset=utf-8");
            exchange.sendResponseHeaders(200, b.length);
            exchange.getResponseBody().write(b);
            exchange.close();
        });
        other.start();
        try {
            browser.open("http://127.0.0.1:" + other.getAddress().getPort() + "/");
            for (int i = 0; i < 100 && !browser.currentUrl().startsWith(base); i++) Thread.sleep(50);
            assertTrue(browser.currentUrl().startsWith(base + "/manage"), browser.currentUrl());
            assertEquals("error", page());
            assertEquals("This form was sent from another site (same-site).", text("#message"));
        } finally {
            other.stop(0);
        }
        browser.open(base + "/report?type=9&user=alice");
        assertFalse(text("#entries").contains(url), text("#entries"));
    }

    @Test
    @Order(5)
    void markupFromTheServerStaysText() throws Exception {
        login(WebFixture.FAULTY + "/report?type=6&user=" + FaultServer.SCRIPT_IN_TEXTS, "sysadmin");
        assertEquals(0L, ((Number) browser.script("return document.querySelectorAll('script').length;")).longValue());
        assertFalse("pwned".equals(browser.script("return document.title;")));
        assertTrue(text("#fields").contains("Frankfurt" + FaultServer.SCRIPT), text("#fields"));
        browser.open(base + WebFixture.FAULTY + "/report?type=1");
        assertEquals(0L, ((Number) browser.script("return document.querySelectorAll('script, b').length;")).longValue());
        assertTrue(text("#entries").contains("<script>"), text("#entries"));
    }

    private static Path screenshot(String name) throws Exception {
        Path png = Paths.get(System.getProperty("wyn.screenshots", ".")).resolve(name);
        browser.screenshot(png);
        return png;
    }

    /**
     * Every page type as rendered, with a screenshot of each: the charts of
     * the reports with a time series have one point per entry in each of
     * their series, with axes, units and the time zone.
     */
    @Test
    @Order(6)
    void everyPageTypeAndEveryChart() throws Exception {
        login("/", "alice");
        screenshot("index.png");
        for (int type : PagesTest.EXPECTED.keySet()) {
            browser.open(base + "/report?type=" + type + "&all=1");
            assertEquals("report-" + type, page(), "type " + type);
            screenshot("report-" + type + ".png");
            long charts = ((Number) browser.script("return document.querySelectorAll('figure.chart svg').length;"))
                    .longValue();
            assertEquals(PagesTest.CHARTS.containsKey(type) ? 1L : 0L, charts, "charts of type " + type);
            if (charts == 0) continue;
            long rows = ((Number) browser.script("return document.querySelectorAll('#entries tr').length - 1;"))
                    .longValue();
            assertTrue(rows > 0, "type " + type);
            @SuppressWarnings("unchecked")
            List<Object> points = (List<Object>) browser.script("return Array.from("
                    + "document.querySelectorAll('#chart g.series')).map(g => g.querySelectorAll('.point').length);");
            assertEquals(PagesTest.CHARTS.get(type).intValue(), points.size(), "series of type " + type);
            for (Object n : points) assertEquals(rows, ((Number) n).longValue(), "points of type " + type);
            String svg = text("#chart svg");
            assertTrue(svg.contains("Time (UTC"), "no time zone on type " + type + ": " + svg);
            // the chart is drawn: it has a size on the page
            assertTrue(((Number) browser.script("return document.querySelector('#chart svg').getBoundingClientRect()"
                    + ".height;")).doubleValue() > 200, "type " + type);
        }
        browser.open(base + "/report?type=12");
        screenshot("alerts.png");
        assertTrue(text("#codes").contains("503 Service Unavailable"), text("#codes"));
        browser.open(base + "/no/such/page");
        screenshot("error.png");
        logout();
        login("/manage", "sysadmin");
        screenshot("manage.png");
        browser.open(base + "/trace");
        screenshot("trace.png");
        logout();
    }

    /** The status page as its reader sees it: a tile per URL, coloured by its state, each with its sparkline. */
    @Test
    @Order(8)
    void statusPage() throws Exception {
        login("/report?type=9", "alice");
        long urls = ((Number) browser.script("return document.querySelectorAll('#entries tr').length - 1;")).longValue();
        browser.open(base + "/status");
        assertEquals("status", page());
        screenshot("status.png");
        assertEquals(urls, ((Number) browser.script("return document.querySelectorAll('section.tile').length;"))
                .longValue());
        @SuppressWarnings("unchecked")
        List<Object> edges = (List<Object>) browser.script("return Array.from(document.querySelectorAll('section.tile'))"
                + ".map(t => t.dataset.state + ' ' + getComputedStyle(t).borderLeftColor"
                + " + ' ' + t.querySelector('svg.sparkline').getBoundingClientRect().width);");
        for (Object e : edges) {
            String[] p = ((String) e).split(" ", 2);
            String expected = p[0].equals("ok") ? "rgb(46, 125, 50)" : p[0].equals("warn") ? "rgb(199, 119, 0)"
                    : "rgb(198, 40, 40)";
            assertTrue(p[1].startsWith(expected + " "), e.toString());
            assertTrue(Double.parseDouble(p[1].substring(expected.length() + 1)) > 100, "sparkline drawn: " + e);
        }
    }

    @Test
    @Order(7)
    void screenshotOfAReportPage() throws Exception {
        login("/", "alice");
        browser.open(base + "/report?type=6&scroll=24");
        Path png = screenshot("report-response-time.png");
        byte[] bytes = Files.readAllBytes(png);
        assertTrue(bytes.length > 10_000 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G', png.toString());
    }
}
