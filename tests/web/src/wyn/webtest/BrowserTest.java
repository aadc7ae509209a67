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
 * sent, markup from the server left inert, and a screenshot for the README.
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

    @Test
    @Order(1)
    void indexAndEveryReportPage() throws Exception {
        browser.open(base + "/");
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
        assertTrue(text("#result").startsWith("5 entries"));
        String first = text("#entries tr:nth-child(2) td");
        browser.click(browser.find("#next"));
        assertTrue(browser.currentUrl().contains("continue=6"), browser.currentUrl());
        assertEquals("report-4", browser.script("return document.body.dataset.page;"));
        assertTrue(text("#result").startsWith("5 entries"), text("#result"));
        assertFalse(first.equals(text("#entries tr:nth-child(2) td")), "the second page repeats the first");
        browser.click(browser.find("#next"));
        assertTrue(text("#result").startsWith("2 entries"), text("#result"));
        assertEquals(0L, ((Number) browser.script("return document.querySelectorAll('#next').length;")).longValue());
    }

    @Test
    @Order(3)
    void addAUrlWithTheForm() throws Exception {
        String url = "http://www.example.com/added-in-the-browser";
        browser.open(base + "/manage");
        String form = "#add-url ";
        browser.type(browser.find(form + "input[name=user]"), "alice");
        browser.type(browser.find(form + "input[name=url]"), url);
        browser.click(browser.find(form + "button[type=submit]"));
        assertEquals("manage-result", browser.script("return document.body.dataset.page;"));
        assertEquals("\"" + url + "\" was added to the URLs monitored for \"alice\".", text("#message"));
        browser.open(base + "/report?type=9&user=alice");
        assertTrue(text("#entries").contains(url), text("#entries"));
    }

    @Test
    @Order(4)
    void markupFromTheServerStaysText() throws Exception {
        browser.open(base + WebFixture.FAULTY + "/report?type=6&user=" + FaultServer.SCRIPT_IN_TEXTS);
        assertEquals(0L, ((Number) browser.script("return document.querySelectorAll('script').length;")).longValue());
        assertFalse("pwned".equals(browser.script("return document.title;")));
        assertTrue(text("#fields").contains("Frankfurt" + FaultServer.SCRIPT), text("#fields"));
        browser.open(base + WebFixture.FAULTY + "/report?type=1");
        assertEquals(0L, ((Number) browser.script("return document.querySelectorAll('script, b').length;")).longValue());
        assertTrue(text("#entries").contains("<script>"), text("#entries"));
    }

    @Test
    @Order(5)
    void screenshotOfAReportPage() throws Exception {
        browser.open(base + "/report?type=6");
        Path png = Paths.get(System.getProperty("wyn.screenshots", ".")).resolve("report-response-time.png");
        browser.screenshot(png);
        byte[] bytes = Files.readAllBytes(png);
        assertTrue(bytes.length > 10_000 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G', png.toString());
    }
}
