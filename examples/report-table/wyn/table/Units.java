package wyn.table;

import java.math.BigDecimal;
import java.math.RoundingMode;

/**
 * Values as people read them, each with its unit: "276 ms", "1.2 s",
 * "20 min", "99.91 %". Every front end (the web pages, the terminal demo,
 * their tables and CSV files) writes its values through these, so that a
 * value reads the same wherever it is shown.
 */
public final class Units {
    private Units() {}

    private static final int MINUTE = 60;
    private static final int HOUR = 60 * MINUTE;
    private static final int DAY = 24 * HOUR;

    /**
     * A time in milliseconds: below a second in milliseconds ("276 ms"),
     * below ten seconds in seconds with one decimal ("1.2 s"), above that as
     * {@link #seconds} writes whole seconds ("12 s", "2 min 5 s").
     */
    public static String millis(long ms) {
        if (ms < 0) return "-" + millis(-ms);
        if (ms < 1000) return ms + " ms";
        long tenths = (ms + 50) / 100;
        if (tenths < 100) return tenths / 10 + "." + tenths % 10 + " s";
        return seconds((ms + 500) / 1000);
    }

    /**
     * A time in seconds, in its largest unit and the next one below it:
     * "45 s", "20 min", "2 min 30 s", "1 h 5 min", "30 d". What is below the
     * second unit is left out (3725 s is "1 h 2 min").
     */
    public static String seconds(long s) {
        if (s < 0) return "-" + seconds(-s);
        if (s < MINUTE) return s + " s";
        if (s < HOUR) return two(s / MINUTE, "min", s % MINUTE, "s");
        if (s < DAY) return two(s / HOUR, "h", s % HOUR / MINUTE, "min");
        return two(s / DAY, "d", s % DAY / HOUR, "h");
    }

    private static String two(long big, String bigUnit, long small, String smallUnit) {
        return big + " " + bigUnit + (small == 0 ? "" : " " + small + " " + smallUnit);
    }

    /** A percentage: at most two decimals, no trailing zeros ("99.91 %", "99.5 %", "100 %"). */
    public static String percent(double percent) {
        BigDecimal p = BigDecimal.valueOf(percent).setScale(2, RoundingMode.HALF_UP).stripTrailingZeros();
        return (p.signum() == 0 ? "0" : p.toPlainString()) + " %";
    }

    /** A share in hundredths of a percent, as percent: 9991 is "99.91 %". */
    public static String hundredthsOfPercent(long hundredths) {
        return percent(hundredths / 100.0);
    }

    /** A share of a whole as percent; "-" for a whole of 0. */
    public static String share(long part, long whole) {
        return whole == 0 ? "-" : percent(100.0 * part / whole);
    }
}
