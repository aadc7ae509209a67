package wyn.web;

import java.io.IOException;
import java.io.PrintWriter;
import java.time.ZonedDateTime;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

import jakarta.servlet.http.HttpServletResponse;

import wyn.table.HtmlText;
import wyn.table.TableReport;
import wyn.table.TableReport.Cell;

/**
 * A report as a CSV file (RFC 4180): the columns and the texts of its table
 * on the page, values with their units as shown there; a report without
 * entries as its header values, two columns. Records end with CRLF; a field
 * that holds a comma, a quote or a line break is quoted, its quotes doubled.
 * The file name says which report and which span it holds.
 */
final class Csv {
    private static final DateTimeFormatter NOW = DateTimeFormatter.ofPattern("yyyy-MM-dd_HHmm");

    private Csv() {}

    /**
     * The table's columns and rows as the page shows them; a report without
     * entries as "Item", "Value" and its header values.
     *
     * @param alerts the columns of an alert report, whose rows the page shows
     *     newest first with their state; null for any other report
     */
    static String of(TableReport table, Alerts.Columns alerts) {
        StringBuilder csv = new StringBuilder(256 + 64 * table.rows().size());
        if (table.columns().isEmpty()) {
            record(csv, List.of("Item", "Value"));
            for (String[] f : table.fields()) record(csv, List.of(f[0], text(f[1])));
            return csv.toString();
        }
        List<String> columns = new ArrayList<>(table.columns());
        if (alerts != null) columns.add("State");
        record(csv, columns);
        for (List<Cell> row : alerts == null ? table.rows() : Alerts.newestFirst(alerts, table.rows())) {
            List<String> fields = new ArrayList<>(row.size() + 1);
            for (Cell cell : row) {
                // A display URL's line breaks are the page's layout, not the URL's.
                String shown = cell.kind == TableReport.Kind.DISPLAY_URL ? cell.text.replace(HtmlText.BREAK, "")
                        : cell.text;
                fields.add(cell.kind == TableReport.Kind.NUMBER || cell.kind == TableReport.Kind.STATUS
                        ? shown : text(shown));
            }
            if (alerts != null) fields.add(Alerts.open(alerts, row) ? "open" : "resolved");
            record(csv, fields);
        }
        return csv.toString();
    }

    /**
     * A text of the server's as a spreadsheet reads it: one that would start
     * a formula ('=', '+', '-', '@', or a tab or carriage return before
     * one) gets a leading apostrophe, so that it stays text.
     */
    static String text(String s) {
        if (s.isEmpty()) return s;
        char c = s.charAt(0);
        return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r' ? "'" + s : s;
    }

    private static void record(StringBuilder csv, List<String> fields) {
        for (int i = 0; i < fields.size(); i++) {
            if (i > 0) csv.append(',');
            field(csv, fields.get(i));
        }
        csv.append("\r\n");
    }

    private static void field(StringBuilder csv, String s) {
        boolean quote = false;
        for (int i = 0; i < s.length() && !quote; i++) {
            char c = s.charAt(i);
            quote = c == ',' || c == '"' || c == '\r' || c == '\n';
        }
        if (!quote) {
            csv.append(s);
            return;
        }
        csv.append('"').append(s.replace("\"", "\"\"")).append('"');
    }

    /**
     * "response-time_2026-12-17_0000_to_2026-12-18_0000.csv": the report's
     * title and the span of its header; a report without a span is named
     * with the time it was fetched (the monitoring server's zone).
     */
    static String fileName(String title, TableReport table, ZonedDateTime fetched) {
        String span = null;
        for (String[] f : table.fields()) if ("Span".equals(f[0])) span = f[1];
        String when;
        if (span != null) {
            when = span.trim().replaceAll(":\\d{2}(?= to |$)", "").replace(" to ", "_to_");
        } else {
            when = fetched.format(NOW);
        }
        return safe(title.toLowerCase(Locale.ROOT).replace(' ', '-')) + "_" + safe(when) + ".csv";
    }

    /** Letters, digits, '.', '_' and '-' only; a run of anything else becomes one '-' or '_'. */
    private static String safe(String s) {
        String t = s.replace(' ', '_').replace(":", "");
        t = t.replaceAll("[^A-Za-z0-9._-]+", "-").replaceAll("-{2,}", "-");
        t = t.replaceAll("^[-_.]+|[-_.]+$", "");
        return t.isEmpty() ? "report" : t;
    }

    /** Sends the file: text/csv in UTF-8, to be saved under its name. */
    static void send(HttpServletResponse response, String title, TableReport table, Alerts.Columns alerts,
            ZonedDateTime fetched) throws IOException {
        response.setStatus(200);
        SecurityFilter.headers(response);
        response.setContentType("text/csv;charset=UTF-8;header=present");
        response.setHeader("Content-Disposition", "attachment; filename=\"" + fileName(title, table, fetched) + "\"");
        PrintWriter out = response.getWriter();
        out.print(of(table, alerts));
        out.flush();
    }
}
