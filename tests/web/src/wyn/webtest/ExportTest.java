package wyn.webtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * Every report's table as a CSV file: parsed back (RFC 4180), it holds the
 * columns and the texts of the table on the page it is linked from, and its
 * file name says which report and which span.
 */
@Order(1)
class ExportTest {
    private static final Pattern CSV_LINK = Pattern.compile("<a id=\"(csv|csv-all)\" download href=\"([^\"]*)\"");

    @ParameterizedTest(name = "{0}")
    @ValueSource(strings = {
        "/report?type=1", "/report?type=3", "/report?type=4", "/report?type=5", "/report?type=6",
        "/report?type=6&scroll=10&continue=11", "/report?type=7", "/report?type=8", "/report?type=9",
        "/report?type=12", "/report?type=13", "/report?type=15", "/report?type=16", "/report?type=17",
        "/report?type=18", "/report?type=20", "/report?type=21", "/report?type=6&scroll=10&all=1"})
    void theCsvParsedBackIsTheTableOfItsPage(String path) throws Exception {
        Http http = WebFixture.get().http();
        // A continuation index is the server's once it has issued it: the first page first.
        if (path.contains("&continue=")) assertEquals(200, http.get(path.replaceAll("&continue=\\d+", "")).status);
        Http.Page page = http.get(path);
        assertEquals(200, page.status, page.toString());
        Matcher link = CSV_LINK.matcher(page.body);
        assertTrue(link.find(), "no CSV link: " + page);
        Http.Page file = http.get(unescape(link.group(2)));
        assertEquals(200, file.status, file.toString());
        assertTrue(file.contentType.startsWith("text/csv;") && file.contentType.contains("charset=UTF-8"),
                file.contentType);
        assertTrue(file.body.endsWith("\r\n"), "the last record ends with CRLF");
        assertEquals(table(page.body), parse(file.body), path);
    }

    @Test
    void allPagesInOneFileNamedForTheReportAndItsSpan() throws Exception {
        Http http = WebFixture.get().http();
        assertEquals(200, http.get("/report?type=6&scroll=10").status);
        Http.Page page = http.get("/report?type=6&scroll=10&continue=11");
        Matcher link = CSV_LINK.matcher(page.body);
        assertTrue(link.find() && link.find() && link.group(1).equals("csv-all"), page.toString());
        Http.Page all = http.get(unescape(link.group(2)));
        assertEquals(200, all.status, all.toString());
        List<List<String>> rows = parse(all.body);
        assertEquals(25, rows.size(), "a header and the 24 hourly entries of all pages");
        assertEquals(table(http.get("/report?type=6&scroll=10&all=1").body), rows);
        String disposition = all.headers.firstValue("Content-Disposition").orElse("");
        assertTrue(disposition.matches("attachment; filename=\"response-time_\\d{4}-\\d{2}-\\d{2}_0000_to_"
                + "\\d{4}-\\d{2}-\\d{2}_0000\\.csv\""), disposition);
        // A report without a span is named for when it was fetched.
        String list = http.get("/report?type=9&format=csv").headers.firstValue("Content-Disposition").orElse("");
        assertTrue(list.matches("attachment; filename=\"monitored-urls_\\d{4}-\\d{2}-\\d{2}_\\d{4}\\.csv\""), list);
        assertEquals(400, http.get("/report?type=6&format=xls").status);
        assertEquals(404, http.get("/report?type=2&format=csv").status, "the audio report has no table");
    }

    /** A file that lacks pages is refused, not passed off as the whole report. */
    @Test
    void aReportCutShortByThePagesDeadlineIsNoFile() throws Exception {
        Http http = WebFixture.get().http("sysadmin");
        Http.Page page = http.get(WebFixture.SHORT_PAGES + "/report?type=6&all=1&format=csv&user="
                + FaultServer.SLOW_PAGES);
        assertEquals(504, page.status, page.toString());
        assertFalse(page.contentType.startsWith("text/csv"), page.contentType);
    }

    /** The entries table of a page (the header values where it has none), cells as text. */
    static List<List<String>> table(String html) {
        int at = html.indexOf("<table class=\"entries\" id=\"entries\">");
        List<List<String>> rows = new ArrayList<>();
        if (at < 0) {
            at = html.indexOf("<table class=\"fields\" id=\"fields\">");
            rows.add(List.of("Item", "Value"));
        }
        assertTrue(at >= 0, "no table");
        String table = html.substring(at, html.indexOf("</table>", at));
        Matcher row = Pattern.compile("<tr>(.*?)</tr>", Pattern.DOTALL).matcher(table);
        while (row.find()) {
            List<String> cells = new ArrayList<>();
            Matcher cell = Pattern.compile("<t[hd][^>]*>(.*?)</t[hd]>", Pattern.DOTALL).matcher(row.group(1));
            while (cell.find()) cells.add(unescape(cell.group(1).replace("<br>", "").replaceAll("<[^>]*>", "")));
            rows.add(cells);
        }
        return rows;
    }

    private static String unescape(String s) {
        return s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'")
                .replace("&amp;", "&");
    }

    /** RFC 4180: records end with CRLF; a quoted field may hold commas, CRLF and doubled quotes. */
    static List<List<String>> parse(String csv) {
        List<List<String>> records = new ArrayList<>();
        List<String> record = new ArrayList<>();
        StringBuilder field = new StringBuilder();
        int i = 0;
        while (i < csv.length()) {
            char c = csv.charAt(i);
            if (c == '"' && field.length() == 0) {
                int end = i + 1;
                while (true) {
                    int q = csv.indexOf('"', end);
                    if (q < 0) throw new AssertionError("unterminated quote at " + i);
                    if (q + 1 < csv.length() && csv.charAt(q + 1) == '"') {
                        field.append(csv, end, q + 1);
                        end = q + 2;
                    } else {
                        field.append(csv, end, q);
                        i = q + 1;
                        break;
                    }
                }
                char next = i < csv.length() ? csv.charAt(i) : '\r';
                if (next != ',' && next != '\r') throw new AssertionError("text after a closing quote at " + i);
                continue;
            }
            if (c == ',') {
                record.add(field.toString());
                field.setLength(0);
                i++;
            } else if (c == '\r') {
                if (i + 1 >= csv.length() || csv.charAt(i + 1) != '\n') throw new AssertionError("CR without LF at " + i);
                record.add(field.toString());
                field.setLength(0);
                records.add(record);
                record = new ArrayList<>();
                i += 2;
            } else if (c == '\n' || c == '"') {
                throw new AssertionError("a bare " + (c == '\n' ? "LF" : "quote") + " at " + i);
            } else {
                field.append(c);
                i++;
            }
        }
        if (!record.isEmpty() || field.length() > 0) throw new AssertionError("the last record has no CRLF");
        return records;
    }
}
