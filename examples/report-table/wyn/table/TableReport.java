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
    /** One cell: its text, and what a front end needs to know to show it. */
    public static final class Cell {
        public final String text;
        /** A display URL from the library: text with "&lt;br&gt;" breaks that stay line breaks. */
        public final boolean displayUrl;
        /** The value was a number. */
        public final boolean number;

        Cell(String text, boolean displayUrl, boolean number) {
            this.text = text;
            this.displayUrl = displayUrl;
            this.number = number;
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
        fields.add(new String[] {label, String.valueOf(value)});
    }

    /** Adds a row: a {@link Cell} as it is, anything else as its text. */
    protected final void row(Object... cells) {
        if (cells.length != columns.size()) {
            throw new IllegalStateException(getClass().getSimpleName() + ": " + cells.length + " cells for "
                    + columns.size() + " columns");
        }
        List<Cell> row = new ArrayList<>(cells.length);
        for (Object c : cells) {
            row.add(c instanceof Cell ? (Cell) c : new Cell(String.valueOf(c), false, c instanceof Number));
        }
        rows.add(Collections.unmodifiableList(row));
    }

    protected static Cell displayUrl(String text) {
        return new Cell(text, true, false);
    }

    protected static String span(String start, String end) {
        return start + " to " + end;
    }

    protected static String percent(int part, int whole) {
        return whole == 0 ? "-" : String.format("%.1f%%", 100.0 * part / whole);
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
