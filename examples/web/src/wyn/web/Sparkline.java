package wyn.web;

import static wyn.table.HtmlText.escape;

import java.util.List;
import java.util.Locale;

/**
 * A word-sized chart of a series as inline SVG, for a tile: no axes, no
 * labels, the line scaled between the series' own lowest and highest value;
 * a missing value leaves a gap. Its title says what it shows. It stretches
 * to the width its page gives it; the line keeps its width.
 */
final class Sparkline {
    static final int WIDTH = 160;
    static final int HEIGHT = 32;
    private static final double PAD = 3;

    private Sparkline() {}

    /**
     * The sparkline of the values in their order, evenly spaced; empty when
     * fewer than two values are there to draw.
     *
     * @param values the series, null where an entry has no value
     * @param title what it shows, for its tooltip and for a screen reader
     */
    static String svg(List<Double> values, String title) {
        double lo = Double.POSITIVE_INFINITY;
        double hi = Double.NEGATIVE_INFINITY;
        int present = 0;
        for (Double v : values) {
            if (v == null || v.isNaN() || v.isInfinite()) continue;
            lo = Math.min(lo, v);
            hi = Math.max(hi, v);
            present++;
        }
        if (present < 2) return "";
        int n = values.size();
        StringBuilder path = new StringBuilder();
        boolean pen = false;
        for (int i = 0; i < n; i++) {
            Double v = values.get(i);
            if (v == null || v.isNaN() || v.isInfinite()) {
                pen = false;
                continue;
            }
            double x = PAD + (WIDTH - 2 * PAD) * i / (n - 1);
            double y = hi == lo ? HEIGHT / 2.0 : HEIGHT - PAD - (HEIGHT - 2 * PAD) * (v - lo) / (hi - lo);
            path.append(pen ? " L" : " M").append(fmt(x)).append(' ').append(fmt(y));
            pen = true;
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
