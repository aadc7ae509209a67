package wyn.web;

import java.io.IOException;
import java.io.PrintWriter;
import java.time.Instant;
import java.util.List;
import java.util.Locale;

import jakarta.servlet.http.HttpServletResponse;

import wyn.table.TableReport;

/**
 * A report's chart as an SVG file ({@code download=svg}): the chart of the
 * whole span, as the page draws it, named after the report and the days it
 * covers: "response-time-2026-11-20.svg", "serviceability-2026-10-21-to-2026-11-20.svg".
 */
final class ChartFile {
    private ChartFile() {}

    static void send(HttpServletResponse response, Page<?> page, TableReport table, Span span,
            ReportCharts.Settings settings) throws Problem, IOException {
        List<String> columns = table.columns();
        if (span == null || span.rows.isEmpty()) {
            throw new Problem(404, "No chart", "The report has no entries to chart.");
        }
        Chart.Drawn chart = page.chart.draw(columns, span.rows, settings);
        response.setStatus(200);
        response.setContentType("image/svg+xml;charset=UTF-8");
        SecurityFilter.headers(response);
        response.setHeader("Content-Disposition", "attachment; filename=\"" + name(page, columns, span) + "\"");
        PrintWriter out = response.getWriter();
        out.print(chart.file(title(page, table)));
        out.flush();
    }

    /** The chart's title, and what the file's reader cannot see besides it: the URL and the location. */
    static String title(Page<?> page, TableReport table) {
        StringBuilder title = new StringBuilder(page.chart.title());
        String sep = " (";
        for (String[] f : table.fields()) {
            if (f[0].equals("URL") || f[0].equals("Location")) {
                title.append(sep).append(f[1]);
                sep = ", ";
            }
        }
        return sep.equals(", ") ? title.append(')').toString() : title.toString();
    }

    /** "response-time-2026-11-20.svg": the report's title and the first and last day of its entries. */
    static String name(Page<?> page, List<String> columns, Span span) {
        Alerts.Columns alerts = Alerts.columns(columns);
        String first = null;
        String last = null;
        for (Instant t : ReportCharts.times(span.rows, alerts == null ? 0 : alerts.since)) {
            if (t == null) continue;
            String day = t.toString().substring(0, 10);
            if (first == null || day.compareTo(first) < 0) first = day;
            if (last == null || day.compareTo(last) > 0) last = day;
        }
        String slug = page.title.toLowerCase(Locale.ROOT).replaceAll("[^a-z0-9]+", "-").replaceAll("^-|-$", "");
        String days = first == null ? "" : "-" + first + (first.equals(last) ? "" : "-to-" + last);
        // Only ASCII letters, digits and dashes: nothing a header or a file system reads otherwise.
        return slug + days + ".svg";
    }
}
