package wyn;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.util.Iterator;
import java.util.NoSuchElementException;

import wyn.result.ListResult;

/** The pages of one report, each fetched when it is asked for. */
final class Pages<T extends ListResult<?>> implements Iterator<T> {
    private final WynOperations client;
    private final ResultType<?, T> type;
    private final Request request;
    private final int maxPages;
    private int fetched;
    private T last;
    private boolean failed;

    Pages(WynOperations client, ResultType<?, T> type, Request request, int maxPages) {
        this.client = client;
        this.type = type;
        this.request = request;
        this.maxPages = maxPages;
    }

    @Override
    public boolean hasNext() {
        return !failed && fetched < maxPages && (last == null || last.hasNextPage());
    }

    @Override
    public T next() {
        if (!hasNext()) throw new NoSuchElementException();
        if (last != null) request.continueIdx(last.continueIdx());
        try {
            last = client.fetch(type, request);
        } catch (IOException e) {
            failed = true;
            throw new UncheckedIOException(e.getMessage(), e);
        }
        fetched++;
        return last;
    }
}
