package wyn;

import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.ConnectException;
import java.net.InetSocketAddress;
import java.net.NoRouteToHostException;
import java.net.PortUnreachableException;
import java.net.Socket;
import java.net.SocketException;
import java.net.SocketTimeoutException;
import java.net.UnknownHostException;
import java.time.Duration;
import java.util.Objects;
import java.util.Optional;
import java.util.Set;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.Executor;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.RejectedExecutionException;
import java.util.concurrent.Semaphore;
import java.util.concurrent.ThreadFactory;
import java.util.concurrent.ThreadPoolExecutor;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.stream.Stream;

import wyn.report.ReportType;
import wyn.result.ListResult;
import wyn.result.ResultCollector;

/**
 * A connection to the monitoring server for a front end: each request goes
 * out on a connection of its own, its reply is read within one deadline and
 * decoded, and the front end gets an immutable result, or an exception that
 * says what went wrong.
 *
 * <pre>{@code
 * try (WynClient client = WynClient.builder("monitor.example.net", 4711)
 *         .deadline(Duration.ofSeconds(5)).build()) {
 *     Request request = Wyn.request(ReportType.RESPONSE_TIME)
 *             .user("alice").location("Frankfurt, DE").url("http://www.example.com/");
 *     ResponseTimeResult page = client.fetch(ResultType.RESPONSE_TIME, request);
 *     for (ResponseTimeResult.Entry e : page.entries()) {
 *         System.out.println(e.periodTimeStampStart() + " " + e.avgRespTime() + " ms");
 *     }
 * }
 * }</pre>
 *
 * <h2>One exchange</h2>
 *
 * <p>Every call that asks the server something is one exchange: connect, send
 * the request, read the whole reply (framed by its length word, as
 * {@link Wyn#readReply(InputStream, int)} reads it), close the connection.
 * The protocol has one reply per request and nothing that keeps a connection
 * for later, so the client keeps none. The exchange as a whole, from the
 * start of the connect to the last byte of the reply, must end within the
 * {@linkplain Builder#deadline(Duration) deadline}: each read waits only for
 * what is left of it, so a server that sends its reply a byte every few
 * seconds ends in a {@link WynDeadlineException} at the deadline, not after
 * as many waits as it sends bytes. (Looking the host name up is not part of
 * the exchange: the system's resolver bounds it. Give an address to avoid
 * it.)
 *
 * <p>The reply is then decoded with {@link Wyn#decode(byte[], Report, Object)}
 * as the report type the request was built for, into a collecting report
 * object ({@link #fetch(ResultType, Request)}, {@link #pages}) or into the
 * caller's own ({@link #fetchInto(Report, Request, Object)}).
 *
 * <h2>What goes wrong</h2>
 *
 * <p>Every failure is an {@link IOException}, one type for each thing a
 * front end answers differently. What the library itself finds wrong is a
 * {@link WynException}, for a front end that answers it all alike:
 *
 * <table>
 * <caption>The exceptions of an exchange</caption>
 * <tr><th>Exception</th><th>When</th><th>A servlet answers</th></tr>
 * <tr><td>{@link WynStatusException}</td><td>the server answered with a status
 *     reply (known code or not), or with a return code other than 0 to
 *     adding or removing a URL</td><td>404 (an unknown code: 502)</td></tr>
 * <tr><td>{@link RefusedReplyException} (and its {@link ReplyLengthException})
 *     </td><td>a reply the library refuses: it names the report type, the
 *     length and the reason</td><td>502</td></tr>
 * <tr><td>{@link WynDeadlineException}</td><td>the exchange did not end
 *     within the deadline</td><td>504</td></tr>
 * <tr><td>{@link WynBusyException}</td><td>the client already runs
 *     {@linkplain Builder#maxConcurrentExchanges(int) as many exchanges as it
 *     allows}; nothing was sent</td><td>503 with Retry-After</td></tr>
 * <tr><td>{@link WynClosedException}</td><td>the client was closed before
 *     the call (a request racing an undeploy); nothing was sent</td>
 *     <td>503</td></tr>
 * <tr><td>{@link ConnectException}, {@link java.net.UnknownHostException}
 *     </td><td>the server cannot be reached (refused, or no connection within
 *     the {@linkplain Builder#connectTimeout(Duration) connect time-out})</td>
 *     <td>503</td></tr>
 * <tr><td>{@link EOFException}</td><td>the server closed the connection before
 *     the reply was whole</td><td>503</td></tr>
 * <tr><td>any other {@link IOException}</td><td>the connection failed</td>
 *     <td>503</td></tr>
 * </table>
 *
 * <p>A text too long for its field is refused where it is set, by the
 * {@link Request}'s setter ({@link IllegalArgumentException}); a request of
 * another report type than it is asked with throws the same before anything
 * is sent. A report method of the caller's that throws ends the decoding,
 * and its exception reaches the caller as it is.
 *
 * <p>The client throws what goes wrong and logs none of it: a caller logs
 * what it catches once, as it sees fit. The logger {@value Wyn#LOGGER_NAME}
 * gets FINE records of the client's refused and status replies, and one
 * WARNING a minute at most for each report name that is no report type's
 * (such a reply is decoded all the same, so nothing is thrown for it).
 *
 * <h2>Threads</h2>
 *
 * <p>A client is thread-safe: any number of threads may use one client at
 * once, each exchange on its own connection. Its blocking calls run on the
 * caller's thread; {@link #fetchAsync(ResultType, Request)} runs its
 * exchanges on the {@linkplain Builder#executor(Executor) builder's
 * executor}, by default a small pool of daemon threads that the client
 * starts on the first such call and ends when it is closed.
 * At most {@linkplain Builder#maxConcurrentExchanges(int) a set number} of
 * exchanges run at once, the blocking and the asynchronous together; a
 * request beyond them fails at once with a {@link WynBusyException}
 * instead of waiting, so a stalled server cannot tie up every thread of a
 * servlet container. {@link #close()} ends the exchanges under way (they
 * fail with an {@link IOException}) and refuses new ones
 * ({@link WynClosedException}).
 *
 * <p>A front end that takes its client as a {@link WynOperations} can be
 * tested with a test double in its place.
 *
 * <h2>Figures</h2>
 *
 * <p>A client counts its exchanges by outcome and times them, and publishes
 * the figures as an MXBean in the platform MBean server from
 * {@link Builder#build()} to {@link #close()} ({@link WynClientMXBean};
 * {@link #metrics()} gives them in the JVM); {@link Builder#metrics(boolean)}
 * turns that off. The replies it decodes are counted by the decoder's
 * figures ({@link Wyn#decoderMetrics()}) either way.
 */
public final class WynClient implements WynOperations {
    /** The connect time-out unless the builder sets another: 2 seconds. */
    public static final Duration DEFAULT_CONNECT_TIMEOUT = Duration.ofSeconds(2);
    /** The deadline of one exchange unless the builder sets another: 10 seconds. */
    public static final Duration DEFAULT_DEADLINE = Duration.ofSeconds(10);
    /**
     * How many exchanges run at once unless the builder sets another: 16.
     * Not a compile-time constant: code compiled against it reads it when
     * it runs, so a later version's default reaches it.
     */
    public static final int DEFAULT_MAX_CONCURRENT_EXCHANGES = Wyn.notInlined(16);
    /** How long a thread of the default executor waits idle for work before it ends. */
    private static final long POOL_IDLE_SECONDS = 10;

    /** Why the library refuses a reply it has not decoded; the trace file has the detail. */
    private static final String REFUSED = "it does not hold what the layout of its report type and its"
            + " counts announce, or it cannot be a reply of that type; no report method was called"
            + " (the \"Error: \" line of the library's trace file, or wyn-view --type N on the"
            + " reply, says which)";
    /** A URL add or remove reply shorter than its layout, which the library does not read. */
    private static final int URL_MANAGE_REPLY_LENGTH = 64;

    private final String host;
    private final int port;
    /** {@code host:port}, as {@link #address()} gives it. */
    private final String address;
    private final long connectTimeoutMillis;
    private final long deadlineMillis;
    private final long deadlineNanos;
    private final int maxReplyLength;
    private final int maxConcurrentExchanges;
    private final Semaphore exchanges;
    /** The sockets of the exchanges under way, which {@link #close()} closes. */
    private final Set<Socket> open = ConcurrentHashMap.newKeySet();
    /** The client's figures; null when the builder turned them off. */
    private final ClientMetrics metrics;
    /** The caller's executor of asynchronous fetches; null for the client's own pool. */
    private final Executor executor;
    /** The client's own pool, made on the first asynchronous fetch; guarded by this. */
    private ThreadPoolExecutor pool;
    private volatile boolean closed;

    private WynClient(Builder b) {
        host = b.host;
        port = b.port;
        address = host.indexOf(':') >= 0 ? "[" + host + "]:" + port : host + ":" + port;
        connectTimeoutMillis = b.connectTimeout.toMillis();
        deadlineMillis = b.deadline.toMillis();
        deadlineNanos = b.deadline.toNanos();
        maxReplyLength = b.maxReplyLength;
        maxConcurrentExchanges = b.maxConcurrentExchanges;
        exchanges = new Semaphore(maxConcurrentExchanges);
        metrics = b.metrics ? new ClientMetrics(address(), maxConcurrentExchanges, exchanges) : null;
        executor = b.executor;
    }

    /**
     * Starts a client of the monitoring server at a host and port.
     *
     * @param host the server's host name or address
     * @param port the server's port, 1 to 65535
     * @return a builder with the defaults: a connect time-out of 2 s, a
     *     deadline of 10 s, replies of up to
     *     {@link Wyn#DEFAULT_MAX_REPLY_LENGTH} bytes, 16 exchanges at once
     * @throws IllegalArgumentException for an empty host or a port outside
     *     1 to 65535
     */
    public static Builder builder(String host, int port) {
        return new Builder(host, port);
    }

    /**
     * How a {@link WynClient} reaches its server: each setting has a getter
     * of the same name. Not thread-safe; {@link #build()} may be called
     * again.
     */
    public static final class Builder {
        private final String host;
        private final int port;
        private Duration connectTimeout = DEFAULT_CONNECT_TIMEOUT;
        private Duration deadline = DEFAULT_DEADLINE;
        private int maxReplyLength = Wyn.DEFAULT_MAX_REPLY_LENGTH;
        private int maxConcurrentExchanges = DEFAULT_MAX_CONCURRENT_EXCHANGES;
        private boolean metrics = true;
        private Executor executor;

        private Builder(String host, int port) {
            Objects.requireNonNull(host, "host");
            if (host.isEmpty()) throw new IllegalArgumentException("the host is empty");
            if (port < 1 || port > 65535) {
                throw new IllegalArgumentException("port " + port + " is outside 1 to 65535");
            }
            this.host = host;
            this.port = port;
        }

        /**
         * How long a connect may take before the server counts as
         * unreachable ({@link ConnectException}); the deadline bounds it too.
         *
         * @param connectTimeout the time-out, 1 ms to about 24 days
         * @return this builder
         * @throws IllegalArgumentException for a time-out outside that range
         */
        public Builder connectTimeout(Duration connectTimeout) {
            this.connectTimeout = checked("connectTimeout", connectTimeout);
            return this;
        }

        /**
         * How long one exchange may take in all: the connect, sending the
         * request and reading the whole reply ({@link WynDeadlineException}).
         *
         * @param deadline the deadline, 1 ms to about 24 days
         * @return this builder
         * @throws IllegalArgumentException for a deadline outside that range
         */
        public Builder deadline(Duration deadline) {
            this.deadline = checked("deadline", deadline);
            return this;
        }

        /**
         * The longest reply the client reads; a length word above it is
         * refused with a {@link ReplyLengthException} before anything is
         * allocated for it.
         *
         * @param maxReplyLength bytes, the length word included; at least 28,
         *     the length of a status reply
         * @return this builder
         * @throws IllegalArgumentException when it is below 28
         */
        public Builder maxReplyLength(int maxReplyLength) {
            if (maxReplyLength < Wyn.STATUS_REPLY_LENGTH) {
                throw new IllegalArgumentException("maxReplyLength " + maxReplyLength
                        + " is below 28, the length of a status reply");
            }
            this.maxReplyLength = maxReplyLength;
            return this;
        }

        /**
         * How many exchanges the client runs at once; a request beyond them
         * fails at once with a {@link WynBusyException}.
         *
         * @param maxConcurrentExchanges the limit, at least 1
         * @return this builder
         * @throws IllegalArgumentException when it is below 1
         */
        public Builder maxConcurrentExchanges(int maxConcurrentExchanges) {
            if (maxConcurrentExchanges < 1) {
                throw new IllegalArgumentException("maxConcurrentExchanges " + maxConcurrentExchanges
                        + " is below 1");
            }
            this.maxConcurrentExchanges = maxConcurrentExchanges;
            return this;
        }

        /**
         * Whether the client keeps its figures and publishes them as an
         * MXBean ({@link WynClientMXBean}) while it is open: on unless
         * turned off here. Off, {@link WynClient#metrics()} is null and
         * nothing is registered; the decoder's figures
         * ({@link Wyn#decoderMetrics()}) are kept either way.
         *
         * @param metrics false to keep no figures
         * @return this builder
         */
        public Builder metrics(boolean metrics) {
            this.metrics = metrics;
            return this;
        }

        /**
         * The executor that runs the exchanges of
         * {@link WynClient#fetchAsync(ResultType, Request)}, each a task that
         * blocks on its connection until the reply is whole or the deadline
         * has passed. The client does not shut it down. Without one, the
         * client starts a pool of daemon threads on its first asynchronous
         * fetch, at most {@link #maxConcurrentExchanges(int)} of them, each
         * ending after 10 s without work, and ends it when it is closed. On
         * JDK 21 and later, {@code Executors.newVirtualThreadPerTaskExecutor()}
         * runs each exchange on a virtual thread of its own.
         *
         * @param executor the executor; null for the client's own pool
         * @return this builder
         */
        public Builder executor(Executor executor) {
            this.executor = executor;
            return this;
        }

        /**
         * The server's host name or address.
         *
         * @return the host
         */
        public String host() {
            return host;
        }

        /**
         * The server's port.
         *
         * @return 1 to 65535
         */
        public int port() {
            return port;
        }

        /**
         * The connect time-out.
         *
         * @return as set, or {@link WynClient#DEFAULT_CONNECT_TIMEOUT}
         */
        public Duration connectTimeout() {
            return connectTimeout;
        }

        /**
         * The deadline of one exchange.
         *
         * @return as set, or {@link WynClient#DEFAULT_DEADLINE}
         */
        public Duration deadline() {
            return deadline;
        }

        /**
         * The longest reply the client reads.
         *
         * @return bytes, as set, or {@link Wyn#DEFAULT_MAX_REPLY_LENGTH}
         */
        public int maxReplyLength() {
            return maxReplyLength;
        }

        /**
         * How many exchanges the client runs at once.
         *
         * @return as set, or {@link WynClient#DEFAULT_MAX_CONCURRENT_EXCHANGES}
         */
        public int maxConcurrentExchanges() {
            return maxConcurrentExchanges;
        }

        /**
         * Whether the client keeps its figures.
         *
         * @return true unless {@link #metrics(boolean)} turned them off
         */
        public boolean metrics() {
            return metrics;
        }

        /**
         * The executor of asynchronous fetches.
         *
         * @return the caller's executor; empty for the client's own pool
         */
        public Optional<Executor> executor() {
            return Optional.ofNullable(executor);
        }

        /**
         * A client with these settings; its MXBean is registered now, unless
         * {@link #metrics(boolean)} turned it off.
         *
         * @return a new client
         */
        public WynClient build() {
            WynClient client = new WynClient(this);
            if (client.metrics != null) client.metrics.register();
            return client;
        }

        private static Duration checked(String name, Duration d) {
            Objects.requireNonNull(d, name);
            // Socket time-outs are int milliseconds, and 0 would mean none.
            if (d.compareTo(Duration.ofMillis(1)) < 0 || d.compareTo(Duration.ofMillis(Integer.MAX_VALUE)) > 0) {
                throw new IllegalArgumentException(name + " " + d + " is outside 1 ms to "
                        + Integer.MAX_VALUE + " ms");
            }
            return d;
        }
    }

    // ---------------------------------------------------------------- reports

    /**
     * Asks for one page of a report and returns it as an immutable result.
     *
     * @param <R> the report interface of the type
     * @param <T> the result class
     * @param type the report type with its result, for instance
     *     {@link ResultType#RESPONSE_TIME}
     * @param request the request, of the same report type; its fields are
     *     read once, when the call begins
     * @return the result, for the page the request's {@code continueIdx}
     *     names (0: the first)
     * @throws WynStatusException when the server answers with a status reply
     * @throws RefusedReplyException when the library refuses the reply
     * @throws WynDeadlineException when the exchange does not end in time
     * @throws WynBusyException when the client runs as many exchanges as it
     *     allows
     * @throws WynClosedException when the client is closed
     * @throws IOException when the server cannot be reached or the
     *     connection fails
     * @throws IllegalArgumentException when the request is of another type
     */
    @Override
    public <R, T> T fetch(ResultType<R, T> type, Request request) throws IOException {
        Objects.requireNonNull(type, "type");
        ResultCollector<R, T> collector = type.collector();
        fetchInto(type.report(), request, collector.report());
        return collector.result();
    }

    /**
     * Every page of a report, from the page the request names on, each page
     * asked for when the stream reaches it, in an exchange of its own.
     *
     * <p>The stream ends after the page whose {@link ListResult#hasNextPage()}
     * is false, or after {@code maxPages} pages, whichever comes first: a
     * server that keeps issuing continuation indexes cannot keep the caller
     * forever. When it ended at the limit, the last page's
     * {@code hasNextPage()} is still true. A failed exchange ends the stream
     * with an {@link java.io.UncheckedIOException} whose cause is the exception
     * {@link #fetch(ResultType, Request)} would throw.
     *
     * <pre>{@code
     * try (Stream<ReliabilityResult> pages = client.pages(ResultType.RELIABILITY, request, 50)) {
     *     pages.flatMap(p -> p.entries().stream()).forEach(this::show);
     * }
     * }</pre>
     *
     * @param <T> the result class
     * @param type the report type with its result
     * @param request the request of the first page; its fields are copied
     *     now, so the caller may change it afterwards
     * @param maxPages the most pages to ask for, at least 1
     * @return a sequential, lazy stream of the pages
     * @throws IllegalArgumentException when the request is of another type,
     *     or {@code maxPages} is below 1
     */
    @Override
    public <T extends ListResult<?>> Stream<T> pages(ResultType<?, T> type, Request request, int maxPages) {
        return WynOperations.super.pages(type, request, maxPages);
    }

    /**
     * Asks for one page of a report and decodes it into the caller's own
     * report object, which receives the header call and one call per entry
     * before this method returns. For large replies, or for a report object
     * that keeps only what it needs; the reply itself is held whole until it
     * is decoded.
     *
     * @param <R> the report interface of the type
     * @param type the report type, for instance {@link Report#RESPONSE_TIME}
     * @param request the request, of the same report type
     * @param report the report object
     * @throws WynStatusException when the server answers with a status reply;
     *     no report method has been called
     * @throws RefusedReplyException when the library refuses the reply; no
     *     report method has been called
     * @throws WynDeadlineException when the exchange does not end in time
     * @throws WynBusyException when the client runs as many exchanges as it
     *     allows
     * @throws IOException when the server cannot be reached or the
     *     connection fails
     * @throws WynClosedException when the client is closed
     * @throws IllegalArgumentException when the request is of another type,
     *     or the type calls no report method (send it with
     *     {@link #perform(Request)})
     */
    @Override
    public <R> void fetchInto(Report<R> type, Request request, R report) throws IOException {
        Objects.requireNonNull(type, "type");
        Objects.requireNonNull(report, "report");
        if (!type.hasReportObject()) {
            throw new IllegalArgumentException(type + " calls no report method: send it with perform");
        }
        checkType(request, type.type());
        final byte[] message = request.build();
        final ClientMetrics m = begin(type.type());
        final Object event = ExchangeEvents.begin();
        try {
            byte[] reply = exchange(message, type.type());
            check(Wyn.decodeForClient(reply, type, report), reply);
        } catch (IOException | RuntimeException | Error e) {
            failed(m, event, type.type(), e);
            throw e;
        }
        succeeded(m, event, type.type());
    }

    /**
     * Asks for one page of a report without waiting for it: the exchange
     * runs on the {@linkplain Builder#executor(Executor) builder's executor}
     * (by default the client's own small pool of daemon threads), and the
     * future completes with the result that
     * {@link #fetch(ResultType, Request)} would return, or exceptionally
     * with the exception it would throw as the cause
     * ({@code ExecutionException.getCause()} from {@code get()},
     * {@code CompletionException.getCause()} from {@code join()}).
     *
     * <p>The exchange is held to the same deadline, counted from this call
     * (time spent waiting for the executor counts), and takes a place of
     * the same bound as the blocking calls, taken now: when every place is
     * taken, or the client is closed, the future returned has already
     * failed ({@link WynBusyException}, {@link WynClosedException}) and
     * nothing is sent. It is counted in the client's figures as a blocking
     * fetch is.
     *
     * <p>Cancelling the future, or completing it in any other way
     * ({@code complete}, {@code orTimeout} on JDK 9 and later), ends the
     * exchange: its connection is closed and its place is free again at
     * once. Cancelling a stage that depends on the future does not reach
     * it. The result is made on the executor's thread; stages added with
     * {@code thenApply} and the like run there too unless given an executor
     * of their own.
     *
     * <pre>{@code
     * CompletableFuture<ResponseTimeResult> page =
     *         client.fetchAsync(ResultType.RESPONSE_TIME, request);
     * page.thenAccept(this::show).exceptionally(e -> { showFailure(e.getCause()); return null; });
     * }</pre>
     *
     * @param <R> the report interface of the type
     * @param <T> the result class
     * @param type the report type with its result
     * @param request the request, of the same report type; its fields are
     *     read before this method returns, so the caller may change it
     *     afterwards
     * @return the future result
     * @throws IllegalArgumentException when the request is of another type
     */
    @Override
    public <R, T> CompletableFuture<T> fetchAsync(ResultType<R, T> type, Request request) {
        Objects.requireNonNull(type, "type");
        checkType(request, type.type());
        final byte[] message = request.build();
        final long start = System.nanoTime();
        final CompletableFuture<T> future = new CompletableFuture<>();
        final ReportType t = type.type();
        if (closed) {
            future.completeExceptionally(closedException(t));
            return future;
        }
        final ClientMetrics m = metrics;
        if (m != null) m.started();
        final Object event = ExchangeEvents.begin();
        if (!exchanges.tryAcquire()) {
            final WynBusyException busy = busy(t);
            failed(m, event, t, busy);
            future.completeExceptionally(busy);
            return future;
        }
        final AsyncFetch<R, T> fetch = new AsyncFetch<>(type, message, start, future, m, event);
        final Executor runner = executor != null ? executor : pool();
        if (runner == null) {
            fetch.abandon(closedException(t));
            return future;
        }
        try {
            runner.execute(fetch);
        } catch (RejectedExecutionException e) {
            fetch.abandon(closed ? closedException(t) : e);
        }
        return future;
    }

    /** The client's own pool, made now if need be; null once the client is closed. */
    private synchronized Executor pool() {
        if (closed) return null;
        if (pool == null) {
            final AtomicInteger threads = new AtomicInteger();
            final String prefix = "wyn-client-" + address() + "-";
            final ThreadFactory factory = r -> {
                Thread thread = new Thread(r, prefix + threads.incrementAndGet());
                thread.setDaemon(true);
                return thread;
            };
            // At most one thread per place: a fetch takes its place before it is queued.
            ThreadPoolExecutor p = new ThreadPoolExecutor(maxConcurrentExchanges, maxConcurrentExchanges,
                    POOL_IDLE_SECONDS, TimeUnit.SECONDS, new LinkedBlockingQueue<>(), factory);
            p.allowCoreThreadTimeOut(true);
            pool = p;
        }
        return pool;
    }

    /**
     * One asynchronous fetch, from its place taken to its future complete.
     * Its place is given back exactly once: by the exchange when it ran, or
     * at once when the future was completed before it began.
     */
    private final class AsyncFetch<R, T> implements Runnable {
        private static final int WAITING = 0;
        private static final int RUNNING = 1;
        private static final int OVER = 2;

        private final ResultType<R, T> type;
        private final byte[] message;
        private final long start;
        private final CompletableFuture<T> future;
        private final ClientMetrics m;
        private final Object event;
        private final AtomicInteger state = new AtomicInteger(WAITING);
        private final java.util.concurrent.atomic.AtomicBoolean placeHeld =
                new java.util.concurrent.atomic.AtomicBoolean(true);
        /** The exchange's socket once it has one. */
        private volatile Socket socket;

        AsyncFetch(ResultType<R, T> type, byte[] message, long start, CompletableFuture<T> future,
                ClientMetrics m, Object event) {
            this.type = type;
            this.message = message;
            this.start = start;
            this.future = future;
            this.m = m;
            this.event = event;
            future.whenComplete((result, failure) -> ended());
        }

        ReportType type() {
            return type.type();
        }

        @Override
        public void run() {
            if (!state.compareAndSet(WAITING, RUNNING)) return;  // completed before it began
            final ReportType t = type.type();
            try {
                final byte[] reply;
                try {
                    reply = exchangeNow(message, t, start, this);
                } finally {
                    if (metrics != null) metrics.timed(start);
                    releasePlace();
                }
                final ResultCollector<R, T> collector = type.collector();
                check(Wyn.decodeForClient(reply, type.report(), collector.report()), reply);
                final T result = collector.result();
                succeeded(m, event, t);
                future.complete(result);
            } catch (IOException | RuntimeException | Error e) {
                failed(m, event, t, e);
                future.completeExceptionally(e);
            } finally {
                state.set(OVER);
            }
        }

        /** Fails a fetch that has not begun, and gives its place back. */
        void abandon(Throwable why) {
            if (!state.compareAndSet(WAITING, OVER)) return;
            releasePlace();
            failed(m, event, type.type(), why);
            future.completeExceptionally(why);
        }

        /** The exchange's socket, closed at once if the future is complete already. */
        void attach(Socket s) throws IOException {
            socket = s;
            if (future.isDone()) s.close();
        }

        /** The future is complete: a fetch that has not begun gives its place back, one under way ends. */
        private void ended() {
            if (state.compareAndSet(WAITING, OVER)) {
                releasePlace();
                failed(m, event, type.type(), new java.util.concurrent.CancellationException());
                return;
            }
            if (state.get() != RUNNING) return;
            final Socket s = socket;
            if (s != null) {
                try {
                    s.close();
                } catch (IOException e) {
                    // ending it anyway
                }
            }
            // The exchange is over once its connection is: its thread counts it when it sees so.
            releasePlace();
        }

        /** Gives the fetch's place back, the first time only. */
        private void releasePlace() {
            if (placeHeld.compareAndSet(true, false)) exchanges.release();
        }
    }

    // ------------------------------------------------- requests without a result

    /**
     * Sends a request of a type whose reply calls no report method: 10 and 11
     * (add or remove a monitored URL), 19 (remove a user) and 2 (the audio
     * report, accepted unread). It returns when the server has done what was
     * asked; for type 19 the library reads nothing from the reply but a
     * status reply, so returning means only that the server did not refuse.
     *
     * @param request the request
     * @throws WynStatusException when the server answers with a status
     *     reply, or with a return code other than 0 to types 10 and 11 (the
     *     sample server sends 7 for a URL that is monitored already)
     * @throws RefusedReplyException when the library refuses the reply
     * @throws WynDeadlineException when the exchange does not end in time
     * @throws WynBusyException when the client runs as many exchanges as it
     *     allows
     * @throws IOException when the server cannot be reached or the
     *     connection fails
     * @throws WynClosedException when the client is closed
     * @throws IllegalArgumentException when the type's reply calls a report
     *     method (ask with {@link #fetch(ResultType, Request)})
     */
    @Override
    public void perform(Request request) throws IOException {
        Objects.requireNonNull(request, "request");
        Report<?> kind = Report.of(request.type());
        if (kind.hasReportObject()) {
            throw new IllegalArgumentException(kind + " has a result: ask for it with fetch");
        }
        @SuppressWarnings("unchecked")
        Report<Void> none = (Report<Void>) kind;
        final byte[] message = request.build();
        final ClientMetrics m = begin(request.type());
        final Object event = ExchangeEvents.begin();
        try {
            byte[] reply = exchange(message, request.type());
            check(Wyn.decodeForClient(reply, none, null), reply);
        } catch (IOException | RuntimeException | Error e) {
            failed(m, event, request.type(), e);
            throw e;
        }
        succeeded(m, event, request.type());
    }

    /**
     * Adds a URL to those the server monitors for a user (report type 10).
     *
     * @param user the user, at most 32 bytes in modified UTF-8
     * @param url the URL, at most 256 bytes in modified UTF-8
     * @throws WynStatusException when the server refuses: a status reply
     *     ({@code USER_NOT_FOUND}), or its return code (the sample server
     *     sends 7 for a URL that is monitored already)
     * @throws IOException as {@link #perform(Request)} says
     */
    @Override
    public void addUrl(String user, String url) throws IOException {
        perform(Wyn.request(ReportType.ADD_URL).user(user).url(url));
    }

    /**
     * Removes a URL from those the server monitors for a user (report type 11).
     *
     * @param user the user, at most 32 bytes in modified UTF-8
     * @param url the URL, at most 256 bytes in modified UTF-8
     * @throws WynStatusException when the server refuses: a status reply
     *     ({@code URL_NOT_FOUND}, {@code USER_NOT_FOUND}), or its return code
     * @throws IOException as {@link #perform(Request)} says
     */
    @Override
    public void removeUrl(String user, String url) throws IOException {
        perform(Wyn.request(ReportType.REMOVE_URL).user(user).url(url));
    }

    /**
     * Removes a user (report type 19). The library reads nothing from the
     * reply but a status reply: whether the user is gone shows in the next
     * report that names the user ({@code USER_NOT_FOUND}).
     *
     * @param user the user, at most 32 bytes in modified UTF-8
     * @throws WynStatusException when the server answers with a status reply
     *     ({@code USER_NOT_FOUND})
     * @throws IOException as {@link #perform(Request)} says
     */
    @Override
    public void removeUser(String user) throws IOException {
        perform(Wyn.request(ReportType.REMOVE_USER).user(user));
    }

    // ------------------------------------------------------------ the exchange

    /**
     * Sends a request message as it is and returns the whole reply, framed by
     * its length word and not decoded: one exchange under the client's
     * deadline and limit, for a front end that decodes or keeps the reply
     * itself.
     *
     * @param request the request message, as {@link Request#build()} makes it
     * @return the whole reply, its length word included
     * @throws ReplyLengthException when the reply's length word is below 4
     *     or above the client's maximum
     * @throws WynDeadlineException when the exchange does not end in time
     * @throws WynBusyException when the client runs as many exchanges as it
     *     allows
     * @throws EOFException when the server closes the connection before the
     *     reply is whole
     * @throws IOException when the server cannot be reached or the
     *     connection fails
     * @throws WynClosedException when the client is closed
     */
    @Override
    public byte[] exchange(byte[] request) throws IOException {
        final byte[] message = Objects.requireNonNull(request, "request").clone();
        final ClientMetrics m = begin(null);
        final Object event = ExchangeEvents.begin();
        final byte[] reply;
        try {
            reply = exchange(message, null);
        } catch (IOException | RuntimeException | Error e) {
            failed(m, event, null, e);
            throw e;
        }
        succeeded(m, event, null);
        return reply;
    }

    /** Counts a call that asks the server, once it is known to be sent; the client's figures or null. */
    private ClientMetrics begin(ReportType type) throws WynClosedException {
        checkOpen(type);
        final ClientMetrics m = metrics;
        if (m != null) m.started();
        return m;
    }

    /** Counts a call that succeeded, and ends its JFR event. */
    private void succeeded(ClientMetrics m, Object event, ReportType type) {
        if (m != null) m.succeeded();
        ExchangeEvents.end(event, address(), type, "succeeded");
    }

    /** Counts a call that failed by its exception's kind, and ends its JFR event. */
    private void failed(ClientMetrics m, Object event, ReportType type, Throwable e) {
        final int kind = ClientMetrics.kindOf(e);
        if (m != null) m.failed(kind);
        ExchangeEvents.end(event, address(), type, ClientMetrics.kindName(kind));
    }

    private byte[] exchange(byte[] message, ReportType type) throws IOException {
        checkOpen(type);
        if (!exchanges.tryAcquire()) throw busy(type);
        final long start = System.nanoTime();
        try {
            return exchangeNow(message, type, start, null);
        } finally {
            if (metrics != null) metrics.timed(start);
            exchanges.release();
        }
    }

    private WynBusyException busy(ReportType type) {
        return new WynBusyException(about(type) + "not sent: the client of " + address()
                + " already runs " + maxConcurrentExchanges + " exchanges, as many as it allows at once",
                maxConcurrentExchanges);
    }

    /** One exchange whose place is taken; {@code async} is told its socket, to close it when cancelled. */
    private byte[] exchangeNow(byte[] message, ReportType type, long start, AsyncFetch<?, ?> async)
            throws IOException {
        final Socket socket = new Socket();
        open.add(socket);
        try {
            checkOpen(type);  // close() may have run before the socket was in the set
            if (async != null) async.attach(socket);
            connect(socket, start, type);
            socket.setTcpNoDelay(true);
            // A request is at most 580 bytes: it fits the socket's send buffer, so the write
            // does not wait for the server.
            OutputStream out = socket.getOutputStream();
            out.write(message);
            out.flush();
            return Wyn.readReply(new DeadlineInput(socket, start, type), maxReplyLength);
        } catch (ReplyLengthException e) {
            throw new ReplyLengthException(type, e, address());
        } catch (EOFException e) {
            EOFException eof = new EOFException(about(type) + e.getMessage() + " (server " + address() + ")");
            eof.initCause(e);
            throw eof;
        } catch (SocketException e) {
            if (!closed) throw e.getMessage() != null && e.getMessage().startsWith(about(type) + "no connection to ")
                    ? e : failed(e, type, "the connection to " + address() + " failed");
            SocketException gone = new SocketException(about(type) + "the client of " + address()
                    + " was closed during the exchange");
            gone.initCause(e);
            throw gone;
        } finally {
            open.remove(socket);
            try {
                socket.close();
            } catch (IOException e) {
                // the exchange is over either way
            }
        }
    }

    private void connect(Socket socket, long start, ReportType type) throws IOException {
        final long left = left(start);
        if (left <= 0) throw deadline(type, "could not connect to", 0);
        final long leftMillis = atLeastOneMilli(left);
        final boolean deadlineFirst = leftMillis < connectTimeoutMillis;
        try {
            socket.connect(new InetSocketAddress(host, port),
                    (int) (deadlineFirst ? leftMillis : connectTimeoutMillis));
        } catch (SocketTimeoutException e) {
            if (deadlineFirst) throw deadline(type, "could not connect to", 0);
            ConnectException refused = new ConnectException(about(type) + "no connection to " + address()
                    + " within the connect time-out of " + connectTimeoutMillis + " ms");
            refused.initCause(e);
            throw refused;
        } catch (SocketException e) {
            if (closed) throw e;
            throw failed(e, type, "no connection to " + address());
        } catch (UnknownHostException e) {
            UnknownHostException unknown = new UnknownHostException(about(type) + "no connection to "
                    + address() + ": the host name is not known (" + e.getMessage() + ")");
            unknown.initCause(e);
            throw unknown;
        }
    }

    /**
     * The same failure, of the same class, with the report type and the
     * server in its message: "Connection refused" alone names neither.
     */
    private static SocketException failed(SocketException e, ReportType type, String what) {
        final String message = about(type) + what + (e.getMessage() == null ? "" : ": " + e.getMessage());
        final SocketException named;
        if (e instanceof ConnectException) {
            named = new ConnectException(message);
        } else if (e instanceof NoRouteToHostException) {
            named = new NoRouteToHostException(message);
        } else if (e instanceof PortUnreachableException) {
            named = new PortUnreachableException(message);
        } else {
            named = new SocketException(message);
        }
        named.initCause(e);
        return named;
    }

    /** The socket's stream, each read waiting only for what is left of the deadline. */
    private final class DeadlineInput extends InputStream {
        private final Socket socket;
        private final InputStream in;
        private final long start;
        private final ReportType type;
        private long received;

        DeadlineInput(Socket socket, long start, ReportType type) throws IOException {
            this.socket = socket;
            this.in = socket.getInputStream();
            this.start = start;
            this.type = type;
        }

        @Override
        public int read() throws IOException {
            byte[] one = new byte[1];
            return read(one, 0, 1) < 0 ? -1 : one[0] & 0xFF;
        }

        @Override
        public int read(byte[] b, int off, int len) throws IOException {
            if (len == 0) return 0;
            final long left = left(start);
            if (left <= 0) throw deadline(type, "no whole reply from", received);
            socket.setSoTimeout((int) atLeastOneMilli(left));
            final int n;
            try {
                n = in.read(b, off, len);
            } catch (SocketTimeoutException e) {
                throw deadline(type, "no whole reply from", received);
            }
            if (n > 0) received += n;
            return n;
        }
    }

    private long left(long start) {
        return deadlineNanos - (System.nanoTime() - start);
    }

    /** A socket time-out for what is left: never 0, which would mean no time-out at all. */
    private static long atLeastOneMilli(long nanos) {
        return Math.max(1, TimeUnit.NANOSECONDS.toMillis(nanos + 999_999));
    }

    private WynDeadlineException deadline(ReportType type, String what, long received) {
        return new WynDeadlineException(about(type) + what + " " + address() + " within the deadline of "
                + deadlineMillis + " ms" + (received > 0 ? " (" + received + " bytes of the reply came)" : ""),
                deadlineMillis, received);
    }

    // ----------------------------------------------------------------- results

    /** Throws what a decoded reply says went wrong, or returns when it is a report. */
    private void check(MapResult result, byte[] reply) throws IOException {
        if (result.isStatusReply()) throw new WynStatusException(result, address());
        final ReportType type = result.reportType();
        if (result.isDecoded()) {
            if (MapResult.returnsServerCode(type) && result.code() != MapResult.OK) {
                throw new WynStatusException(result, address());
            }
            return;
        }
        // The library decodes no reply of this type: only a status reply says anything.
        if (type == ReportType.REMOVE_USER) return;
        final String reason = result.notOfType() != null ? result.notOfType()
                : MapResult.returnsServerCode(type) && reply.length < URL_MANAGE_REPLY_LENGTH
                ? "it is shorter than the " + URL_MANAGE_REPLY_LENGTH + " bytes of a URL add or remove reply"
                : REFUSED.replace("--type N", "--type " + type.number());
        throw new RefusedReplyException(type, reply.length, reason, address());
    }

    /** Refuses a request of another report type than the one it is asked with. */
    static void checkType(Request request, ReportType type) {
        Objects.requireNonNull(request, "request");
        if (request.type() != type) {
            throw new IllegalArgumentException("a request of report type " + request.type().number() + " ("
                    + request.type().reportName() + ") for a reply of report type " + type.number() + " ("
                    + type.reportName() + ")");
        }
    }

    private static String about(ReportType type) {
        return type == null ? "" : RefusedReplyException.about(type) + ": ";
    }

    // ------------------------------------------------------------------- state

    private void checkOpen(ReportType type) throws WynClosedException {
        if (closed) throw closedException(type);
    }

    private WynClosedException closedException(ReportType type) {
        return new WynClosedException(about(type) + "not sent: this client of " + address() + " is closed");
    }

    /**
     * The server's host and port.
     *
     * @return {@code host:port}
     */
    public String address() {
        return address;
    }

    /**
     * The deadline of one exchange.
     *
     * @return the deadline
     */
    public Duration deadline() {
        return Duration.ofNanos(deadlineNanos);
    }

    /**
     * How many exchanges the client runs at once.
     *
     * @return the limit
     */
    public int maxConcurrentExchanges() {
        return maxConcurrentExchanges;
    }

    /**
     * The connect time-out.
     *
     * @return the time-out
     */
    public Duration connectTimeout() {
        return Duration.ofMillis(connectTimeoutMillis);
    }

    /**
     * The longest reply the client reads.
     *
     * @return bytes, the length word included
     */
    public int maxReplyLength() {
        return maxReplyLength;
    }

    /**
     * The executor of asynchronous fetches the builder was given.
     *
     * @return the caller's executor; empty when the client runs them on a
     *     pool of its own
     */
    public Optional<Executor> executor() {
        return Optional.ofNullable(executor);
    }

    /**
     * The client's figures, as its MXBean publishes them: for a front end
     * that shows them itself. They stay readable after {@link #close()}.
     *
     * @return the figures, or null when the builder turned them off
     */
    public WynClientMXBean metrics() {
        return metrics;
    }

    /**
     * The name the client's MXBean is registered under, for instance
     * {@code wyn:type=Client,name="monitor.example.net:4711"}.
     *
     * @return the name; null when the figures are off, the client is
     *     closed, or the platform MBean server refused it
     */
    public String metricsObjectName() {
        javax.management.ObjectName n = metrics == null ? null : metrics.objectName();
        return n == null ? null : n.toString();
    }

    /**
     * Refuses new exchanges and ends those under way: their connections are
     * closed, and their calls throw an {@link IOException}. Calling it again
     * does nothing.
     */
    @Override
    public void close() {
        closed = true;
        if (metrics != null) metrics.unregister();
        for (Socket s : open) {
            try {
                s.close();
            } catch (IOException e) {
                // closing anyway
            }
        }
        final ThreadPoolExecutor p;
        synchronized (this) {
            p = pool;
        }
        if (p != null) {
            // Fetches that never ran: each fails, and gives its place back.
            for (Runnable r : p.shutdownNow()) {
                if (r instanceof AsyncFetch) ((AsyncFetch<?, ?>) r).abandon(closedException(((AsyncFetch<?, ?>) r).type()));
            }
        }
    }

    /** For logs: the server and the settings. */
    @Override
    public String toString() {
        return "WynClient[" + address() + ", connect time-out " + connectTimeoutMillis + " ms, deadline "
                + deadlineMillis + " ms, replies up to " + maxReplyLength + " bytes, "
                + maxConcurrentExchanges + " exchanges at once" + (closed ? ", closed" : "") + "]";
    }
}
