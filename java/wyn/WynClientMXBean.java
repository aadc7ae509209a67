package wyn;

/**
 * What one {@link WynClient} has done since it was built, registered in the
 * platform MBean server from {@link WynClient.Builder#build()} to
 * {@link WynClient#close()} as
 * {@code wyn:type=Client,name="host:port"} (with {@code #2}, {@code #3}, ...
 * after the port when clients of one server are open at once), unless the
 * builder turned it off ({@link WynClient.Builder#metrics(boolean)}). Every
 * attribute is of an open type, so any JMX client reads it without the jar;
 * {@link WynClient#metrics()} gives the same figures in the JVM.
 *
 * <p>An exchange is one call that asks the server (a fetch, a perform, a
 * page of {@code pages}, a raw exchange). Each call started ends as one
 * success or one failure of one kind, so that the calls started are those
 * that succeeded, failed, or are in flight. A call refused at once because
 * the client runs as many exchanges as it allows counts as started and
 * failed as {@code busy}: the client never makes a call wait for the bound.
 *
 * <p>Latencies are those of the exchanges that went out on a connection
 * (not those refused as busy), failed ones included: from the start of the
 * connect to the last byte of the reply, or to the failure. Counted without
 * a lock; a read while exchanges go on may miss the last few.
 */
public interface WynClientMXBean {
    /**
     * The server's host and port.
     *
     * @return {@code host:port}
     */
    String getAddress();

    /**
     * Calls that asked the server, or tried to.
     *
     * @return exchanges
     */
    long getExchangesStarted();

    /**
     * Calls that returned a report, or did what they asked.
     *
     * @return exchanges
     */
    long getExchangesSucceeded();

    /**
     * Calls that failed, of every kind below.
     *
     * @return exchanges
     */
    long getExchangesFailed();

    /**
     * Failed: the server could not be reached ({@code ConnectException},
     * {@code UnknownHostException}, {@code NoRouteToHostException}).
     *
     * @return exchanges
     */
    long getFailedConnect();

    /**
     * Failed: the exchange did not end within the deadline
     * ({@link WynDeadlineException}).
     *
     * @return exchanges
     */
    long getFailedDeadline();

    /**
     * Failed at once: the client already ran as many exchanges as it allows
     * ({@link WynBusyException}); nothing was sent.
     *
     * @return exchanges
     */
    long getFailedBusy();

    /**
     * Failed: the server answered with a status reply, or a return code
     * other than 0 to adding or removing a URL ({@link WynStatusException}).
     *
     * @return exchanges
     */
    long getFailedStatus();

    /**
     * Failed: the library refused the reply, or its length word
     * ({@link RefusedReplyException}, {@link ReplyLengthException}).
     *
     * @return exchanges
     */
    long getFailedRefusedReply();

    /**
     * Failed: the connection failed or was closed early (any other
     * {@code IOException}, the client's own close included).
     *
     * @return exchanges
     */
    long getFailedIo();

    /**
     * Failed otherwise: a report method of the caller's threw, or the VM did.
     *
     * @return exchanges
     */
    long getFailedOther();

    /**
     * Exchanges running now.
     *
     * @return exchanges
     */
    int getExchangesInFlight();

    /**
     * The most exchanges the client runs at once.
     *
     * @return exchanges
     */
    int getMaxConcurrentExchanges();

    /**
     * The upper bounds of the latency histogram's buckets, from 1 ms to
     * 30 s; a last bucket without bound holds the rest.
     *
     * @return milliseconds, ascending
     */
    double[] getLatencyBucketBoundsMillis();

    /**
     * The latency histogram, cumulative as Prometheus keeps one: element
     * {@code i} counts the exchanges that took at most bound {@code i}; one
     * element more than the bounds, the last counting every exchange.
     *
     * @return exchanges, one per bound and the total
     */
    long[] getLatencyBucketCounts();

    /**
     * Exchanges timed: the histogram's total.
     *
     * @return exchanges
     */
    long getLatencyCount();

    /**
     * The exchanges' latencies added up.
     *
     * @return milliseconds
     */
    double getLatencySumMillis();

    /**
     * The longest exchange that ended in about the last minute (50 to 60
     * seconds: the time is kept in slots of 10 seconds); 0 when none did.
     *
     * @return milliseconds
     */
    double getLatencyMaxLastMinuteMillis();
}
