package wyn.demo;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * What a report class of the demo collects: labelled header values and rows
 * of entries, ready to be printed as a table or written as HTML. A long
 * report arrives in pages; each page calls the header method again, which
 * replaces the header values, while the rows add up.
 */
public abstract class TableReport {
    private final String title;
    private final List<String> columns;
    private final int htmlColumn;
    private final List<String[]> header = new ArrayList<>();
    private final List<List<String>> rows = new ArrayList<>();
    private int continueIdx;
    private int pages;

    /**
     * @param htmlColumn the column whose cells are display HTML (text with
     *     "&lt;br&gt;" breaks from the library), or -1
     */
    protected TableReport(String title, int htmlColumn, String... columns) {
        this.title = title;
        this.htmlColumn = htmlColumn;
        List<String> list = new ArrayList<>();
        Collections.addAll(list, columns);
        this.columns = Collections.unmodifiableList(list);
    }

    /** Starts a page: called from the header method with the reply's continuation index. */
    protected final void page(int continueIdx) {
        this.continueIdx = continueIdx;
        header.clear();
        pages++;
    }

    protected final void field(String label, Object value) {
        header.add(new String[] {label, String.valueOf(value)});
    }

    protected final void row(Object... cells) {
        List<String> row = new ArrayList<>();
        for (Object cell : cells) row.add(String.valueOf(cell));
        if (row.size() != columns.size()) {
            throw new IllegalStateException(title + ": " + row.size() + " cells for " + columns.size() + " columns");
        }
        rows.add(Collections.unmodifiableList(row));
    }

    public String title() {
        return title;
    }

    /** The index to ask for the next page with; 0 when this was the last. */
    public int continueIdx() {
        return continueIdx;
    }

    /** Header calls received. */
    public int pages() {
        return pages;
    }

    public List<String[]> header() {
        return Collections.unmodifiableList(header);
    }

    public List<String> columns() {
        return columns;
    }

    public List<List<String>> rows() {
        return Collections.unmodifiableList(rows);
    }

    public int htmlColumn() {
        return htmlColumn;
    }

    protected static String span(String start, String end) {
        return start + " to " + end;
    }
}
