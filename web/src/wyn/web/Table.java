package wyn.web;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * What a report class of the front end collects from the library's calls:
 * labelled header values and rows of cells. The header method of a page
 * starts it; one add-entry call adds one row.
 */
abstract class Table {
    /** One cell: text to escape, or a display URL whose breaks stay. */
    static final class Cell {
        final String text;
        final boolean displayUrl;
        final boolean number;

        Cell(String text, boolean displayUrl, boolean number) {
            this.text = text;
            this.displayUrl = displayUrl;
            this.number = number;
        }
    }

    private final List<String> columns;
    private final List<String[]> fields = new ArrayList<>();
    private final List<List<Cell>> rows = new ArrayList<>();
    private int continueIdx;
    private boolean headerSeen;

    Table(String... columns) {
        List<String> list = new ArrayList<>();
        Collections.addAll(list, columns);
        this.columns = Collections.unmodifiableList(list);
    }

    /** Called by the header method with the reply's continuation index (0: no further page). */
    final void header(int continueIdx) {
        this.continueIdx = continueIdx;
        this.headerSeen = true;
    }

    final void field(String label, Object value) {
        fields.add(new String[] {label, String.valueOf(value)});
    }

    final void row(Object... cells) {
        List<Cell> row = new ArrayList<>(cells.length);
        for (Object c : cells) {
            if (c instanceof Cell) {
                row.add((Cell) c);
            } else {
                row.add(new Cell(String.valueOf(c), false, c instanceof Number));
            }
        }
        rows.add(row);
    }

    static Cell displayUrl(String text) {
        return new Cell(text, true, false);
    }

    int continueIdx() {
        return continueIdx;
    }

    boolean headerSeen() {
        return headerSeen;
    }

    List<String> columns() {
        return columns;
    }

    List<String[]> fields() {
        return fields;
    }

    List<List<Cell>> rows() {
        return rows;
    }

    static String span(String start, String end) {
        return start + " to " + end;
    }

    static String percent(int part, int whole) {
        return whole == 0 ? "-" : String.format("%.1f%%", 100.0 * part / whole);
    }
}
