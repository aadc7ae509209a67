package wyn.web;

import java.time.Instant;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

import wyn.table.TableReport.Cell;
import wyn.table.Units;

/**
 * The charts of the report pages, drawn from the entries of the whole span
 * a report covers: which columns, drawn how. A value out of range (see
 * {@link Ranges}) is left out of a chart's scale.
 */
final class ReportCharts {
    /** The context parameter of the response-time threshold, in milliseconds (0: none). */
    static final String THRESHOLD_PARAMETER = "wyn.web.responseTimeThresholdMillis";
    static final int DEFAULT_THRESHOLD_MILLIS = 1000;

    private ReportCharts() {}

    /**
     * What a chart needs besides the entries: the time stamps' zone, the
     * span and the table's part of it, and the response-time threshold.
     */
    static final class Settings {
        final Chart.Window window;
        final int thresholdMillis;

        Settings(Chart.Window window, int thresholdMillis) {
            this.window = window;
            this.thresholdMillis = thresholdMillis;
        }
    }

    /**
     * The settings of a table's chart: the span its header states, and, when
     * {@code shade}, the part of it the table's entries cover.
     */
    static Settings settings(String zone, int thresholdMillis, wyn.table.TableReport table, boolean shade) {
        Instant[] span = span(table.fields());
        Instant[] shown = new Instant[2];
        if (shade) {
            Alerts.Columns a = Alerts.columns(table.columns());
            shown = range(table.rows(), a == null ? 0 : a.since);
        }
        return new Settings(new Chart.Window(zone, span[0], span[1], shown[0], shown[1]), thresholdMillis);
    }

    /** The span a report's header states ("Span": "2026-11-20 00:00:00 to 2026-11-21 00:00:00"); nulls for none. */
    static Instant[] span(List<String[]> fields) {
        for (String[] f : fields) {
            if (!f[0].equals("Span")) continue;
            String[] ends = f[1].split(" to ", 2);
            if (ends.length == 2) {
                Instant from = Stamps.parse(ends[0]);
                Instant to = Stamps.parse(ends[1]);
                if (from != null && to != null && !to.isBefore(from)) return new Instant[] {from, to};
            }
        }
        return new Instant[2];
    }

    /** The first and last time of a page's entries in a column; nulls for none. */
    static Instant[] range(List<List<Cell>> rows, int column) {
        Instant lo = null;
        Instant hi = null;
        for (Instant t : times(rows, column)) {
            if (t == null) continue;
            if (lo == null || t.isBefore(lo)) lo = t;
            if (hi == null || t.isAfter(hi)) hi = t;
        }
        return new Instant[] {lo, hi};
    }

    /** A report's chart. */
    interface Of {
        /** The chart's caption. */
        String title();

        Chart.Drawn draw(List<String> columns, List<List<Cell>> rows, Settings settings);
    }

    private static Of of(String title, Drawing drawing) {
        return new Of() {
            @Override
            public String title() {
                return title;
            }

            @Override
            public Chart.Drawn draw(List<String> columns, List<List<Cell>> rows, Settings settings) {
                return drawing.draw(title, columns, rows, settings);
            }
        };
    }

    private interface Drawing {
        Chart.Drawn draw(String title, List<String> columns, List<List<Cell>> rows, Settings settings);
    }

    static final Of RELIABILITY = of("Status of each sample", (title, c, rows, s) -> {
        List<Integer> codes = new ArrayList<>();
        for (List<Cell> row : rows) codes.add(row.get(2).value == null ? 0 : row.get(2).value.intValue());
        return Chart.statusStrip(title, s.window, times(rows, 0), codes);
    });

    static final Of AVAILABILITY = of("Availability per interval", (title, c, rows, s) -> Chart.lines(title,
            "Available (%)", s.window, times(rows, 0), List.of(series("Available", " %", c, rows, 3)), 100, 0, ""));

    static final Of RESPONSE_TIME = of("Response time per period: min, avg and max", (title, c, rows, s) ->
            Chart.lines(title, "Response time (ms)", s.window, times(rows, 0), List.of(
                    series("Min", " ms", c, rows, 1), series("Avg", " ms", c, rows, 2),
                    series("Max", " ms", c, rows, 3)), 0, s.thresholdMillis, threshold(s)));

    static final Of SEGMENTS = of("Response time per period: server and network segments", (title, c, rows, s) ->
            Chart.lines(title, "Response time (ms)", s.window, times(rows, 0), List.of(
                    series("Server", " ms", c, rows, 2), series("Network", " ms", c, rows, 3),
                    series("Average", " ms", c, rows, 4)), 0, s.thresholdMillis, threshold(s)));

    /** Each outage a bar from its start to its end, as high as its down time. */
    static final Of SERVICEABILITY = of("Outages: each from its start to its end, as high as its down time",
            (title, c, rows, s) -> {
                List<Chart.Event> events = new ArrayList<>();
                for (List<Cell> row : rows) {
                    Instant from = Stamps.parse(row.get(0).text);
                    Instant until = Stamps.parse(row.get(1).text);
                    double seconds = value(c, row, 2);
                    String length = Double.isNaN(seconds) ? row.get(2).text : Units.seconds((long) seconds);
                    events.add(new Chart.Event(from, until, seconds / 60,
                            row.get(0).text + " to " + row.get(1).text + ": down " + length, "", "#c62828"));
                }
                return Chart.events(title, "Down time (min)", s.window, "Outages", events);
            });

    /** Each alert in a lane of its own, newest on top: a bar from its start for as long as it has been down. */
    static final Of ALERTS = of("Alerts: each from its start for as long as the URL was down; red: open, grey: resolved",
            (title, c, rows, s) -> {
                Alerts.Columns a = Alerts.columns(c);
                List<Chart.Event> events = new ArrayList<>();
                List<String> names = new ArrayList<>();
                for (List<Cell> row : Alerts.newestFirst(a, rows)) {
                    Instant since = Stamps.parse(row.get(a.since).text);
                    double seconds = value(c, row, a.downTime);
                    boolean open = Alerts.open(a, row);
                    Instant until = since == null || Double.isNaN(seconds) ? since
                            : since.plusSeconds((long) seconds);
                    String length = Double.isNaN(seconds) ? row.get(a.downTime).text + " (out of range)"
                            : Units.seconds((long) seconds);
                    String url = a.url >= 0 ? row.get(a.url).text : "";
                    String where = a.location >= 0 ? " (" + row.get(a.location).text + ")" : "";
                    events.add(new Chart.Event(since, until, Double.isNaN(seconds) ? Double.NaN : 1,
                            url + where + " since " + row.get(a.since).text + ": down " + length
                                    + (open ? ", open" : ", resolved"),
                            open ? "open" : "resolved", open ? "#c62828" : "#9e9e9e"));
                    names.add(url + where + ", " + length);
                }
                return Chart.lanes(title, s.window, "Alerts", events, names);
            });

    /** "SLO 1 s", "SLO 500 ms". */
    static String threshold(Settings s) {
        int ms = s.thresholdMillis;
        if (ms >= 1000 && ms % 100 == 0) {
            return "SLO " + (ms % 1000 == 0 ? Integer.toString(ms / 1000)
                    : String.format(Locale.ROOT, "%.1f", ms / 1000.0)) + " s";
        }
        return "SLO " + ms + " ms";
    }

    /** The times of one column's stamps; null for a text that is none. */
    static List<Instant> times(List<List<Cell>> rows, int column) {
        List<Instant> times = new ArrayList<>(rows.size());
        for (List<Cell> row : rows) times.add(Stamps.parse(row.get(column).text));
        return times;
    }

    /** A column as a series: null where there is no value, NaN where it is out of range. */
    static Chart.Series series(String name, String unit, List<String> columns, List<List<Cell>> rows, int column) {
        List<Double> values = new ArrayList<>(rows.size());
        List<String> texts = new ArrayList<>(rows.size());
        for (List<Cell> row : rows) {
            Cell cell = row.get(column);
            values.add(cell.value == null ? null : value(columns, row, column));
            texts.add(cell.text);
        }
        return new Chart.Series(name, unit, values, texts);
    }

    /** A cell's number; NaN for none or one out of range. */
    private static double value(List<String> columns, List<Cell> row, int column) {
        Cell cell = row.get(column);
        if (cell.value == null || Ranges.problem(columns.get(column), cell) != null) return Double.NaN;
        return cell.value;
    }
}
