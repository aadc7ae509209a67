package wyn;

import java.io.IOException;
import java.lang.management.ManagementFactory;
import java.net.ConnectException;
import java.net.NoRouteToHostException;
import java.net.UnknownHostException;
import java.util.concurrent.Semaphore;
import java.util.concurrent.atomic.AtomicLongArray;
import java.util.concurrent.atomic.LongAdder;
import java.util.logging.Level;
import java.util.logging.Logger;

import javax.management.InstanceAlreadyExistsException;
import javax.management.InstanceNotFoundException;
import javax.management.JMException;
import javax.management.MBeanServer;
import javax.management.ObjectName;

/**
 * The figures of one {@link WynClient}: striped counters ({@link LongAdder}),
 * so that threads running exchanges at once do not write one cache line.
 * Holds the client's semaphore and strings, never the client nor anything of
 * a caller, so a registered MXBean keeps no web application loaded.
 */
final class ClientMetrics implements WynClientMXBean {
    // Failure kinds.
    static final int CONNECT = 0;
    static final int DEADLINE = 1;
    static final int BUSY = 2;
    static final int STATUS = 3;
    static final int REFUSED_REPLY = 4;
    static final int IO = 5;
    static final int OTHER = 6;
    private static final int KINDS = 7;
    /** The kinds as the JFR event and the Prometheus page name them. */
    private static final String[] KIND_NAMES = {"connect", "deadline", "busy", "status", "refused_reply", "io",
        "other"};

    /** The name of a failure kind. */
    static String kindName(int kind) {
        return KIND_NAMES[kind];
    }

    /** The buckets' upper bounds. */
    private static final double[] BOUNDS_MILLIS = {1, 2.5, 5, 10, 25, 50, 100, 250, 500, 1000, 2500,
        5000, 10000, 30000};
    private static final long[] BOUNDS_NANOS = new long[BOUNDS_MILLIS.length];

    static {
        for (int i = 0; i < BOUNDS_MILLIS.length; i++) BOUNDS_NANOS[i] = (long) (BOUNDS_MILLIS[i] * 1e6);
    }

    /** The slots of the last minute's largest latency: 10 s each, six of them. */
    private static final long SLOT_NANOS = 10_000_000_000L;
    private static final int SLOTS = 6;
    /** A slot holds its number (low 24 bits) above the largest latency in microseconds (40 bits). */
    private static final int MICROS_BITS = 40;
    private static final long MICROS_MASK = (1L << MICROS_BITS) - 1;

    private final String address;
    private final int maxConcurrent;
    private final Semaphore exchanges;
    private final LongAdder started = new LongAdder();
    private final LongAdder succeeded = new LongAdder();
    private final LongAdder[] failed = adders(KINDS);
    /** Per bucket, not cumulative; the last holds what is above every bound. */
    private final LongAdder[] buckets = adders(BOUNDS_NANOS.length + 1);
    private final LongAdder sumNanos = new LongAdder();
    private final AtomicLongArray largest = new AtomicLongArray(SLOTS);
    /** Where the MXBean is registered; null when it is not. */
    private volatile ObjectName name;

    ClientMetrics(String address, int maxConcurrent, Semaphore exchanges) {
        this.address = address;
        this.maxConcurrent = maxConcurrent;
        this.exchanges = exchanges;
    }

    private static LongAdder[] adders(int n) {
        LongAdder[] a = new LongAdder[n];
        for (int i = 0; i < n; i++) a[i] = new LongAdder();
        return a;
    }

    void started() {
        started.increment();
    }

    void succeeded() {
        succeeded.increment();
    }

    void failed(int kind) {
        failed[kind].increment();
    }

    /** The kind of a failed exchange's exception. */
    static int kindOf(Throwable e) {
        if (e instanceof WynDeadlineException) return DEADLINE;
        if (e instanceof WynBusyException) return BUSY;
        if (e instanceof WynStatusException) return STATUS;
        if (e instanceof RefusedReplyException) return REFUSED_REPLY;
        if (e instanceof ConnectException || e instanceof NoRouteToHostException
                || e instanceof UnknownHostException) {
            return CONNECT;
        }
        if (e instanceof IOException) return IO;
        return OTHER;
    }

    /** Times an exchange that went out on a connection, from {@code start} (System.nanoTime). */
    void timed(long start) {
        final long now = System.nanoTime();
        final long nanos = Math.max(0, now - start);
        int b = 0;
        while (b < BOUNDS_NANOS.length && nanos > BOUNDS_NANOS[b]) b++;
        buckets[b].increment();
        sumNanos.add(nanos);
        final long slot = Math.floorDiv(now, SLOT_NANOS);
        final int at = (int) Math.floorMod(slot, (long) SLOTS);
        final long stamp = (slot & 0xFFFFFF) << MICROS_BITS;
        final long micros = Math.min(MICROS_MASK, nanos / 1000);
        while (true) {
            long kept = largest.get(at);
            boolean sameSlot = (kept & ~MICROS_MASK) == stamp;
            if (sameSlot && (kept & MICROS_MASK) >= micros) return;
            if (largest.compareAndSet(at, kept, stamp | micros)) return;
        }
    }

    // --------------------------------------------------------- registration

    /** Registers the MXBean under a name of its own; logs and carries on when it cannot. */
    void register() {
        Thread thread = Thread.currentThread();
        ClassLoader context = thread.getContextClassLoader();
        try {
            // Nothing the JMX implementation looks up may find the caller's class loader.
            thread.setContextClassLoader(ClientMetrics.class.getClassLoader());
            MBeanServer server = ManagementFactory.getPlatformMBeanServer();
            for (int n = 1; n <= 10_000; n++) {
                ObjectName candidate = new ObjectName("wyn:type=Client,name="
                        + ObjectName.quote(n == 1 ? address : address + "#" + n));
                try {
                    server.registerMBean(this, candidate);
                    name = candidate;
                    return;
                } catch (InstanceAlreadyExistsException e) {
                    // another open client of the same server: the next number
                }
            }
            notRegistered(null);
        } catch (JMException | RuntimeException | LinkageError e) {
            notRegistered(e);
        } finally {
            try {
                thread.setContextClassLoader(context);
            } catch (RuntimeException e) {
                // it was not changed either
            }
        }
    }

    private void notRegistered(Throwable e) {
        Logger log = Logger.getLogger(Wyn.LOGGER_NAME);
        if (log.isLoggable(Level.FINE)) {
            log.log(Level.FINE, "the MXBean of the client of " + address + " is not registered", e);
        }
    }

    /** Unregisters the MXBean, once. */
    void unregister() {
        ObjectName n = name;
        name = null;
        if (n == null) return;
        try {
            ManagementFactory.getPlatformMBeanServer().unregisterMBean(n);
        } catch (InstanceNotFoundException e) {
            // someone unregistered it already
        } catch (JMException | RuntimeException | LinkageError e) {
            notRegistered(e);
        }
    }

    /** Where the MXBean is registered, or null. */
    ObjectName objectName() {
        return name;
    }

    // ------------------------------------------------------------ the MXBean

    @Override
    public String getAddress() {
        return address;
    }

    @Override
    public long getExchangesStarted() {
        return started.sum();
    }

    @Override
    public long getExchangesSucceeded() {
        return succeeded.sum();
    }

    @Override
    public long getExchangesFailed() {
        long n = 0;
        for (LongAdder a : failed) n += a.sum();
        return n;
    }

    @Override
    public long getFailedConnect() {
        return failed[CONNECT].sum();
    }

    @Override
    public long getFailedDeadline() {
        return failed[DEADLINE].sum();
    }

    @Override
    public long getFailedBusy() {
        return failed[BUSY].sum();
    }

    @Override
    public long getFailedStatus() {
        return failed[STATUS].sum();
    }

    @Override
    public long getFailedRefusedReply() {
        return failed[REFUSED_REPLY].sum();
    }

    @Override
    public long getFailedIo() {
        return failed[IO].sum();
    }

    @Override
    public long getFailedOther() {
        return failed[OTHER].sum();
    }

    @Override
    public int getExchangesInFlight() {
        return Math.max(0, maxConcurrent - exchanges.availablePermits());
    }

    @Override
    public int getMaxConcurrentExchanges() {
        return maxConcurrent;
    }

    @Override
    public double[] getLatencyBucketBoundsMillis() {
        return BOUNDS_MILLIS.clone();
    }

    @Override
    public long[] getLatencyBucketCounts() {
        long[] c = new long[buckets.length];
        long n = 0;
        for (int i = 0; i < buckets.length; i++) {
            n += buckets[i].sum();
            c[i] = n;
        }
        return c;
    }

    @Override
    public long getLatencyCount() {
        long n = 0;
        for (LongAdder a : buckets) n += a.sum();
        return n;
    }

    @Override
    public double getLatencySumMillis() {
        return sumNanos.sum() / 1e6;
    }

    @Override
    public double getLatencyMaxLastMinuteMillis() {
        final long slot = Math.floorDiv(System.nanoTime(), SLOT_NANOS);
        long most = 0;
        for (int i = 0; i < SLOTS; i++) {
            long kept = largest.get(i);
            if (kept == 0) continue;
            long keptSlot = kept >>> MICROS_BITS;
            // Slot numbers are kept modulo 2^24: the age is too.
            long age = (slot - keptSlot) & 0xFFFFFF;
            if (age < SLOTS) most = Math.max(most, kept & MICROS_MASK);
        }
        return most / 1000.0;
    }
}
