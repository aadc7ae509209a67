package wyn.web;

import static wyn.table.HtmlText.escape;

import java.time.Instant;
import java.time.LocalDate;
import java.time.ZoneOffset;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Charts as SVG, drawn on the server: no script, so the pages keep their
 * Content-Security-Policy, and the same SVG downloads as a file (every
 * colour and font is an attribute, none comes from the page's style).
 *
 * <p>The time charts place each entry at its time stamp on a true time
 * scale: uneven gaps stay uneven, a span of days is labelled with dates. A
 * series is a line with a mark per entry (class "point", its value in a
 * tooltip), broken where a value is missing or the time between two entries
 * is well above the usual; separate events (outages, alerts) are bars from
 * their start to their end. A value out of range ({@link Ranges}) is drawn
 * as a hollow mark on the axis and left out of the scale, with a note.
 */
final class Chart {
    static final int WIDTH = 860;
    static final int HEIGHT = 280;
    private static final int LEFT = 64;
    private static final int RIGHT = 16;
    private static final int TOP = 24;
    private static final int BOTTOM = 60;
    /** No red and no green: red means bad, and green reads as "fine". */
    private static final String[] COLOURS = {"#1f77b4", "#9467bd", "#17becf", "#8c564b"};
    /** The threshold line and the marks of the points above it. */
    static final String OVER = "#b00020";
    private static final String MUTED = "#888";
    /** Tick steps of the time axis, in seconds. */
    private static final long[] STEPS = {60, 300, 600, 900, 1800, 3600, 2 * 3600, 3 * 3600, 6 * 3600, 12 * 3600,
        86_400, 2 * 86_400, 7 * 86_400, 14 * 86_400, 28 * 86_400, 91 * 86_400, 364 * 86_400};
    private static final DateTimeFormatter DAY = DateTimeFormatter.ofPattern("d MMM", Locale.ENGLISH);
    private static final DateTimeFormatter STAMP = DateTimeFormatter.ofPattern("uuuu-MM-dd HH:mm:ss", Locale.ROOT);
    private static final DateTimeFormatter CLOCK = DateTimeFormatter.ofPattern("HH:mm", Locale.ROOT);

    /**
     * Where a time chart looks: the zone of its time stamps, the span its
     * report states (its axis covers it whole), and the part of the span the
     * page's table shows (shaded); each null where not known.
     */
    static final class Window {
        final String zone;
        final Instant from;
        final Instant to;
        final Instant shownFrom;
        final Instant shownTo;

        Window(String zone, Instant from, Instant to, Instant shownFrom, Instant shownTo) {
            this.zone = zone;
            this.from = from;
            this.to = to;
            this.shownFrom = shownFrom;
            this.shownTo = shownTo;
        }
    }

    /** One line of a chart: its name, the unit its tooltips give, and a value per entry. */
    static final class Series {
        final String name;
        final String unit;
        /** Per entry: the value, null for none, NaN for one out of range. */
        final List<Double> values;
        /** Per entry: the value as the table shows it, for the tooltip of one out of range. */
        final List<String> texts;

        Series(String name, String unit, List<Double> values, List<String> texts) {
            this.name = name;
            this.unit = unit;
            this.values = values;
            this.texts = texts;
        }
    }

    /** One event: a bar from its start to its end, as high as its value. */
    static final class Event {
        final Instant start;
        final Instant end;
        final double value;
        final String label;
        final String kind;
        final String colour;

        /**
         * @param value its height; NaN for one out of range
         * @param label its tooltip
         * @param kind a class of its mark besides "point" ("open", "resolved"), or empty
         */
        Event(Instant start, Instant end, double value, String label, String kind, String colour) {
            this.start = start;
            this.end = end;
            this.value = value;
            this.label = label;
            this.kind = kind;
            this.colour = colour;
        }
    }

    /** A chart drawn: its SVG element, and what its reader should know (values left out, ...). */
    static final class Drawn {
        final String svg;
        final List<String> notes;

        Drawn(String svg, List<String> notes) {
            this.svg = svg;
            this.notes = notes;
        }

        /** The chart on a page: a figure with its caption, its notes and a link to its file. */
        String figure(String id, String title, String download) {
            StringBuilder b = new StringBuilder(svg.length() + 512);
            b.append("<figure class=\"chart\" id=\"").append(escape(id)).append("\"><figcaption>")
                    .append(escape(title)).append("</figcaption>").append(svg);
            for (String n : notes) b.append("<p class=\"chart-note\">").append(escape(n)).append("</p>");
            if (download != null) {
                b.append("<p class=\"chart-file\"><a id=\"chart-svg\" download href=\"").append(escape(download))
                        .append("\">Download this chart (SVG)</a></p>");
            }
            return b.append("</figure>\n").toString();
        }

        /**
         * The chart as a file of its own: its title above it, and its notes
         * below, where the page has them outside the chart.
         */
        String file(String title) {
            Matcher points = Pattern.compile("data-points=\"(\\d+)\"").matcher(svg);
            int height = HEIGHT + 28 + 16 * notes.size();
            StringBuilder b = new StringBuilder(svg.length() + 1024);
            b.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"")
                    .append(WIDTH).append("\" height=\"").append(height).append("\" viewBox=\"0 0 ").append(WIDTH)
                    .append(' ').append(height).append("\" font-family=\"sans-serif\" font-size=\"11\" fill=\"#333\"")
                    .append(points.find() ? " data-points=\"" + points.group(1) + "\"" : "").append("><title>")
                    .append(escape(title)).append("</title><rect x=\"0\" y=\"0\" width=\"").append(WIDTH)
                    .append("\" height=\"").append(height).append("\" fill=\"#fff\"/><text x=\"").append(LEFT)
                    .append("\" y=\"18\" font-size=\"13\" font-weight=\"bold\">").append(escape(title))
                    .append("</text><g transform=\"translate(0 28)\">").append(svg).append("</g>");
            for (int i = 0; i < notes.size(); i++) {
                b.append("<text x=\"").append(LEFT).append("\" y=\"").append(HEIGHT + 28 + 12 + 16 * i).append("\">")
                        .append(escape(notes.get(i))).append("</text>");
            }
            return b.append("</svg>\n").toString();
        }
    }

    private Chart() {}

    /**
     * Lines over time.
     *
     * @param title the chart's title (in the SVG)
     * @param yAxis the y axis's title with its unit, "Response time (ms)"
     * @param window the zone, the span and the table's part of it
     * @param times each entry's time; null for one without
     * @param yMax the top of the y axis; 0 to take it from the values
     * @param threshold a line at this value, and the points above it marked; 0 for none
     * @param thresholdLabel the line's label, "SLO 1 s"
     */
    static Drawn lines(String title, String yAxis, Window window, List<Instant> times, List<Series> series,
            double yMax, double threshold, String thresholdLabel) {
        List<String> notes = new ArrayList<>();
        double max = yMax;
        if (max <= 0) {
            for (Series s : series) {
                for (int i = 0; i < times.size(); i++) {
                    Double v = s.values.get(i);
                    if (times.get(i) != null && v != null && !v.isNaN()) max = Math.max(max, v);
                }
            }
            max = niceTop(Math.max(max, threshold * 1.05));
        }
        TimeAxis axis = TimeAxis.of(times, times, window);
        StringBuilder svg = frame(title, yAxis, window, axis, max, times.size());
        if (threshold > 0 && threshold <= max) {
            double ty = y(threshold, max);
            svg.append("<line class=\"slo\" data-value=\"").append(number(threshold)).append("\" x1=\"").append(LEFT)
                    .append("\" x2=\"").append(WIDTH - RIGHT).append("\" y1=\"").append(fmt(ty)).append("\" y2=\"")
                    .append(fmt(ty)).append("\" stroke=\"").append(OVER)
                    .append("\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/><text class=\"slo-label\" x=\"")
                    .append(WIDTH - RIGHT - 4).append("\" y=\"").append(fmt(ty - 4)).append("\" text-anchor=\"end\" fill=\"")
                    .append(OVER).append("\">").append(escape(thresholdLabel)).append("</text>");
        }
        Integer[] order = TimeAxis.order(times);
        double gap = TimeAxis.gap(times, order);
        int over = 0;
        int outOfRange = 0;
        for (int k = 0; k < series.size(); k++) {
            Series s = series.get(k);
            String colour = COLOURS[k % COLOURS.length];
            svg.append("<g class=\"series\" data-series=\"").append(escape(s.name)).append("\">");
            StringBuilder path = new StringBuilder();
            boolean pen = false;
            long last = 0;
            for (Integer i : order) {
                Double v = s.values.get(i);
                long t = times.get(i).getEpochSecond();
                if (v == null || v.isNaN()) {
                    pen = false;
                    continue;
                }
                if (pen && t - last > gap) pen = false;
                path.append(pen ? " L" : " M").append(fmt(axis.x(t))).append(' ').append(fmt(y(v, max)));
                pen = true;
                last = t;
            }
            if (path.length() > 0) {
                svg.append("<path d=\"").append(path.toString().trim()).append("\" fill=\"none\" stroke=\"")
                        .append(colour).append("\" stroke-width=\"2\"/>");
            }
            for (Integer i : order) {
                Double v = s.values.get(i);
                String at = fmt(axis.x(times.get(i).getEpochSecond()));
                String stamp = stamp(times.get(i)) + ": " + s.name + " ";
                if (v == null) {
                    svg.append("<circle class=\"point missing\" cx=\"").append(at).append("\" cy=\"")
                            .append(fmt(y(0, max))).append("\" r=\"2\" fill=\"#999\"><title>")
                            .append(escape(stamp + "none")).append("</title></circle>");
                } else if (v.isNaN()) {
                    outOfRange++;
                    svg.append("<circle class=\"point out-of-range\" cx=\"").append(at).append("\" cy=\"")
                            .append(fmt(y(0, max))).append("\" r=\"4\" fill=\"#fff\" stroke=\"").append(MUTED)
                            .append("\" stroke-width=\"1.5\"><title>")
                            .append(escape(stamp + s.texts.get(i) + ": out of range, not drawn")).append("</title></circle>");
                } else if (threshold > 0 && v > threshold) {
                    over++;
                    svg.append("<circle class=\"point over\" cx=\"").append(at).append("\" cy=\"")
                            .append(fmt(y(v, max))).append("\" r=\"5\" fill=\"").append(colour).append("\" stroke=\"")
                            .append(OVER).append("\" stroke-width=\"2.5\"><title>")
                            .append(escape(stamp + number(v) + s.unit + ", above " + thresholdLabel))
                            .append("</title></circle>");
                } else {
                    svg.append("<circle class=\"point\" cx=\"").append(at).append("\" cy=\"")
                            .append(fmt(y(v, max))).append("\" r=\"3\" fill=\"").append(colour).append("\"><title>")
                            .append(escape(stamp + number(v) + s.unit)).append("</title></circle>");
                }
            }
            svg.append("</g>");
        }
        legend(svg, series);
        if (over > 0) {
            notes.add(over + (over == 1 ? " value is" : " values are") + " above the threshold (" + thresholdLabel
                    + "): ringed in red.");
        }
        if (outOfRange > 0) notes.add(outOfRangeNote(outOfRange));
        return drawn(svg, notes, times.size() - order.length);
    }

    /** Events as bars from their start to their end (at least a few pixels wide), as high as their value. */
    static Drawn events(String title, String yAxis, Window window, String seriesName, List<Event> events) {
        List<Instant> starts = new ArrayList<>();
        List<Instant> ends = new ArrayList<>();
        double max = 0;
        for (Event e : events) {
            starts.add(e.start);
            ends.add(e.end == null ? e.start : e.end);
            if (e.start != null && !Double.isNaN(e.value)) max = Math.max(max, e.value);
        }
        max = niceTop(max);
        TimeAxis axis = TimeAxis.of(starts, ends, window);
        StringBuilder svg = frame(title, yAxis, window, axis, max, events.size());
        svg.append("<g class=\"series\" data-series=\"").append(escape(seriesName)).append("\">");
        int outOfRange = 0;
        for (Integer i : TimeAxis.order(starts)) {
            Event e = events.get(i);
            double x0 = axis.x(e.start.getEpochSecond());
            double x1 = Math.max(axis.x(ends.get(i).getEpochSecond()), x0);
            double w = Math.max(4, x1 - x0);
            String kind = e.kind.isEmpty() ? "" : " " + e.kind;
            if (Double.isNaN(e.value)) {
                outOfRange++;
                svg.append("<rect class=\"point out-of-range").append(kind).append("\" x=\"").append(fmt(x0 - 2))
                        .append("\" y=\"").append(HEIGHT - BOTTOM - 6).append("\" width=\"").append(fmt(w))
                        .append("\" height=\"6\" fill=\"#fff\" stroke=\"").append(MUTED).append("\"><title>")
                        .append(escape(e.label + ": out of range, not drawn")).append("</title></rect>");
                continue;
            }
            double top = Math.min(y(e.value, max), HEIGHT - BOTTOM - 2);
            svg.append("<rect class=\"point").append(kind).append("\" x=\"").append(fmt(x0 - 2)).append("\" y=\"")
                    .append(fmt(top)).append("\" width=\"").append(fmt(w)).append("\" height=\"")
                    .append(fmt(HEIGHT - BOTTOM - top)).append("\" fill=\"").append(e.colour).append("\"><title>")
                    .append(escape(e.label)).append("</title></rect>");
        }
        svg.append("</g>");
        List<String> notes = new ArrayList<>();
        if (outOfRange > 0) notes.add(outOfRangeNote(outOfRange));
        return drawn(svg, notes, events.size() - TimeAxis.order(starts).length);
    }

    /**
     * Events in lanes, one lane each, the first on top: a bar from its start
     * to its end (at least a few pixels wide) and its name beside it. For
     * events that overlap in time, such as alerts of several URLs.
     *
     * @param names each event's name, written beside its bar
     */
    static Drawn lanes(String title, Window window, String seriesName, List<Event> events, List<String> names) {
        List<Instant> starts = new ArrayList<>();
        List<Instant> ends = new ArrayList<>();
        for (Event e : events) {
            starts.add(e.start);
            ends.add(e.end == null ? e.start : e.end);
        }
        TimeAxis axis = TimeAxis.of(starts, ends, window);
        StringBuilder svg = frame(title, "", window, axis, 0, events.size());
        int plot = HEIGHT - TOP - BOTTOM;
        double lane = plot / (double) Math.max(1, events.size());
        double bar = Math.min(16, lane * 0.7);
        svg.append("<g class=\"series\" data-series=\"").append(escape(seriesName)).append("\">");
        int outOfRange = 0;
        for (int i = 0; i < events.size(); i++) {
            Event e = events.get(i);
            if (e.start == null) continue;
            double x0 = axis.x(e.start.getEpochSecond());
            double w = Math.max(4, axis.x(ends.get(i).getEpochSecond()) - x0);
            double yy = TOP + lane * (i + 0.5);
            // An event whose length is out of range: a hollow mark at its start.
            boolean bad = Double.isNaN(e.value);
            if (bad) {
                outOfRange++;
                w = 4;
            }
            svg.append("<rect class=\"point").append(bad ? " out-of-range" : "")
                    .append(e.kind.isEmpty() ? "" : " " + e.kind).append("\" x=\"")
                    .append(fmt(x0 - 2)).append("\" y=\"").append(fmt(yy - bar / 2)).append("\" width=\"").append(fmt(w))
                    .append("\" height=\"").append(fmt(bar)).append("\" fill=\"").append(bad ? "#fff" : e.colour)
                    .append(bad ? "\" stroke=\"" + MUTED : "").append("\"><title>")
                    .append(escape(e.label)).append("</title></rect>");
            if (bar >= 8) {
                boolean left = x0 + w > (LEFT + WIDTH) / 2.0;
                svg.append("<text class=\"lane\" x=\"").append(fmt(left ? x0 - 6 : x0 + w + 4)).append("\" y=\"")
                        .append(fmt(yy + 4)).append("\" text-anchor=\"").append(left ? "end" : "start").append("\">")
                        .append(escape(names.get(i))).append("</text>");
            }
        }
        svg.append("</g>");
        List<String> notes = new ArrayList<>();
        if (outOfRange > 0) notes.add(outOfRangeNote(outOfRange));
        return drawn(svg, notes, events.size() - TimeAxis.order(starts).length);
    }

    /**
     * One mark per entry at its time, coloured by its status code (green
     * 2xx, amber 3xx, red otherwise), at the height of the code's class.
     */
    static Drawn statusStrip(String title, Window window, List<Instant> times, List<Integer> codes) {
        TimeAxis axis = TimeAxis.of(times, times, window);
        StringBuilder svg = frame(title, "Status (HTTP class)", window, axis, 0, times.size());
        int plot = HEIGHT - TOP - BOTTOM;
        String[] rows = {"no answer", "2xx", "3xx", "4xx", "5xx"};
        for (int r = 0; r < rows.length; r++) {
            double yy = TOP + plot * (r + 0.5) / rows.length;
            svg.append("<text x=\"").append(LEFT - 6).append("\" y=\"").append(fmt(yy + 4))
                    .append("\" text-anchor=\"end\">").append(rows[r]).append("</text>");
        }
        svg.append("<g class=\"series\" data-series=\"Status\">");
        for (Integer i : TimeAxis.order(times)) {
            int code = codes.get(i);
            int row = code >= 200 && code < 600 ? code / 100 - 1 : 0;
            double yy = TOP + plot * (row + 0.5) / rows.length;
            double x = axis.x(times.get(i).getEpochSecond());
            svg.append("<rect class=\"point status-").append(StatusCodes.kind(code)).append("\" x=\"")
                    .append(fmt(x - 3)).append("\" y=\"").append(fmt(yy - 8))
                    .append("\" width=\"6\" height=\"16\" fill=\"").append(StatusCodes.colour(code)).append("\"><title>")
                    .append(escape(stamp(times.get(i)) + ": " + StatusCodes.describe(code))).append("</title></rect>");
        }
        svg.append("</g>");
        return drawn(svg, new ArrayList<>(), times.size() - TimeAxis.order(times).length);
    }

    /**
     * A bar per label, from 0 to its value (a histogram's buckets): a rect
     * of class "point" each, its value in a tooltip. The labels are
     * categories, evenly spaced.
     */
    static String bars(String id, String title, String yAxis, String xAxis, List<String> labels, List<Long> values) {
        double max = 0;
        for (long v : values) max = Math.max(max, v);
        max = niceTop(max);
        StringBuilder svg = open(title, labels.size());
        yScale(svg, max);
        axes(svg, yAxis, xAxis);
        int n = labels.size();
        int bottom = HEIGHT - BOTTOM;
        int step = Math.max(1, (int) Math.ceil(n / 8.0));
        for (int i = 0; i < n; i += step) {
            svg.append("<line x1=\"").append(fmt(category(i, n))).append("\" x2=\"").append(fmt(category(i, n)))
                    .append("\" y1=\"").append(bottom).append("\" y2=\"").append(bottom + 4)
                    .append("\" stroke=\"#333\"/><text x=\"").append(fmt(category(i, n))).append("\" y=\"")
                    .append(bottom + 16).append("\" text-anchor=\"middle\">").append(escape(labels.get(i))).append("</text>");
        }
        double w = Math.max(4, (WIDTH - LEFT - RIGHT - 20) / (double) Math.max(1, n) * 0.6);
        svg.append("<g class=\"series\" data-series=\"").append(escape(yAxis)).append("\">");
        for (int i = 0; i < n; i++) {
            long v = values.get(i);
            double top = y(v, max);
            svg.append("<rect class=\"point\" x=\"").append(fmt(category(i, n) - w / 2)).append("\" y=\"")
                    .append(fmt(top)).append("\" width=\"").append(fmt(w)).append("\" height=\"")
                    .append(fmt(HEIGHT - BOTTOM - top)).append("\" fill=\"").append(COLOURS[0])
                    .append("\" data-value=\"").append(v).append("\"><title>")
                    .append(escape(labels.get(i) + ": " + v)).append("</title></rect>");
        }
        svg.append("</g></svg>");
        return new Drawn(svg.toString(), List.of()).figure(id, title, null);
    }

    private static Drawn drawn(StringBuilder svg, List<String> notes, int undated) {
        if (undated > 0) {
            notes.add(undated + (undated == 1 ? " entry has" : " entries have") + " no time stamp the chart can"
                    + " place: see the table.");
        }
        return new Drawn(svg.append("</svg>").toString(), notes);
    }

    private static String outOfRangeNote(int n) {
        return n + (n == 1 ? " value is" : " values are") + " out of range (a value the server cannot mean,"
                + " marked in the table): drawn as a hollow mark and left out of the scale.";
    }

    /**
     * The time scale of a chart: from its first to its last instant, with
     * ticks at round times (whole hours, midnights, ...) in UTC.
     */
    static final class TimeAxis {
        final long from;
        final long to;

        private TimeAxis(long from, long to) {
            this.from = from;
            this.to = to;
        }

        /** The scale that holds the window's span and every start and end; an hour around a single instant. */
        static TimeAxis of(List<Instant> starts, List<Instant> ends, Window window) {
            long lo = window.from == null ? Long.MAX_VALUE : window.from.getEpochSecond();
            long hi = window.to == null ? Long.MIN_VALUE : window.to.getEpochSecond();
            for (List<Instant> list : Arrays.asList(starts, ends)) {
                for (Instant t : list) {
                    if (t == null) continue;
                    lo = Math.min(lo, t.getEpochSecond());
                    hi = Math.max(hi, t.getEpochSecond());
                }
            }
            if (lo == Long.MAX_VALUE || hi == Long.MIN_VALUE) return new TimeAxis(0, 3600);
            if (hi - lo < 60) return new TimeAxis(lo - 1800, hi + 1800);
            return new TimeAxis(lo, hi);
        }

        double x(long t) {
            double w = WIDTH - LEFT - RIGHT - 24;
            return LEFT + 12 + w * (t - from) / (double) (to - from);
        }

        /** The indexes of the entries with a time, in time order (ties in entry order). */
        static Integer[] order(List<Instant> times) {
            List<Integer> dated = new ArrayList<>();
            for (int i = 0; i < times.size(); i++) if (times.get(i) != null) dated.add(i);
            Integer[] order = dated.toArray(new Integer[0]);
            Arrays.sort(order, (a, b) -> times.get(a).compareTo(times.get(b)));
            return order;
        }

        /**
         * The time between two entries above which a line breaks: half as
         * much again as the usual (median) step between them.
         */
        static double gap(List<Instant> times, Integer[] order) {
            List<Long> steps = new ArrayList<>();
            for (int k = 1; k < order.length; k++) {
                long d = times.get(order[k]).getEpochSecond() - times.get(order[k - 1]).getEpochSecond();
                if (d > 0) steps.add(d);
            }
            if (steps.isEmpty()) return Double.MAX_VALUE;
            steps.sort(null);
            return 1.5 * steps.get((steps.size() - 1) / 2);
        }

        /** The step between ticks: the first that gives at most eight. */
        long step() {
            for (long s : STEPS) if ((to - from) / s <= 8) return s;
            return STEPS[STEPS.length - 1] * ((to - from) / (8 * STEPS[STEPS.length - 1]) + 1);
        }

        LocalDate day(long t) {
            return LocalDate.ofEpochDay(Math.floorDiv(t, 86_400));
        }
    }

    /** The SVG element with its title; every text in it 11 px sans-serif unless it says otherwise. */
    private static StringBuilder open(String title, int points) {
        StringBuilder svg = new StringBuilder(8192);
        svg.append("<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"").append(WIDTH)
                .append("\" height=\"").append(HEIGHT).append("\" viewBox=\"0 0 ").append(WIDTH).append(' ')
                .append(HEIGHT).append("\" font-family=\"sans-serif\" font-size=\"11\" fill=\"#333\" data-points=\"")
                .append(points).append("\"><title>").append(escape(title)).append("</title>")
                .append("<rect x=\"0\" y=\"0\" width=\"").append(WIDTH).append("\" height=\"").append(HEIGHT)
                .append("\" fill=\"#fff\"/>");
        return svg;
    }

    /** Grid lines and labels from 0 to max, in five steps. */
    private static void yScale(StringBuilder svg, double max) {
        for (int t = 0; t <= 4; t++) {
            double v = max * t / 4;
            double yy = y(v, max);
            svg.append("<line class=\"grid\" x1=\"").append(LEFT).append("\" x2=\"").append(WIDTH - RIGHT)
                    .append("\" y1=\"").append(fmt(yy)).append("\" y2=\"").append(fmt(yy))
                    .append("\" stroke=\"#ddd\"/><text x=\"").append(LEFT - 6).append("\" y=\"").append(fmt(yy + 4))
                    .append("\" text-anchor=\"end\">").append(number(v)).append("</text>");
        }
    }

    private static void axes(StringBuilder svg, String yAxis, String xAxis) {
        int bottom = HEIGHT - BOTTOM;
        svg.append("<line class=\"axis\" x1=\"").append(LEFT).append("\" x2=\"").append(LEFT).append("\" y1=\"")
                .append(TOP).append("\" y2=\"").append(bottom).append("\" stroke=\"#333\"/><line class=\"axis\" x1=\"")
                .append(LEFT).append("\" x2=\"").append(WIDTH - RIGHT).append("\" y1=\"").append(bottom)
                .append("\" y2=\"").append(bottom).append("\" stroke=\"#333\"/>");
        svg.append("<text class=\"y-title\" transform=\"translate(14 ").append((TOP + bottom) / 2)
                .append(") rotate(-90)\" text-anchor=\"middle\">").append(escape(yAxis)).append("</text>");
        svg.append("<text class=\"x-title\" x=\"").append((LEFT + WIDTH - RIGHT) / 2).append("\" y=\"")
                .append(HEIGHT - 6).append("\" text-anchor=\"middle\">").append(escape(xAxis)).append("</text>");
    }

    /**
     * The frame of a time chart: the y scale (none for a max of 0), the
     * axes, and the time axis's ticks: times of day under one day's span,
     * with the date below the first tick and each tick of a new day; dates
     * alone from a step of a day. The x axis's title names the zone and the
     * day, or the first and last day.
     */
    private static StringBuilder frame(String title, String yAxis, Window window, TimeAxis axis, double max,
            int points) {
        StringBuilder svg = open(title, points);
        int bottom = HEIGHT - BOTTOM;
        if (window.shownFrom != null && window.shownTo != null) {
            double x0 = axis.x(window.shownFrom.getEpochSecond()) - 6;
            double x1 = axis.x(window.shownTo.getEpochSecond()) + 6;
            svg.append("<rect class=\"shown\" x=\"").append(fmt(x0)).append("\" y=\"").append(TOP)
                    .append("\" width=\"").append(fmt(x1 - x0)).append("\" height=\"").append(bottom - TOP)
                    .append("\" fill=\"#eef3fb\"><title>The entries of the table below</title></rect>");
        }
        if (max > 0) yScale(svg, max);
        LocalDate first = axis.day(axis.from);
        // A span that ends at midnight ends with the day before.
        LocalDate last = axis.day(axis.to > axis.from && axis.to % 86_400 == 0 ? axis.to - 1 : axis.to);
        String days = first.equals(last) ? ", " + first : "), " + first + " to " + last;
        axes(svg, yAxis, "Time (" + window.zone + (first.equals(last) ? days + ")" : days));
        long step = axis.step();
        long t = Math.floorDiv(axis.from + step - 1, step) * step;
        LocalDate previous = null;
        for (; t <= axis.to; t += step) {
            double x = axis.x(t);
            Instant at = Instant.ofEpochSecond(t);
            LocalDate day = axis.day(t);
            svg.append("<line class=\"tick\" x1=\"").append(fmt(x)).append("\" x2=\"").append(fmt(x)).append("\" y1=\"")
                    .append(bottom).append("\" y2=\"").append(bottom + 4).append("\" stroke=\"#333\"/>");
            if (step >= 86_400) {
                label(svg, x, bottom + 16, DAY.format(at.atOffset(ZoneOffset.UTC)));
            } else {
                label(svg, x, bottom + 16, CLOCK.format(at.atOffset(ZoneOffset.UTC)));
                if (previous == null || !day.equals(previous)) {
                    label(svg, x, bottom + 29, DAY.format(at.atOffset(ZoneOffset.UTC)));
                }
            }
            previous = day;
        }
        return svg;
    }

    private static void label(StringBuilder svg, double x, int y, String text) {
        svg.append("<text class=\"x-label\" x=\"").append(fmt(x)).append("\" y=\"").append(y)
                .append("\" text-anchor=\"middle\">").append(escape(text)).append("</text>");
    }

    private static void legend(StringBuilder svg, List<Series> series) {
        if (series.size() < 2) return;
        int at = LEFT + 8;
        for (int k = 0; k < series.size(); k++) {
            svg.append("<rect x=\"").append(at).append("\" y=\"").append(TOP - 18)
                    .append("\" width=\"10\" height=\"10\" fill=\"").append(COLOURS[k % COLOURS.length])
                    .append("\"/><text x=\"").append(at + 14).append("\" y=\"").append(TOP - 9).append("\">")
                    .append(escape(series.get(k).name)).append("</text>");
            at += 24 + 7 * series.get(k).name.length();
        }
    }

    /** "2026-11-20 09:05:00", as the server writes it. */
    static String stamp(Instant t) {
        return STAMP.format(t.atOffset(ZoneOffset.UTC));
    }

    /** 1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power of ten at or above the value; 1 for none. */
    static double niceTop(double max) {
        if (max <= 0) return 1;
        double p = Math.pow(10, Math.floor(Math.log10(max)));
        for (double m : new double[] {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10}) if (m * p >= max) return m * p;
        return 10 * p;
    }

    private static double category(int i, int n) {
        double w = WIDTH - LEFT - RIGHT - 20;
        return LEFT + 10 + (n <= 1 ? w / 2 : w * i / (n - 1));
    }

    /** The height of a value, kept within the plot whatever the value. */
    private static double y(double v, double max) {
        double clamped = Math.max(0, Math.min(v, max));
        return HEIGHT - BOTTOM - (HEIGHT - TOP - BOTTOM) * clamped / max;
    }

    private static String fmt(double v) {
        return String.format(Locale.ROOT, "%.1f", v);
    }

    static String number(double v) {
        return v == Math.rint(v) && Math.abs(v) < 1e15 ? String.valueOf((long) v)
                : String.format(Locale.ROOT, "%.1f", v);
    }
}
