package wyn.web;

import static wyn.table.HtmlText.escape;

import java.time.Instant;
import java.util.List;
import java.util.Locale;

/**
 * A word-sized chart of a series as inline SVG, for a tile: no axes, no
 * labels, each value at its time over the span, the line scaled between the
 * series' own lowest and highest value; a missing value or missing entries
 * leave a gap. Its title says what it shows. It stretches
 * to the width its page gives it; the line keeps its width.
 */
final class Sparkline {
    static final int WIDTH = 160;
    static final int HEIGHT = 32;
    private static final double PAD = 3;

    private Sparkline() {}

    /**
     * The sparkline of a series on a true time scale: each value at its
     * time within the span, the line broken where a value is missing or the
     * time to the next entry is well above the usual step (as the report
     * charts break theirs); empty when fewer than two values are there to
     * draw.
     *
     * @param times each entry's time, null for one the library could not read (left out)
     * @param values the series, null where an entry has no value
     * @param from the span's start; null to start at the first entry
     * @param to the span's end; null to end at the last entry
     * @param title what it shows, for its tooltip and for a screen reader
     */
    static String svg(List<Instant> times, List<Double> values, Instant from, Instant to, String title) {
        Integer[] order = Chart.TimeAxis.order(times);
        double lo = Double.POSITIVE_INFINITY;
        double hi = Double.NEGATIVE_INFINITY;
        int present = 0;
        for (Integer i : order) {
            Double v = values.get(i);
            if (v == null || v.isNaN() || v.isInfinite()) continue;
            lo = Math.min(lo, v);
            hi = Math.max(hi, v);
            present++;
        }
        if (present < 2) return "";
        long start = from != null ? from.getEpochSecond() : times.get(order[0]).getEpochSecond();
        long end = to != null ? to.getEpochSecond() : times.get(order[order.length - 1]).getEpochSecond();
        start = Math.min(start, times.get(order[0]).getEpochSecond());
        end = Math.max(end, times.get(order[order.length - 1]).getEpochSecond());
        double gap = Chart.TimeAxis.gap(times, order);
        StringBuilder path = new StringBuilder();
        boolean pen = false;
        long last = 0;
        for (Integer i : order) {
            Double v = values.get(i);
            long t = times.get(i).getEpochSecond();
            if (v == null || v.isNaN() || v.isInfinite()) {
                pen = false;
                continue;
            }
            double x = end == start ? WIDTH / 2.0 : PAD + (WIDTH - 2 * PAD) * (double) (t - start) / (end - start);
            double y = hi == lo ? HEIGHT / 2.0 : HEIGHT - PAD - (HEIGHT - 2 * PAD) * (v - lo) / (hi - lo);
            path.append(pen && t - last <= gap ? " L" : " M").append(fmt(x)).append(' ').append(fmt(y));
            pen = true;
            last = t;
        }
        return "<svg class=\"sparkline\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" + WIDTH
                + "\" height=\"" + HEIGHT + "\" viewBox=\"0 0 " + WIDTH + " " + HEIGHT + "\" preserveAspectRatio=\"none\" aria-label=\""
                + escape(title) + "\"><title>" + escape(title) + "</title><path d=\"" + path.toString().trim()
                + "\" fill=\"none\" stroke=\"#1f4e79\" stroke-width=\"1.5\" vector-effect=\"non-scaling-stroke\"/></svg>";
    }

    private static String fmt(double v) {
        return String.format(Locale.ROOT, "%.1f", v);
    }
}
