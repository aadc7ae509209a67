package wyn.web;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.function.BooleanSupplier;

import wyn.Request;
import wyn.table.TableReport;
import wyn.table.TableReport.Cell;

/**
 * The entries of the whole span a report covers, for its chart, while its
 * table shows one page: the pages from the first on, asked for with the
 * table's entries per page, within the page's one deadline and at most
 * {@link #MAX_PAGES} pages and {@link #MAX_ENTRIES} entries. Where the walk
 * comes to the page the table shows, it takes that page's entries instead
 * of asking again, and so knows where the table's entries stand in the
 * span ("entries 11-20 of 24").
 */
final class Span {
    static final int MAX_PAGES = ReportServlet.MAX_PAGES;
    static final int MAX_ENTRIES = 5000;

    /** The entries fetched, in the server's order. */
    final List<List<Cell>> rows;
    /** Where the table's first entry stands in {@link #rows}; -1 when the walk did not come to it. */
    final int offset;
    /** Why the walk stopped before the span's end; null when it has every entry. */
    final String stopped;

    private Span(List<List<Cell>> rows, int offset, String stopped) {
        this.rows = rows;
        this.offset = offset;
        this.stopped = stopped;
    }

    /** The span when the table holds all of it (it began at the first page and has no next). */
    static Span whole(TableReport table, String stopped) {
        return new Span(table.rows(), 0, stopped);
    }

    /**
     * Walks the span's pages.
     *
     * @param table the page the table shows, asked for with {@code continueIdx}
     * @param request the table's request; its continuation index is restored afterwards
     * @param started when the page began (System.nanoTime), for its deadline
     * @param wanted whether the client still waits, asked before each exchange
     */
    static Span walk(Page<?> page, Monitor monitor, Request request, TableReport table, int continueIdx,
            long started, BooleanSupplier wanted) {
        if (continueIdx == 0 && table.continueIdx() == 0) return whole(table, null);
        List<List<Cell>> rows = new ArrayList<>();
        int offset = -1;
        String stopped = null;
        Set<Integer> seen = new HashSet<>();
        int next = 0;
        int pages = 0;
        try {
            do {
                if (!seen.add(next)) {
                    stopped = "the server gave a continuation index twice";
                    break;
                }
                if (pages >= MAX_PAGES || rows.size() >= MAX_ENTRIES) {
                    stopped = "the chart holds at most " + MAX_PAGES + " pages and " + MAX_ENTRIES + " entries";
                    break;
                }
                TableReport got;
                if (next == continueIdx && offset < 0) {
                    offset = rows.size();
                    got = table;
                } else {
                    if (!monitor.mayStart(started, 1)) {
                        stopped = "the page's time was up";
                        break;
                    }
                    if (!wanted.getAsBoolean()) {
                        stopped = "the client has gone";
                        break;
                    }
                    try {
                        got = page.fetch(monitor, request.continueIdx(next));
                    } catch (Problem p) {
                        stopped = "a page could not be fetched (" + p.title + ")";
                        break;
                    }
                }
                rows.addAll(got.rows().subList(0, Math.min(got.rows().size(), MAX_ENTRIES - rows.size())));
                next = got.continueIdx();
                pages++;
            } while (next != 0);
        } finally {
            request.continueIdx(continueIdx);
        }
        return new Span(rows, offset, stopped);
    }

    /**
     * What the page says of its entries: "Entries 11-20 of 24.", and what
     * it cannot say where the walk stopped early or did not come to the
     * table's page.
     */
    String describe(int shown) {
        if (offset < 0) {
            return shown + (shown == 1 ? " entry" : " entries") + " on this page; the span has "
                    + (stopped == null ? "" : "at least ") + rows.size() + ".";
        }
        String range = shown == 0 ? "No entries" : "Entries " + (offset + 1) + "-" + (offset + shown);
        return range + " of " + (stopped == null ? "" : "at least ") + rows.size() + ".";
    }
}
