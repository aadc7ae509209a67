package wyn;

import java.lang.management.ManagementFactory;
import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Iterator;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.atomic.AtomicLongArray;
import java.util.logging.Level;
import java.util.logging.Logger;

import javax.management.JMException;
import javax.management.ObjectName;

import wyn.report.ReportType;

/**
 * The decoder's counters: one array per thread that decodes, written by that
 * thread alone with plain ordered stores (no lock, no atomic instruction,
 * no cache line that two threads write), and added up when they are read.
 * A thread's array lives in {@link NativeDecoder}'s per-thread box, so that
 * counting costs no look-up of its own. The arrays of threads that have
 * ended are folded into one and let go.
 *
 * <p>Only classes of the JDK and of this jar are kept: nothing of a caller,
 * so a web application that decodes can be unloaded.
 */
final class DecoderMetrics implements WynDecoderMXBean {
    // The counters of one report type, at type * SLOTS.
    static final int DECODED = 0;
    static final int BYTES = 1;
    static final int THREW = 2;
    static final int REFUSED_LENGTH_WORD = 3;
    static final int REFUSED_SHORT = 4;
    static final int REFUSED_OTHER_TYPE = 5;
    static final int REFUSED_TYPE_LENGTH = 6;
    static final int IGNORED = 7;
    /** URL_NOT_FOUND, FAIL_BAD_CONTIX, LOC_NOT_FOUND, USER_NOT_FOUND, unknown. */
    static final int STATUS_FIRST = 8;
    static final int STATUS_UNKNOWN = STATUS_FIRST + 4;
    static final int SLOTS = 16;
    private static final int SHIFT = 4;

    private static final String[] REASONS = {"length_word", "short", "other_type", "type_length"};
    private static final String[] STATUS_CODES = {"URL_NOT_FOUND", "FAIL_BAD_CONTIX", "LOC_NOT_FOUND",
        "USER_NOT_FOUND", "unknown"};

    private static final int TYPES = ReportType.values().length + 1;
    static final int SIZE = TYPES << SHIFT;

    /** The counters of each thread that has decoded, while it runs. */
    private static final List<ThreadCounts> LIVE = new ArrayList<ThreadCounts>();
    /** The counters of the threads that have ended, added up. */
    private static final long[] ENDED = new long[SIZE];
    /** Sweep for ended threads when this many arrays are kept. */
    private static int sweepAt = 64;

    private static final class ThreadCounts extends WeakReference<Thread> {
        final AtomicLongArray counts;

        ThreadCounts(Thread thread, AtomicLongArray counts) {
            super(thread);
            this.counts = counts;
        }

        boolean ended() {
            Thread t = get();
            return t == null || !t.isAlive();
        }
    }

    private DecoderMetrics() {}

    /** The calling thread's new counters; the first also registers the MXBean. */
    static AtomicLongArray newForThisThread() {
        AtomicLongArray counts = new AtomicLongArray(SIZE);
        synchronized (LIVE) {
            if (LIVE.size() >= sweepAt) {
                sweep();
                sweepAt = Math.max(64, 2 * LIVE.size());
            }
            LIVE.add(new ThreadCounts(Thread.currentThread(), counts));
        }
        Registration.ensure();
        return counts;
    }

    /** Counts one reply of {@code type} in {@code slot}: the calling thread's own array. */
    static void count(AtomicLongArray counts, int type, int slot) {
        int i = (type << SHIFT) + slot;
        counts.lazySet(i, counts.get(i) + 1);
    }

    /** Counts a reply refused as not of its type: by its name, or by its length. */
    static void notOfType(AtomicLongArray counts, int type, boolean otherTypesName) {
        count(counts, type, otherTypesName ? REFUSED_OTHER_TYPE : REFUSED_TYPE_LENGTH);
    }

    /** Counts a status reply by the result mapData gives it: 2 to 5, or 1 for an unknown code. */
    static void status(AtomicLongArray counts, int type, int result) {
        count(counts, type, STATUS_FIRST + (result >= 2 && result <= 5 ? result - 2 : 4));
    }

    /**
     * Counts a reply the library did not decode: for its length word, or as
     * too short; a type 19 reply, which it never decodes, as ignored.
     */
    static void refused(AtomicLongArray counts, int type, boolean lengthWord) {
        count(counts, type, lengthWord ? REFUSED_LENGTH_WORD
                : type == ReportType.REMOVE_USER.number() ? IGNORED : REFUSED_SHORT);
    }

    /** Counts one reply decoded, and its bytes. */
    static void decoded(AtomicLongArray counts, int type, int bytes) {
        int i = type << SHIFT;
        counts.lazySet(i + DECODED, counts.get(i + DECODED) + 1);
        counts.lazySet(i + BYTES, counts.get(i + BYTES) + bytes);
    }

    /** Folds the arrays of ended threads into {@link #ENDED}; holds LIVE's lock. */
    private static void sweep() {
        for (Iterator<ThreadCounts> it = LIVE.iterator(); it.hasNext(); ) {
            ThreadCounts t = it.next();
            if (t.ended()) {
                // A thread's end happens-before isAlive() says so: its last writes are seen.
                for (int i = 0; i < SIZE; i++) ENDED[i] += t.counts.get(i);
                it.remove();
            }
        }
    }

    /** Every counter now, added up over the threads. */
    static long[] snapshot() {
        long[] sum;
        synchronized (LIVE) {
            sweep();
            sum = ENDED.clone();
            for (ThreadCounts t : LIVE) {
                for (int i = 0; i < SIZE; i++) sum[i] += t.counts.get(i);
            }
        }
        return sum;
    }

    private static long total(long[] s, int slot) {
        long n = 0;
        for (int type = 1; type < TYPES; type++) n += s[(type << SHIFT) + slot];
        return n;
    }

    /** The figures as the MXBean shows them. */
    static WynDecoderMXBean view() {
        return INSTANCE;
    }

    private static final DecoderMetrics INSTANCE = new DecoderMetrics();

    @Override
    public long getRepliesDecoded() {
        return total(snapshot(), DECODED);
    }

    @Override
    public long getBytesDecoded() {
        return total(snapshot(), BYTES);
    }

    @Override
    public long getRepliesRefused() {
        long[] s = snapshot();
        long n = 0;
        for (int r = 0; r < REASONS.length; r++) n += total(s, REFUSED_LENGTH_WORD + r);
        return n;
    }

    @Override
    public Map<String, Long> getRepliesRefusedByReason() {
        long[] s = snapshot();
        Map<String, Long> m = new LinkedHashMap<String, Long>();
        for (int r = 0; r < REASONS.length; r++) m.put(REASONS[r], total(s, REFUSED_LENGTH_WORD + r));
        return Collections.unmodifiableMap(m);
    }

    @Override
    public long getStatusReplies() {
        long[] s = snapshot();
        long n = 0;
        for (int c = 0; c < STATUS_CODES.length; c++) n += total(s, STATUS_FIRST + c);
        return n;
    }

    @Override
    public Map<String, Long> getStatusRepliesByCode() {
        long[] s = snapshot();
        Map<String, Long> m = new LinkedHashMap<String, Long>();
        for (int c = 0; c < STATUS_CODES.length; c++) m.put(STATUS_CODES[c], total(s, STATUS_FIRST + c));
        return Collections.unmodifiableMap(m);
    }

    @Override
    public long getRepliesIgnored() {
        return total(snapshot(), IGNORED);
    }

    @Override
    public long getReportMethodsThrew() {
        return total(snapshot(), THREW);
    }

    @Override
    public ReportTypeCounts[] getReportTypes() {
        long[] s = snapshot();
        ReportType[] types = ReportType.values();
        ReportTypeCounts[] rows = new ReportTypeCounts[types.length];
        for (int k = 0; k < types.length; k++) {
            long[] c = new long[SLOTS];
            System.arraycopy(s, types[k].number() << SHIFT, c, 0, SLOTS);
            rows[k] = new ReportTypeCounts(types[k], c);
        }
        return rows;
    }

    /** Registers the MXBean once, in the platform MBean server. */
    private static final class Registration {
        static final boolean DONE = register();

        /** Initialises this class, which registers, the first time. */
        static boolean ensure() {
            return DONE;
        }

        private static boolean register() {
            Thread thread = Thread.currentThread();
            ClassLoader context = thread.getContextClassLoader();
            try {
                // Whatever the JMX implementation looks up while it registers, it must not find
                // the class loader of the web application whose thread happens to decode first.
                thread.setContextClassLoader(DecoderMetrics.class.getClassLoader());
                ManagementFactory.getPlatformMBeanServer().registerMBean(INSTANCE,
                        new ObjectName(OBJECT_NAME));
                return true;
            } catch (JMException | RuntimeException | LinkageError e) {
                // Another copy of the jar registered first, a security manager says no, or the
                // runtime has no java.management module: the figures are still counted, and
                // Wyn.decoderMetrics() gives them.
                Logger log = Logger.getLogger(Wyn.LOGGER_NAME);
                if (log.isLoggable(Level.FINE)) {
                    log.log(Level.FINE, "the decoder's MXBean " + OBJECT_NAME + " is not registered", e);
                }
                return false;
            } finally {
                try {
                    thread.setContextClassLoader(context);
                } catch (RuntimeException e) {
                    // it was not changed either
                }
            }
        }
    }
}
