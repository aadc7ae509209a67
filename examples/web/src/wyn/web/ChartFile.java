package wyn.web;

import java.io.IOException;
import java.io.PrintWriter;
import java.time.Instant;
import java.util.Locale;
import java.util.List;

import jakarta.servlet.http.HttpServletResponse;

/**
 * A report's chart as an SVG file ({@code download=svg}): the chart of the
 * whole span, as the page draws it, named after the report and the days it
 * covers: "response-time-2026-11-20.svg", "serviceability-2026-10-21-to-2026-11-20.svg".
 */
final class ChartFile {
    private ChartFile() {}

    static void send(HttpServletResponse response, Page<?> page, List<String> columns, Span span,
            ReportCharts.Settings settings) throws Problem, IOException {
        if (span == null || span.rows.isEmpty()) {
            throw new Problem(404, "No chart", "The report has no entries to chart.");
        }
        Chart.Drawn chart = page.chart.draw(columns, span.rows, settings);
        response.setStatus(200);
        response.setContentType("image/svg+xml;charset=UTF-8");
        SecurityFilter.headers(response);
        response.setHeader("Content-Disposition", "attachment; filename=\"" + name(page, columns, span) + "\"");
        PrintWriter out = response.getWriter();
        out.print(chart.file());
        out.flush();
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
