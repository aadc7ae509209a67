package wyn.web;

import static wyn.table.HtmlText.escape;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * A time-series chart as inline SVG, drawn on the server: no script, so the
 * pages keep their Content-Security-Policy. One point per entry in each
 * series (a circle of class "point", its value in a tooltip), the series
 * joined by lines where both ends have a value; a y axis from 0 with its
 * unit, an x axis of the entries' time stamps with the time zone, and a
 * legend. A chart of statuses ({@link #statusStrip}) draws one coloured
 * mark per entry instead.
 */
final class Chart {
    private static final int WIDTH = 860;
    private static final int HEIGHT = 260;
    private static final int LEFT = 64;
    private static final int RIGHT = 16;
    /** Room above the plot for the legend, so that no point at the top of the scale meets it. */
    private static final int TOP = 30;
    private static final int BOTTOM = 48;
    private static final String[] COLOURS = {"#1f77b4", "#9467bd", "#17becf", "#8c564b"};

    /** One line of a chart: its name and a value per entry (null: none). */
    static final class Series {
        final String name;
        final List<Double> values;

        Series(String name, List<Double> values) {
            this.name = name;
            this.values = values;
        }
    }

    private Chart() {}

    /**
     * A line chart.
     *
     * @param id the chart's element id
     * @param title its caption
     * @param yAxis the y axis's title with its unit, "Response time (ms)"
     * @param xAxis the x axis's title with the time zone
     * @param labels the x value of each entry, as the server wrote it
     * @param yMax the top of the y axis; 0 to take it from the values
     */
    static String lines(String id, String title, String yAxis, String xAxis, List<String> labels,
            List<Series> series, double yMax) {
        double max = yMax;
        if (max <= 0) {
            for (Series s : series) for (Double v : s.values) if (v != null) max = Math.max(max, v);
            max = niceTop(max);
        }
        StringBuilder svg = frame(id, title, yAxis, xAxis, labels, max);
        int n = labels.size();
        for (int k = 0; k < series.size(); k++) {
            Series s = series.get(k);
            String colour = COLOURS[k % COLOURS.length];
            svg.append("<g class=\"series\" data-series=\"").append(escape(s.name)).append("\">");
            StringBuilder path = new StringBuilder();
            boolean pen = false;
            for (int i = 0; i < n; i++) {
                Double v = s.values.get(i);
                if (v == null) {
                    pen = false;
                    continue;
                }
                path.append(pen ? " L" : " M").append(fmt(x(i, n))).append(' ').append(fmt(y(v, max)));
                pen = true;
            }
            if (path.length() > 0) {
                svg.append("<path d=\"").append(path.toString().trim()).append("\" fill=\"none\" stroke=\"")
                        .append(colour).append("\" stroke-width=\"2\"/>");
            }
            for (int i = 0; i < n; i++) {
                Double v = s.values.get(i);
                if (v == null) {
                    svg.append("<circle class=\"point missing\" cx=\"").append(fmt(x(i, n))).append("\" cy=\"")
                            .append(fmt(y(0, max))).append("\" r=\"2\" fill=\"#999\"><title>")
                            .append(escape(labels.get(i) + ": " + s.name + " none")).append("</title></circle>");
                } else {
                    svg.append("<circle class=\"point\" cx=\"").append(fmt(x(i, n))).append("\" cy=\"")
                            .append(fmt(y(v, max))).append("\" r=\"3\" fill=\"").append(colour).append("\"><title>")
                            .append(escape(labels.get(i) + ": " + s.name + " " + number(v))).append("</title></circle>");
                }
            }
            svg.append("</g>");
        }
        legend(svg, series);
        return svg.append("</svg></figure>\n").toString();
    }

    /**
     * One mark per entry, coloured by its status code (green 2xx, amber
     * 3xx, red otherwise), at the height of the code's class.
     */
    static String statusStrip(String id, String title, String xAxis, List<String> labels, List<Integer> codes) {
        StringBuilder svg = frame(id, title, "Status (HTTP class)", xAxis, labels, 0);
        int n = labels.size();
        int plot = HEIGHT - TOP - BOTTOM;
        String[] rows = {"no answer", "2xx", "3xx", "4xx", "5xx"};
        for (int r = 0; r < rows.length; r++) {
            double yy = TOP + plot * (r + 0.5) / rows.length;
            svg.append("<text x=\"").append(LEFT - 6).append("\" y=\"").append(fmt(yy + 4))
                    .append("\" text-anchor=\"end\">").append(rows[r]).append("</text>");
        }
        svg.append("<g class=\"series\" data-series=\"Status\">");
        for (int i = 0; i < n; i++) {
            int code = codes.get(i);
            int row = code >= 200 && code < 600 ? code / 100 - 1 : 0;
            double yy = TOP + plot * (row + 0.5) / rows.length;
            svg.append("<rect class=\"point status-").append(StatusCodes.kind(code)).append("\" x=\"")
                    .append(fmt(x(i, n) - 4)).append("\" y=\"").append(fmt(yy - 8))
                    .append("\" width=\"8\" height=\"16\" fill=\"").append(StatusCodes.colour(code)).append("\"><title>")
                    .append(escape(labels.get(i) + ": " + StatusCodes.describe(code))).append("</title></rect>");
        }
        svg.append("</g>");
        return svg.append("</svg></figure>\n").toString();
    }

    /**
     * A bar per label, from 0 to its value (a histogram's buckets): a rect
     * of class "point" each, its value in a tooltip.
     */
    static String bars(String id, String title, String yAxis, String xAxis, List<String> labels, List<Long> values) {
        double max = 0;
        for (long v : values) max = Math.max(max, v);
        max = niceTop(max);
        StringBuilder svg = frame(id, title, yAxis, xAxis, labels, max);
        int n = labels.size();
        double w = Math.max(4, (WIDTH - LEFT - RIGHT - 20) / (double) Math.max(1, n) * 0.6);
        svg.append("<g class=\"series\" data-series=\"").append(escape(yAxis)).append("\">");
        for (int i = 0; i < n; i++) {
            long v = values.get(i);
            double top = y(v, max);
            svg.append("<rect class=\"point\" x=\"").append(fmt(x(i, n) - w / 2)).append("\" y=\"").append(fmt(top))
                    .append("\" width=\"").append(fmt(w)).append("\" height=\"").append(fmt(HEIGHT - BOTTOM - top))
                    .append("\" fill=\"").append(COLOURS[0]).append("\" data-value=\"").append(v).append("\"><title>")
                    .append(escape(labels.get(i) + ": " + v)).append("</title></rect>");
        }
        svg.append("</g>");
        return svg.append("</svg></figure>\n").toString();
    }

    /** The figure, the axes, the grid and the x labels; a y scale from 0 to max unless max is 0. */
    private static StringBuilder frame(String id, String title, String yAxis, String xAxis, List<String> labels,
            double max) {
        StringBuilder svg = new StringBuilder(4096);
        svg.append("<figure class=\"chart\" id=\"").append(escape(id)).append("\"><figcaption>").append(escape(title))
                .append("</figcaption><svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"").append(WIDTH)
                .append("\" height=\"").append(HEIGHT).append("\" viewBox=\"0 0 ").append(WIDTH).append(' ')
                .append(HEIGHT).append("\" data-points=\"").append(labels.size()).append("\"><title>")
                .append(escape(title)).append("</title>");
        int bottom = HEIGHT - BOTTOM;
        if (max > 0) {
            for (int t = 0; t <= 4; t++) {
                double v = max * t / 4;
                double yy = y(v, max);
                svg.append("<line class=\"grid\" x1=\"").append(LEFT).append("\" x2=\"").append(WIDTH - RIGHT)
                        .append("\" y1=\"").append(fmt(yy)).append("\" y2=\"").append(fmt(yy)).append("\"/>")
                        .append("<text x=\"").append(LEFT - 6).append("\" y=\"").append(fmt(yy + 4))
                        .append("\" text-anchor=\"end\">").append(number(v)).append("</text>");
            }
        }
        svg.append("<line class=\"axis\" x1=\"").append(LEFT).append("\" x2=\"").append(LEFT).append("\" y1=\"")
                .append(TOP).append("\" y2=\"").append(bottom).append("\"/><line class=\"axis\" x1=\"").append(LEFT)
                .append("\" x2=\"").append(WIDTH - RIGHT).append("\" y1=\"").append(bottom).append("\" y2=\"")
                .append(bottom).append("\"/>");
        svg.append("<text class=\"y-title\" transform=\"translate(14 ").append((TOP + bottom) / 2)
                .append(") rotate(-90)\" text-anchor=\"middle\">").append(escape(yAxis)).append("</text>");
        svg.append("<text class=\"x-title\" x=\"").append((LEFT + WIDTH - RIGHT) / 2).append("\" y=\"")
                .append(HEIGHT - 6).append("\" text-anchor=\"middle\">").append(escape(xAxis)).append("</text>");
        int n = labels.size();
        int step = Math.max(1, (int) Math.ceil(n / 8.0));
        for (int i = 0; i < n; i += step) {
            svg.append("<line class=\"axis\" x1=\"").append(fmt(x(i, n))).append("\" x2=\"").append(fmt(x(i, n)))
                    .append("\" y1=\"").append(bottom).append("\" y2=\"").append(bottom + 4).append("\"/><text x=\"")
                    .append(fmt(x(i, n))).append("\" y=\"").append(bottom + 16).append("\" text-anchor=\"middle\">")
                    .append(escape(shortTime(labels.get(i)))).append("</text>");
        }
        return svg;
    }

    private static void legend(StringBuilder svg, List<Series> series) {
        int at = LEFT + 8;
        for (int k = 0; k < series.size(); k++) {
            svg.append("<rect x=\"").append(at).append("\" y=\"").append(TOP - 24).append("\" width=\"10\" height=\"10\" fill=\"")
                    .append(COLOURS[k % COLOURS.length]).append("\"/><text x=\"").append(at + 14).append("\" y=\"")
                    .append(TOP - 15).append("\">").append(escape(series.get(k).name)).append("</text>");
            at += 24 + 7 * series.get(k).name.length();
        }
    }

    /** "09:05" of "2026-12-14 09:05:00"; anything else as it stands, cut to 16 characters. */
    static String shortTime(String stamp) {
        String s = stamp.trim();
        if (s.matches("\\d{4}-\\d{2}-\\d{2}[ T]\\d{2}:\\d{2}(:\\d{2})?")) return s.substring(11, 16);
        return s.length() > 16 ? s.substring(0, 16) : s;
    }

    /** The day of the first time stamp, for the x axis's title; empty when the stamps are not dates. */
    static String day(List<String> labels) {
        if (labels.isEmpty()) return "";
        String s = labels.get(0).trim();
        return s.matches("\\d{4}-\\d{2}-\\d{2}[ T].*") ? s.substring(0, 10) : "";
    }

    /** 1, 2 or 5 times a power of ten at or above the value; 1 for none. */
    static double niceTop(double max) {
        if (max <= 0) return 1;
        double p = Math.pow(10, Math.floor(Math.log10(max)));
        for (double m : new double[] {1, 2, 5, 10}) if (m * p >= max) return m * p;
        return 10 * p;
    }

    private static double x(int i, int n) {
        double w = WIDTH - LEFT - RIGHT - 20;
        return LEFT + 10 + (n <= 1 ? w / 2 : w * i / (n - 1));
    }

    private static double y(double v, double max) {
        return HEIGHT - BOTTOM - (HEIGHT - TOP - BOTTOM) * Math.min(v, max) / max;
    }

    private static String fmt(double v) {
        return String.format(Locale.ROOT, "%.1f", v);
    }

    private static String number(double v) {
        return v == Math.rint(v) ? String.valueOf((long) v) : String.format(Locale.ROOT, "%.1f", v);
    }

    /** The values of one column of a table's rows. */
    static List<Double> column(List<List<wyn.table.TableReport.Cell>> rows, int column) {
        List<Double> values = new ArrayList<>(rows.size());
        for (List<wyn.table.TableReport.Cell> row : rows) values.add(row.get(column).value);
        return values;
    }
}
