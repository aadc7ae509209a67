package wyn;

/**
 * A {@link WynClient} that already runs as many exchanges as it allows at
 * once ({@link WynClient.Builder#maxConcurrentExchanges(int)}): the request
 * was not sent. It is thrown at once rather than queued, so that a slow
 * monitoring server cannot tie up every thread of the caller. A servlet
 * answers it as "service unavailable" (HTTP 503) with a {@code Retry-After}
 * header.
 */
public class WynBusyException extends WynException {
    private static final long serialVersionUID = 1L;

    /** The most exchanges the client runs at once. */
    private final int limit;

    /**
     * A request that found every exchange of the client taken.
     *
     * @param message the message, which names the server and the limit
     * @param limit the most exchanges the client runs at once
     */
    public WynBusyException(String message, int limit) {
        super(message);
        this.limit = limit;
    }

    /**
     * The most exchanges the client runs at once.
     *
     * @return the limit
     */
    public int limit() {
        return limit;
    }
}
