package wyn.table;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * What a report class collects from the library's calls: labelled header
 * values and rows of cells, for a front end to show as a table. A long
 * report arrives in pages; each page calls the header method again, which
 * replaces the header values, while the rows add up.
 */
public abstract class TableReport {
    /** What a cell holds, for a front end that links or colours it. */
    public enum Kind { TEXT, NUMBER, DISPLAY_URL, URL, LOCATION, STATUS }

    /** One cell: its text, and what a front end needs to know to show it. */
    public static final class Cell {
        public final String text;
        /** A display URL from the library: text with "&lt;br&gt;" breaks that stay line breaks. */
        public final boolean displayUrl;
        /** The value was a number. */
        public final boolean number;
        public final Kind kind;
        /** The number shown, for a chart: null when there is none ("-"). */
        public final Double value;
        /** The unit of {@link #value}: "ms", "s" or "%"; null for a count, a code or no number. */
        public final String unit;

        Cell(String text, Kind kind, Double value) {
            this(text, kind, value, null);
        }

        Cell(String text, Kind kind, Double value, String unit) {
            this.unit = unit;
            this.text = text;
            this.kind = kind;
            this.displayUrl = kind == Kind.DISPLAY_URL;
            this.number = kind == Kind.NUMBER || kind == Kind.STATUS;
            this.value = value;
        }
    }

    /** How this report labels its header values and columns. */
    protected final Labels labels;
    private final List<String> columns;
    private final List<String[]> fields = new ArrayList<>();
    private final List<List<Cell>> rows = new ArrayList<>();
    private int continueIdx;

    protected TableReport(Labels labels, String... columns) {
        this.labels = labels;
        List<String> list = new ArrayList<>();
        Collections.addAll(list, columns);
        this.columns = Collections.unmodifiableList(list);
    }

    /** Starts a page: called from the header method with the reply's continuation index. */
    protected final void page(int continueIdx) {
        this.continueIdx = continueIdx;
        fields.clear();
    }

    protected final void field(String label, Object value) {
        fields.add(new String[] {label, value instanceof Cell ? ((Cell) value).text : String.valueOf(value)});
    }

    /** Adds a row: a {@link Cell} as it is, anything else as its text. */
    protected final void row(Object... cells) {
        if (cells.length != columns.size()) {
            throw new IllegalStateException(getClass().getSimpleName() + ": " + cells.length + " cells for "
                    + columns.size() + " columns");
        }
        List<Cell> row = new ArrayList<>(cells.length);
        for (Object c : cells) {
            row.add(c instanceof Cell ? (Cell) c : c instanceof Number
                    ? new Cell(String.valueOf(c), Kind.NUMBER, ((Number) c).doubleValue())
                    : new Cell(String.valueOf(c), Kind.TEXT, null));
        }
        rows.add(Collections.unmodifiableList(row));
    }

    protected static Cell displayUrl(String text) {
        return new Cell(text, Kind.DISPLAY_URL, null);
    }

    /** A monitored URL, which a front end may link to its reports. */
    protected static Cell url(String text) {
        return new Cell(text, Kind.URL, null);
    }

    /** A monitoring location, which a front end may link to its reports. */
    protected static Cell location(String text) {
        return new Cell(text, Kind.LOCATION, null);
    }

    /** A status code of a sample, which a front end may colour and explain. */
    protected static Cell status(int code) {
        return new Cell(String.valueOf(code), Kind.STATUS, (double) code);
    }

    /** A time in milliseconds, with its unit as people read it ({@link Units#millis}); its value in ms. */
    protected static Cell ms(int value) {
        return new Cell(Units.millis(value), Kind.NUMBER, (double) value, "ms");
    }

    /** A time in seconds, with its unit as people read it ({@link Units#seconds}); its value in s. */
    protected static Cell seconds(int value) {
        return new Cell(Units.seconds(value), Kind.NUMBER, (double) value, "s");
    }

    /** A share of a whole in percent; "-" for a whole of 0. */
    protected static Cell percentCell(int part, int whole) {
        if (whole == 0) return new Cell("-", Kind.NUMBER, null, "%");
        return new Cell(Units.share(part, whole), Kind.NUMBER, 100.0 * part / whole, "%");
    }

    /** A share given in hundredths of a percent (9999 is 99.99 %). */
    protected static Cell hundredthsOfPercent(int value) {
        return new Cell(Units.hundredthsOfPercent(value), Kind.NUMBER, value / 100.0, "%");
    }

    /** A whole percentage as the server sends it. */
    protected static Cell percentCell(int percent) {
        return new Cell(Units.percent(percent), Kind.NUMBER, (double) percent, "%");
    }

    protected static String span(String start, String end) {
        return start + " to " + end;
    }

    /** The index to ask for the next page with; 0 when this was the last. */
    public int continueIdx() {
        return continueIdx;
    }

    public List<String> columns() {
        return columns;
    }

    /** The header values of the latest page: label and value. */
    public List<String[]> fields() {
        return Collections.unmodifiableList(fields);
    }

    public List<List<Cell>> rows() {
        return Collections.unmodifiableList(rows);
    }
}
