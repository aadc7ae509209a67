package wyn.result;

import java.util.Collections;
import java.util.List;

/**
 * One reply of a report that lists entries: the header's fields (in the
 * subclass) and the entries in the server's order. A long report comes in
 * pages; {@link #continueIdx()} asks for the next one.
 *
 * <p>Instances are immutable and may be shared between threads. Two results
 * are equal when they are of one class and hold equal fields and equal
 * entries in the same order. {@code toString} shows the first ten entries
 * and how many more there are, so that a long page logs as one short line.
 * Results are not {@link java.io.Serializable}: a web session that the
 * container saves should keep the request, or what the page shows, instead.
 *
 * @param <E> the type of the entries
 */
public abstract class ListResult<E> {
    private final List<E> entries;
    private final int continueIdx;

    ListResult(List<E> entries, int continueIdx) {
        this.entries = Collections.unmodifiableList(entries);
        this.continueIdx = continueIdx;
    }

    /**
     * The entries of this page, in the server's order.
     *
     * @return an unmodifiable list; empty when the page has none
     */
    public final List<E> entries() {
        return entries;
    }

    /**
     * The continuation index the server issued for the next page: send the
     * same request again with it as its {@code continueIdx} to get that page.
     * Always 0 for the reports that come in one piece (report types 1, 3, 8
     * and 9).
     *
     * @return the index; 0 when this is the last page
     */
    public final int continueIdx() {
        return continueIdx;
    }

    /**
     * Whether the server has a further page of this report.
     *
     * @return {@code continueIdx() != 0}
     */
    public final boolean hasNextPage() {
        return continueIdx != 0;
    }

    /** Whether {@code r} holds the same entries and continuation index: for the subclasses' equals. */
    final boolean sameList(ListResult<?> r) {
        return continueIdx == r.continueIdx && entries.equals(r.entries);
    }

    /** A hash code of the entries and the continuation index: for the subclasses' hashCode. */
    final int listHash() {
        return 31 * entries.hashCode() + continueIdx;
    }
}
