package wyn.web;

import java.util.Locale;

import wyn.table.TableReport.Cell;

/**
 * Values the monitoring server cannot mean: a negative time, count or
 * share, a share above 100 %, and the largest and smallest numbers a field
 * holds, which stand for "none" or for a broken record rather than a
 * measurement. The table marks them and the charts leave them out of their
 * scales.
 */
final class Ranges {
    private Ranges() {}

    /** What a value measures: by the unit its cell carries, else by the unit its column's label names. */
    enum Measure {
        TIME, COUNT, PERCENT, OTHER;

        static Measure of(String column, Cell cell) {
            if (cell.unit != null) {
                switch (cell.unit) {
                    case "ms": case "s": return TIME;
                    case "%": return PERCENT;
                    default: break;
                }
            }
            return of(column);
        }

        static Measure of(String column) {
            String c = column.toLowerCase(Locale.ROOT);
            if (c.endsWith("(ms)") || c.endsWith("(s)") || c.endsWith("(min)")) return TIME;
            if (c.endsWith("(count)")) return COUNT;
            if (c.endsWith("(%)")) return PERCENT;
            return OTHER;
        }
    }

    /** Why the number of a cell is out of range; null for a number it may be (and for no number). */
    static String problem(String column, Cell cell) {
        if (cell.value == null || cell.kind != wyn.table.TableReport.Kind.NUMBER) return null;
        return problem(Measure.of(column, cell), cell.value);
    }

    static String problem(Measure measure, double value) {
        if (value == Integer.MAX_VALUE || value == Integer.MIN_VALUE || Double.isNaN(value)
                || Double.isInfinite(value)) {
            return "the largest or smallest number the field holds, which stands for no measurement";
        }
        switch (measure) {
            case TIME: return value < 0 ? "a negative time" : null;
            case COUNT: return value < 0 ? "a negative count" : null;
            case PERCENT: return value < 0 || value > 100 ? "a share outside 0 to 100 %" : null;
            default: return null;
        }
    }

    /**
     * The number a cell holds as the server sent it, with the unit of the
     * field ("-5 ms", "2147483647 s", "125 %", "-1"): a value out of range
     * is shown as it came, not in the units people read.
     */
    static String sent(Cell cell) {
        double v = cell.value;
        String n = v == Math.rint(v) && !Double.isInfinite(v) ? Long.toString((long) v)
                : wyn.table.Units.percent(v).replace(" %", "");
        return cell.unit == null ? n : n + " " + cell.unit;
    }
}
