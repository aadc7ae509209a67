package wyn;

import java.lang.ref.SoftReference;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.util.concurrent.atomic.AtomicLongArray;

/**
 * The way {@link Wyn#decode(byte[], Report, Object)} goes through the
 * library: one native call per reply, which checks and decodes the reply as
 * {@code mapData} does but, instead of calling the report object from native
 * code, writes the calls down in an int array (which method, its ints, and
 * each text as a span of a texts array with its kind). The calls are then made
 * here, in Java, where the JIT compiles them like any other. With the
 * library's tracing on, the native call takes {@code mapData}'s own path, so
 * that the trace lines stay between the calls.
 *
 * <p>The native side copies a reply of up to 16 KiB. A longer one (up to
 * 16 MiB) it reads where the VM keeps the array: no read goes past the
 * array's length, which the VM gives and nothing can change, the header
 * (length word, name, count) is copied once and read from the copy, and each
 * text is measured and copied in one pass, so that what the library decides
 * about a text is what it holds. The array is held from the collector a
 * bounded part of the reply at a time (under a millisecond's work), then
 * let go and taken again, so that other threads never wait long for a
 * collection. Either way the library copies the texts Java makes side by
 * side into a texts array (kept per thread up to 256 KiB, like the
 * description), and the strings are made from there, from the bytes the
 * library measured, never from the caller's array; a text that finds no
 * room the library makes itself. So another thread changing the array while a reply is decoded can
 * change what is decoded (texts, ints, a refusal), never memory safety, and
 * never gives a string that no version of the reply holds.
 *
 * <p>The layout of a description is the library's (src/reports/describe.h);
 * the constants below must stay in step with it.
 */
final class NativeDecoder {
    // The header of a description.
    static final int OUTCOME = 0;
    static final int RESULT = 1;
    static final int END = 2;
    static final int FLAGS = 3;
    static final int TYPE_FIT = 4;
    static final int TYPE_DETAIL = 5;
    static final int TYPE_ENTRY_SIZE = 6;
    static final int LIST_END_AT = 7;
    static final int LIST_END_URL_LEN = 8;
    static final int FIRST_CALL = 9;

    // OUTCOME
    static final int DECODED = 0;
    static final int STATUS_REPLY = 1;
    static final int REFUSED = 2;
    static final int NOT_OF_TYPE = 3;

    // FLAGS
    static final int CALLS_MADE = 1;
    static final int ERROR_LINES_ON = 2;
    static final int TOO_SMALL = 4;

    // TYPE_FIT
    static final int FITS = 0;
    static final int UNKNOWN_NAME = 1;
    static final int OTHER_TYPES_NAME = 2;
    static final int NOT_OF_TYPES_LENGTH = 3;

    // A call's first int: the method | its argument count << 8.
    static final int HEADER_CALL = 0;
    static final int ENTRY_CALL = 1;
    private static final int ARG_COUNT_SHIFT = 8;

    // A text's second int: its length | its kind << 16.
    private static final int LATIN1 = 0;
    private static final int UTF8 = 1;
    private static final int LENGTH_MASK = 0xFFFF;
    private static final int KIND_SHIFT = 16;
    private static final int KIND_MASK = 0xF;

    /**
     * The texts of a reply are copied side by side into a texts array of
     * half its length, or of FIRST_TEXTS bytes for a short one.
     */
    private static final int FIRST_TEXTS = 8192;

    /**
     * The most a thread keeps for its next reply, per array: a texts array
     * of up to 256 KiB (replies of up to 512 KiB) and a description of up to
     * 64Ki ints. A longer reply's arrays serve its decode alone and go with
     * it, so that a pool of container threads that once decoded long replies
     * does not go on holding megabytes each until the collector runs short;
     * the thread keeps the arrays it had before.
     */
    static final int MOST_KEPT_BYTES = 256 << 10;
    static final int MOST_KEPT_INTS = MOST_KEPT_BYTES / 4;

    // traceError's what.
    private static final int REPORT_METHOD_THREW = 1;
    private static final int LIST_ENDED = 2;

    /** The size of a thread's first description: a reply of a few dozen entries. */
    private static final int FIRST_SIZE = 1024;

    private static final Charset UTF_8 = StandardCharsets.UTF_8;

    /**
     * Per thread, its last description array and its last texts array, each
     * softly held, for the next reply: the first two elements of a box,
     * emptied while a decode uses them, so that a report method that decodes
     * another reply gets arrays of its own. The third is the thread's
     * counters ({@link DecoderMetrics}), kept for good. Only classes of the
     * JDK are kept per thread, so a web application that uses the jar from
     * its own class loader can still be unloaded.
     */
    private static final ThreadLocal<Object[]> DESCRIPTIONS = new ThreadLocal<Object[]>();

    static {
        // As the three native classes load it: by name, or the file named.
        String file = System.getProperty(Wyn.LIBRARY_FILE_PROPERTY);
        if (file == null || file.isEmpty()) {
            System.loadLibrary("WYNjni");
        } else {
            System.load(file);
        }
    }

    private NativeDecoder() {}

    /**
     * Decodes {@code reply} for {@code reportType} into a description in
     * {@code description}; with the library's tracing on, into {@code report}
     * as {@code mapData} does. A reply that cannot be of the type is refused
     * first. Throws what the report object threw (tracing on) or the VM.
     *
     * @return the strings of the texts that only the native side makes, or
     *     null when there are none
     */
    private static native Object[] describe(byte[] reply, int replyLength, int reportType,
            Object report, int[] description, int descriptionLength, byte[] texts);

    /**
     * Writes an "Error: " line where {@code mapData} would: after the report
     * method {@code method} threw, or after the last entry of a list that
     * ended at entry {@code k}.
     */
    private static native void traceError(int what, String method, int k, int urlLen);

    private static Object[] threadBox() {
        Object[] box = DESCRIPTIONS.get();
        if (box == null) {
            box = new Object[3];
            box[2] = DecoderMetrics.newForThisThread();
            DESCRIPTIONS.set(box);
        }
        return box;
    }

    /**
     * Decodes a reply; see {@link Calls}. The caller releases what it gets,
     * in a finally block.
     *
     * @param reply the whole reply
     * @param reportType the report type
     * @param report the report object, called now only with tracing on
     */
    static Calls decode(byte[] reply, int reportType, Object report) {
        Object[] box = threadBox();
        @SuppressWarnings("unchecked")
        SoftReference<int[]> kept = (SoftReference<int[]>) box[0];
        int[] d = kept == null ? null : kept.get();
        if (d == null) {
            kept = null;
            d = new int[FIRST_SIZE];
        } else {
            box[0] = null;
        }
        // Room for the texts: half a reply's bytes holds those of any layout
        // but a few with texts that fill wide fields, whose other texts the
        // library makes itself.
        byte[] texts;
        SoftReference<byte[]> keptTexts = null;
        int room = Math.max(reply.length / 2, FIRST_TEXTS);
        if (room <= MOST_KEPT_BYTES) {
            @SuppressWarnings("unchecked")
            SoftReference<byte[]> k = (SoftReference<byte[]>) box[1];
            texts = k == null ? null : k.get();
            if (texts == null || texts.length < room) {
                texts = new byte[room];
            } else {
                keptTexts = k;
                box[1] = null;
            }
        } else {
            texts = new byte[room];
        }
        Calls calls = new Calls(box, reportType, kept, d, keptTexts, texts);
        try {
            calls.strings = describe(reply, reply.length, reportType, report, d, d.length, texts);
            // Too small: once more with the size it said, which another
            // thread changing the length word may make wrong again; then
            // with the size no reply of the array's length can exceed.
            for (int tries = 0; (calls.d[FLAGS] & TOO_SMALL) != 0; tries++) {
                int need = tries == 0 ? calls.d[END] : FIRST_CALL + 64 + reply.length / 4;
                if (tries > 1 || need <= calls.d.length) {
                    throw new IllegalStateException("the native library described a reply in "
                            + need + " ints, then found them too few: wynjni.jar and the"
                            + " library are not of one version");
                }
                calls.d = new int[need];
                calls.strings = describe(reply, reply.length, reportType, report, calls.d, need,
                        texts);
            }
        } catch (Throwable t) {
            // With tracing on, the report object is called from here: what it threw, or the VM.
            calls.threw(t);
            calls.release();
            throw t;
        }
        return calls;
    }

    /**
     * A reply's description and the calls it holds, made by a
     * {@link Dispatch} through {@link #header} and {@link #entry} and the
     * argument readers {@link #i} and {@link #s}, in argument order. Belongs
     * to one decode on one thread.
     */
    static final class Calls {
        private final Object[] box;
        private final int reportType;
        /** The thread's decoder counters. */
        final AtomicLongArray counts;
        private final SoftReference<int[]> kept;
        private final SoftReference<byte[]> keptTexts;
        int[] d;
        private final byte[] texts;
        Object[] strings;
        private int at;
        private boolean inEntries;

        Calls(Object[] box, int reportType, SoftReference<int[]> kept, int[] d,
                SoftReference<byte[]> keptTexts, byte[] texts) {
            this.box = box;
            this.reportType = reportType;
            this.counts = (AtomicLongArray) box[2];
            this.kept = kept;
            this.d = d;
            this.keptTexts = keptTexts;
            this.texts = texts;
        }

        int outcome() {
            return d[OUTCOME];
        }

        int result() {
            return d[RESULT];
        }

        int typeFit() {
            return d[TYPE_FIT];
        }

        int typeDetail() {
            return d[TYPE_DETAIL];
        }

        int typeEntrySize() {
            return d[TYPE_ENTRY_SIZE];
        }

        /** Counts a decode that ended in an exception. */
        void threw(Throwable t) {
            if (!(t instanceof LinkageError)) {
                DecoderMetrics.count(counts, reportType, DecoderMetrics.THREW);
            }
        }

        /** Whether the calls have been made already, through mapData's path. */
        boolean callsMade() {
            return (d[FLAGS] & CALLS_MADE) != 0;
        }

        /**
         * Hands the arrays back to the thread for its next reply: those of up
         * to the most it keeps; for a longer one, what it had before.
         */
        void release() {
            if (d.length <= MOST_KEPT_INTS) {
                box[0] = kept != null && kept.get() == d ? kept : new SoftReference<int[]>(d);
            } else {
                box[0] = kept;
            }
            if (texts.length <= MOST_KEPT_BYTES) {
                box[1] = keptTexts != null ? keptTexts : new SoftReference<byte[]>(texts);
            }
        }

        /**
         * Makes the calls on {@code report}: what a report method throws ends
         * them and reaches the caller as it is.
         */
        <R> void make(Dispatch<R> dispatch, R report) {
            try {
                dispatch.calls(this, report);
            } catch (Throwable t) {
                threw(t);
                if ((d[FLAGS] & ERROR_LINES_ON) != 0) {
                    String method = inEntries ? dispatch.entry : dispatch.header;
                    traceError(REPORT_METHOD_THREW, method, 0, 0);
                }
                throw t;
            }
            if (d[LIST_END_AT] != 0 && (d[FLAGS] & ERROR_LINES_ON) != 0) {
                traceError(LIST_ENDED, null, d[LIST_END_AT], d[LIST_END_URL_LEN]);
            }
        }

        /** Starts the header call, which takes {@code args} arguments. */
        void header(int args) {
            at = FIRST_CALL;
            expect(HEADER_CALL, args);
        }

        /**
         * Starts the next add-entry call, which takes {@code args}
         * arguments; false after the last.
         */
        boolean entry(int args) {
            if (at >= d[END]) return false;
            inEntries = true;
            expect(ENTRY_CALL, args);
            return true;
        }

        private void expect(int method, int args) {
            int call = d[at++];
            if (call != (method | args << ARG_COUNT_SHIFT)) {
                throw new IllegalStateException("the native library described a call " + call
                        + " where " + (method | args << ARG_COUNT_SHIFT) + " belongs: wynjni.jar"
                        + " and the library are not of one version");
            }
        }

        /** The next argument, an int. */
        int i() {
            return d[at++];
        }

        /**
         * The next argument, a text, from the texts array or made natively.
         * Latin-1 bytes become a string through the constructor that takes
         * each byte as the character of its value (with a high byte of 0):
         * it copies them as they are, where the constructor with a
         * {@code Charset} takes a longer way.
         */
        @SuppressWarnings("deprecation")
        String s() {
            int where = d[at];
            int lengthAndKind = d[at + 1];
            at += 2;
            int length = lengthAndKind & LENGTH_MASK;
            switch ((lengthAndKind >>> KIND_SHIFT) & KIND_MASK) {
                case LATIN1: return new String(texts, 0, where, length);
                case UTF8: return new String(texts, where, length, UTF_8);
                default: return (String) strings[where];
            }
        }
    }
}
