package wyn;

import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;
import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodHandles;
import java.lang.invoke.MethodType;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.Objects;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.TimeUnit;
import java.util.logging.Level;
import java.util.logging.Logger;

import wyn.report.ReportType;

/**
 * The library for code in a named package: requests, replies read off a
 * stream, and replies decoded into typed report objects.
 *
 * <p>The library's three native methods belong to {@code WYNservlet},
 * {@code WYNreport} and {@code WYNconnect}, classes of the unnamed package,
 * which Java code in a package cannot name. This class reaches them through
 * method handles looked up once, when it is initialised; a call costs what
 * the native method costs. It offers them under their own names
 * ({@link #buildWYNRequest}, {@link #mapData}, {@link #getBufLength}) and,
 * on top of them:
 *
 * <ul>
 * <li>{@link #request(ReportType)}: a request with named fields;
 * <li>{@link #readReply(InputStream, int)}: one reply read off a stream,
 *     framed by its length word, with every length the server may send
 *     checked before anything is allocated;
 * <li>{@link #decode(byte[], Report, Object)}: a reply decoded into a report
 *     object whose interface the compiler checks against the report type,
 *     with a {@link MapResult} that says what became of it.
 * </ul>
 *
 * <pre>{@code
 * byte[] request = Wyn.request(ReportType.RESPONSE_TIME)
 *         .user("alice").location("Frankfurt").url("http://www.example.com/")
 *         .build();
 * out.write(request);
 * out.flush();
 * byte[] reply = Wyn.readReply(in);
 * MapResult result = Wyn.decode(reply, Report.RESPONSE_TIME, new ResponseTimeTable());
 * }</pre>
 *
 * <p>Everything here is static and may be called from any number of threads
 * at once. The class keeps no state beyond the three method handles, which
 * refer only to classes of its own class loader, the decoder's counters
 * ({@link #decoderMetrics()}, an MXBean registered on the first decode),
 * which are numbers, and the few report names it has warned about lately,
 * which are strings: it holds no report object, no class of a caller and no
 * logger between calls, so a web application that uses it from a
 * container's shared class path can be unloaded.
 *
 * <p>The native library is loaded on the first call that needs it, not when
 * this class is initialised, so a front end can still create the
 * {@code logs} directory for the trace file first. {@link #loadLibrary()}
 * loads it at once.
 *
 * <p>What a caller of {@link #decode(byte[], Report, Object)} cannot see
 * otherwise goes to the {@code java.util.logging} logger
 * {@value #LOGGER_NAME}: a refused reply (WARNING, with its type, its length
 * and the reason, or where the library's trace file with the reason is), a
 * status reply (FINE; WARNING for an unknown code), and a reply whose report
 * name is the name of no report type (WARNING; it is decoded all the same).
 * {@link WynClient} throws what went wrong instead: its decodes write FINE
 * records only, but for the unknown report name, a WARNING at most once a
 * minute for each name.
 */
public final class Wyn {
    /** The name of the logger this class writes to. */
    public static final String LOGGER_NAME = "wyn.Wyn";

    /**
     * The most bytes {@link #readReply(InputStream)} accepts for one reply:
     * 16 MiB, room for more than 20,000 entries of the largest entry layout.
     * Not a compile-time constant: code compiled against it reads it when it
     * runs, so a later version's default reaches it.
     */
    public static final int DEFAULT_MAX_REPLY_LENGTH = notInlined(16 * 1024 * 1024);

    /** The length of a status reply, which answers a request of any type in place of its report. */
    public static final int STATUS_REPLY_LENGTH = 28;

    /** The length word counts its own four bytes. */
    private static final int LENGTH_WORD_SIZE = 4;
    private static final int REPORT_NAME_AT = 4;
    private static final int REPORT_NAME_WIDTH = 16;
    private static final int STATUS_CODE_WIDTH = 15;
    /**
     * A reply is read into an array of at most this size first, grown as its
     * bytes arrive: a length word that only claims a large reply costs no
     * large allocation.
     */
    private static final int FIRST_READ = 64 * 1024;

    private static final String[] NATIVE_CLASSES = {"WYNservlet", "WYNreport", "WYNconnect"};

    private static final MethodHandle BUILD_WYN_REQUEST = nativeMethod("WYNservlet",
            "buildWYNRequest", MethodType.methodType(byte[].class, int.class, int.class, int.class,
                    int.class, String.class, String.class, String.class, boolean.class));
    private static final MethodHandle MAP_DATA = nativeMethod("WYNreport", "mapData",
            MethodType.methodType(int.class, byte[].class, Object.class, int.class));
    private static final MethodHandle GET_BUF_LENGTH = nativeMethod("WYNconnect", "getBufLength",
            MethodType.methodType(int.class, byte[].class));

    /** Passed to mapData for the types that call no method. */
    private static final Object NO_REPORT = new Object();

    /** The results without further detail, by report type: shared, as they are immutable. */
    private static final MapResult[] DECODED = new MapResult[ReportType.values().length + 1];
    private static final MapResult[] FAILED = new MapResult[ReportType.values().length + 1];

    static {
        for (ReportType type : ReportType.values()) {
            DECODED[type.number()] = new MapResult(type, MapResult.Status.DECODED, MapResult.OK, null);
            FAILED[type.number()] = new MapResult(type, MapResult.Status.FAILED, MapResult.FAILED, null);
        }
    }

    /**
     * The report names without a report type that a client's decode has
     * warned about, with when (System.nanoTime): one warning a minute for
     * each. Texts only, at most {@link #WARNED_NAMES_KEPT} of them.
     */
    private static final ConcurrentHashMap<String, Long> WARNED_NAMES = new ConcurrentHashMap<>();
    private static final int WARNED_NAMES_KEPT = 256;
    private static final long WARN_AGAIN_NANOS = TimeUnit.MINUTES.toNanos(1);

    private Wyn() {}

    /** The value, which a field initialised with it does not make a compile-time constant. */
    static int notInlined(int value) {
        return value;
    }

    /**
     * A handle of a native method, from this class's own class loader. The
     * class is not initialised here: that loads the library, which the first
     * call does.
     */
    private static MethodHandle nativeMethod(String className, String name, MethodType type) {
        try {
            Class<?> owner = Class.forName(className, false, Wyn.class.getClassLoader());
            return MethodHandles.publicLookup().findStatic(owner, name, type);
        } catch (ReflectiveOperationException e) {
            LinkageError error = new LinkageError("wynjni.jar is incomplete: no " + className + "."
                    + name + type);
            error.initCause(e);
            throw error;
        }
    }

    /**
     * The version of the library's Java side, from the manifest of
     * {@code wynjni.jar}.
     *
     * @return the version, for example "1.0.0"; null when this class was not
     *     loaded from the jar
     */
    public static String version() {
        Package p = Wyn.class.getPackage();
        return p == null ? null : p.getImplementationVersion();
    }

    /**
     * Loads the native library now, rather than on the first call that needs
     * it: for a front end that would rather fail when it starts than on its
     * first request. Calling it again does nothing.
     *
     * @throws UnsatisfiedLinkError when the library is not found on
     *     {@code java.library.path} (or at the file that
     *     {@value #LIBRARY_FILE_PROPERTY} names) or cannot be loaded; once
     *     that has happened, every later call throws
     *     {@code NoClassDefFoundError} ("Could not initialize class
     *     WYNservlet") until the JVM restarts
     * @see #isAvailable()
     */
    public static void loadLibrary() {
        for (String name : NATIVE_CLASSES) {
            try {
                Class.forName(name, true, Wyn.class.getClassLoader());
            } catch (ClassNotFoundException e) {
                throw new NoClassDefFoundError(name);
            }
        }
    }

    /**
     * What {@link #decode(byte[], Report, Object)} has decoded in this JVM:
     * the figures the MXBean {@value WynDecoderMXBean#OBJECT_NAME} publishes,
     * for a front end that shows them itself. Each getter adds the counts up
     * when it is called.
     *
     * @return the decoder's figures
     */
    public static WynDecoderMXBean decoderMetrics() {
        return DecoderMetrics.view();
    }

    // ------------------------------------------------------------ requests

    /**
     * Starts a request of a report type; see {@link Request}.
     *
     * @param type the report type
     * @return a builder whose fields are 0 and empty texts
     */
    public static Request request(ReportType type) {
        return new Request(type);
    }

    /**
     * Starts a request of a report type; see {@link Request}.
     *
     * @param type the report type
     * @return a builder whose fields are 0 and empty texts
     */
    public static Request request(Report<?> type) {
        return new Request(Objects.requireNonNull(type, "type").type());
    }

    // ------------------------------------------------------------- replies

    /**
     * Reads one reply with at most {@link #DEFAULT_MAX_REPLY_LENGTH} bytes;
     * see {@link #readReply(InputStream, int)}.
     *
     * @param in the connection to the monitoring server
     * @return the whole reply, its length word included
     * @throws EOFException when the stream ends before the reply is whole
     * @throws ReplyLengthException when the length word is below 4 or above
     *     the maximum
     * @throws IOException when reading fails
     */
    public static byte[] readReply(InputStream in) throws IOException {
        return readReply(in, DEFAULT_MAX_REPLY_LENGTH);
    }

    /**
     * Reads one reply off a stream, exactly as long as its length word says,
     * and leaves the stream at the next reply.
     *
     * <p>A reply begins with its length word: four bytes, a little-endian,
     * signed 32-bit integer, the reply's whole length in bytes, the four
     * bytes of the word included. A 28-byte reply is a status reply. No
     * reply is shorter than 4 bytes; a word below 4, or above
     * {@code maxLength}, means the stream is out of step with the replies
     * (or the peer is not the monitoring server) and is refused before
     * anything is allocated for it. The reply's array is grown as its bytes
     * arrive, so a word that only claims a long reply costs no more memory
     * than the bytes that came.
     *
     * <p>After an exception the stream's position is unknown: close the
     * connection. A read timeout of the socket ({@code Socket.setSoTimeout})
     * ends a wait for a server that does not answer with a
     * {@code SocketTimeoutException}.
     *
     * @param in the connection to the monitoring server
     * @param maxLength the most bytes a reply may have, at least 4
     * @return the whole reply, its length word included
     * @throws EOFException when the stream ends before the reply is whole,
     *     or before it has begun
     * @throws ReplyLengthException when the length word is below 4 or above
     *     {@code maxLength}; it names the word
     * @throws IOException when reading fails
     * @throws IllegalArgumentException when {@code maxLength} is below 4
     */
    public static byte[] readReply(InputStream in, int maxLength) throws IOException {
        Objects.requireNonNull(in, "in");
        if (maxLength < LENGTH_WORD_SIZE) {
            throw new IllegalArgumentException("maxLength " + maxLength
                    + " is below 4, the size of the length word alone");
        }
        byte[] word = new byte[LENGTH_WORD_SIZE];
        int got = readUpTo(in, word, 0, LENGTH_WORD_SIZE);
        if (got == 0) throw new EOFException("the stream ended before a reply began");
        if (got < LENGTH_WORD_SIZE) {
            throw new EOFException("the stream ended within a reply's length word, after " + got
                    + " of its 4 bytes");
        }
        int length = Texts.int32At(word, 0);
        if (length < LENGTH_WORD_SIZE) {
            throw new ReplyLengthException("reply length word " + length + " (bytes "
                    + Texts.hexWord(word) + ") is below 4: the length counts its own four bytes",
                    length, maxLength);
        }
        if (length > maxLength) {
            throw new ReplyLengthException("reply length word " + length + " (bytes "
                    + Texts.hexWord(word) + ") is above the maximum of " + maxLength + " bytes",
                    length, maxLength);
        }
        byte[] reply = Arrays.copyOf(word, Math.min(length, FIRST_READ));
        int have = LENGTH_WORD_SIZE;
        while (have < length) {
            if (have == reply.length) {
                reply = Arrays.copyOf(reply, (int) Math.min(length, 2L * reply.length));
            }
            int n = readUpTo(in, reply, have, reply.length - have);
            have += n;
            if (have < reply.length) {
                throw new EOFException("reply cut short: the stream ended after " + have + " of the "
                        + length + " bytes its length word announces");
            }
        }
        return reply;
    }

    /** Reads until {@code n} bytes are in or the stream ends; returns how many came. */
    private static int readUpTo(InputStream in, byte[] b, int off, int n) throws IOException {
        int done = 0;
        while (done < n) {
            int r = in.read(b, off + done, n - done);
            if (r < 0) break;
            done += r;
        }
        return done;
    }

    /**
     * Decodes a reply into a report object of its type: one header call,
     * then one add-entry call per entry, on this thread, before this method
     * returns. The result, the calls and their texts are those of
     * {@link #mapData} for the same reply, except that a reply that cannot
     * be of the type is refused first (below).
     *
     * <p>One native call checks and decodes the reply and writes down the
     * calls to make; they are made here, in Java, with strings made from the
     * library's copy of the texts, the bytes it measured, never from
     * {@code reply} itself. The library copies a reply of up to 16 KiB and
     * reads a longer one where the VM keeps the array, never past its end,
     * holding it from the collector a bounded part at a time (well under a
     * millisecond's work). Another thread changing the array meanwhile can
     * change what the report object gets, never memory safety, and never
     * gives a string that no version of the reply holds: the library reads
     * each length word once and each text in one pass that copies it.
     * While the library's tracing is on, the native call makes the calls
     * itself, as {@code mapData} does, so that its trace lines stay between
     * them.
     *
     * <p>A reply that cannot be of {@code type} is refused (the result is
     * {@link MapResult.Status#FAILED}, no method is called, and both
     * {@link MapResult#notOfType()} and a WARNING record say why): one that
     * carries the report name of another type,
     * and, for the types whose replies carry no name, one whose length no
     * reply of the type has (types 17 and 20: other than their record's 80
     * and 92 bytes; 15 and 16: other than their header's 396 and 908 bytes
     * and a whole number of entries of 528 and 84 bytes).
     *
     * @param <R> the report interface of the type
     * @param reply the whole reply, as {@link #readReply(InputStream)}
     *     returns it
     * @param type the report type the request was built for
     * @param report the report object; for the types whose replies call no
     *     method ({@code Report<Void>}) it is not used and may be null
     * @return what became of the reply
     * @throws NullPointerException when the reply, the type or a report
     *     object that the type needs is null
     * @throws ClassCastException when the report object does not implement
     *     the type's interface (possible only through raw or unchecked types)
     * @throws RuntimeException or {@link Error} that a report method threw:
     *     no further method was called
     * @throws OutOfMemoryError when the memory for the decode, the Java
     *     heap's or the library's native memory, cannot be had: no method
     *     was called, and the JVM and the next decode go on
     * @throws UnsatisfiedLinkError when the library cannot be loaded
     */
    public static <R> MapResult decode(byte[] reply, Report<R> type, R report) {
        return decode(reply, type, report, false);
    }

    /**
     * {@link #decode(byte[], Report, Object)} for {@link WynClient}, which
     * throws what went wrong: its refused and status replies are FINE
     * records, without looking for the trace file, and a report name of no
     * report type is a WARNING once a minute for each name.
     */
    static <R> MapResult decodeForClient(byte[] reply, Report<R> type, R report) {
        return decode(reply, type, report, true);
    }

    private static <R> MapResult decode(byte[] reply, Report<R> type, R report, boolean forClient) {
        Objects.requireNonNull(type, "type");
        if (!type.hasReportObject()) return decodeAs(reply, type.type(), NO_REPORT, null, forClient);
        R target = type.reportInterface().cast(Objects.requireNonNull(report, "report"));
        return decodeAs(reply, type.type(), target, type.dispatch, forClient);
    }

    /**
     * Decodes a reply of a type whose replies call no method: 2 (accepted,
     * never read), 10 and 11 (URL added or removed: the result carries the
     * server's return code) and 19 (the library decodes no reply for it: the
     * result is {@link MapResult.Status#FAILED} unless the server sent a
     * status reply). A reply of type 10 or 11 that carries the name of
     * another type is refused, as {@link #decode(byte[], Report, Object)}
     * says.
     *
     * @param reply the whole reply
     * @param type {@link Report#POP_AUDIO}, {@link Report#ADD_URL},
     *     {@link Report#REMOVE_URL} or {@link Report#REMOVE_USER}
     * @return what became of the reply
     * @throws UnsatisfiedLinkError when the library cannot be loaded
     */
    public static MapResult decode(byte[] reply, Report<Void> type) {
        Objects.requireNonNull(type, "type");
        if (type.hasReportObject()) {
            throw new IllegalArgumentException(type + " needs a report object");
        }
        return decodeAs(reply, type.type(), NO_REPORT, null, false);
    }

    private static <R> MapResult decodeAs(byte[] reply, ReportType type, Object report,
            Dispatch<R> dispatch, boolean forClient) {
        Objects.requireNonNull(reply, "reply");
        final int t = type.number();
        // A decode that throws is counted where it is caught, in NativeDecoder.
        NativeDecoder.Calls calls = NativeDecoder.decode(reply, t, report);
        try {
            if (calls.typeFit() == NativeDecoder.UNKNOWN_NAME) warnUnknownName(reply, type, forClient);
            final int code = calls.result();
            switch (calls.outcome()) {
                case NativeDecoder.NOT_OF_TYPE: {
                    DecoderMetrics.notOfType(calls.counts, t, calls.typeFit() == NativeDecoder.OTHER_TYPES_NAME);
                    final String why = notOfType(reply, calls);
                    final Logger log = logger();
                    final Level level = forClient ? Level.FINE : Level.WARNING;
                    if (log.isLoggable(level)) {
                        log.logp(level, LOGGER_NAME, "decode", about(type)
                                + ": the library refused a reply of " + Texts.int32At(reply, 0)
                                + " bytes: " + why);
                    }
                    return new MapResult(type, MapResult.Status.FAILED, code, null, why);
                }
                case NativeDecoder.STATUS_REPLY:
                    DecoderMetrics.status(calls.counts, t, code);
                    return statusResult(reply, type, code, forClient);
                case NativeDecoder.DECODED:
                    if (dispatch != null && !calls.callsMade()) {
                        @SuppressWarnings("unchecked")
                        R typed = (R) report;
                        calls.make(dispatch, typed);
                    }
                    DecoderMetrics.decoded(calls.counts, t, reply.length);
                    return code == MapResult.OK ? DECODED[t]
                            : new MapResult(type, MapResult.Status.DECODED, code, null);
                default:
                    final int length =
                            reply.length >= LENGTH_WORD_SIZE ? Texts.int32At(reply, 0) : -1;
                    DecoderMetrics.refused(calls.counts, t, length < LENGTH_WORD_SIZE || length > reply.length);
                    logRefused(reply, length, type, forClient);
                    return code == MapResult.FAILED ? FAILED[t]
                            : new MapResult(type, MapResult.Status.FAILED, code, null);
            }
        } finally {
            calls.release();
        }
    }

    private static MapResult statusResult(byte[] reply, ReportType type, int code, boolean forClient) {
        final String statusCode = Texts.field(reply, REPORT_NAME_AT, STATUS_CODE_WIDTH);
        final MapResult.Status status = MapResult.Status.ofStatusReply(code);
        final Logger log = logger();
        if (status == MapResult.Status.FAILED) {
            final Level level = forClient ? Level.FINE : Level.WARNING;
            if (log.isLoggable(level)) {
                log.logp(level, LOGGER_NAME, "decode", about(type) + ": status reply with the"
                        + " unknown code \"" + Texts.printable(statusCode) + "\"; not decoded");
            }
        } else if (log.isLoggable(Level.FINE)) {
            log.logp(Level.FINE, LOGGER_NAME, "decode", about(type) + ": status reply " + status);
        }
        return new MapResult(type, status, code, statusCode);
    }

    private static void warnUnknownName(byte[] reply, ReportType type, boolean forClient) {
        final Logger log = logger();
        if (!log.isLoggable(Level.WARNING)) return;
        final String name = Texts.field(reply, REPORT_NAME_AT, REPORT_NAME_WIDTH);
        if (forClient && !firstWarningThisMinute(name)) return;
        log.logp(Level.WARNING, LOGGER_NAME, "decode", about(type) + ": the reply ("
                + reply.length + " bytes) is named \"" + Texts.printable(name)
                + "\"; decoding it as report type " + type.number() + " all the same");
    }

    /** Whether no warning about this name has been written in the last minute; notes this one. */
    private static boolean firstWarningThisMinute(String name) {
        final long now = System.nanoTime();
        final Long last = WARNED_NAMES.get(name);
        if (last != null && now - last < WARN_AGAIN_NANOS) return false;
        // A server that sends a new name each time cannot grow the map without bound.
        if (last == null && WARNED_NAMES.size() >= WARNED_NAMES_KEPT) {
            WARNED_NAMES.values().removeIf(at -> now - at >= WARN_AGAIN_NANOS);
            if (WARNED_NAMES.size() >= WARNED_NAMES_KEPT) return false;
        }
        return last == null ? WARNED_NAMES.putIfAbsent(name, now) == null : WARNED_NAMES.replace(name, last, now);
    }

    /** Why a reply cannot be of the type it was to be decoded as. */
    private static String notOfType(byte[] reply, NativeDecoder.Calls calls) {
        if (calls.typeFit() == NativeDecoder.OTHER_TYPES_NAME) {
            return "it is named \""
                    + Texts.printable(Texts.field(reply, REPORT_NAME_AT, REPORT_NAME_WIDTH))
                    + "\", the name of " + about(ReportType.of(calls.typeDetail()));
        }
        final int size = calls.typeDetail();
        final int entrySize = calls.typeEntrySize();
        final String lengths = entrySize == 0 ? size + " bytes"
                : size + " bytes and " + entrySize + " per entry";
        return "no reply of this type is " + Texts.int32At(reply, 0)
                + " bytes long (its replies are " + lengths + ")";
    }

    private static void logRefused(byte[] reply, int length, ReportType type, boolean forClient) {
        final Logger log = logger();
        if (type == ReportType.REMOVE_USER) {
            if (log.isLoggable(Level.FINE)) {
                log.logp(Level.FINE, LOGGER_NAME, "decode", about(type) + ": the library decodes no"
                        + " reply of this type; " + reply.length + " bytes not read");
            }
            return;
        }
        final Level level = forClient ? Level.FINE : Level.WARNING;
        if (!log.isLoggable(level)) return;
        final String what = reply.length < LENGTH_WORD_SIZE
                ? "a reply of " + reply.length + " bytes, too short for its length word"
                : length == reply.length ? "a reply of " + length + " bytes"
                : "a reply of " + reply.length + " bytes whose length word says " + length;
        // The client throws the refusal, which says where to look: no looking for the file here.
        log.logp(level, LOGGER_NAME, "decode", about(type) + ": the library refused " + what
                + (forClient ? "" : "; " + traceFileHint(type)));
    }

    /** Where the library has written why it refused a reply, or how to make it do so. */
    private static String traceFileHint(ReportType type) {
        String where;
        boolean exists;
        try {
            // The library opens logs/WYNjni.trc in the working directory when it is loaded.
            Path dir = Paths.get(System.getProperty("user.dir", ""), "logs").toAbsolutePath();
            Path file = dir.resolve("WYNjni.trc");
            exists = Files.isRegularFile(file);
            where = exists ? file.toString() : dir.toString();
        } catch (RuntimeException e) {
            // a security manager, or an unusable working directory
            return "the library's trace file logs/WYNjni.trc in the working directory says why";
        }
        return exists ? "the \"Error: \" line in the library's trace file " + where + " says why"
                : "the library writes why to a trace file only if the directory " + where
                        + " exists when it is loaded; wyn-view --type " + type.number()
                        + " shows why for a saved reply";
    }

    private static String about(ReportType type) {
        return "report type " + type.number() + " (" + type.reportName() + ")";
    }

    /**
     * The logger, looked up for each record rather than kept: in a servlet
     * container a logger can belong to the web application that first asked
     * for it, and a static field of this shared class would keep it.
     */
    private static Logger logger() {
        return Logger.getLogger(LOGGER_NAME);
    }

    // ---------------------------------------------------- the native methods

    /**
     * {@code WYNservlet.buildWYNRequest}: the request message of a report
     * type. {@link #request(ReportType)} names the fields instead.
     *
     * @param type the report type, 1 to 21
     * @param continueIdx the continuation index: 0 for the first page
     * @param scrollAmount entries per page the front end asks for
     * @param reportParam the report's further integer
     * @param location the monitoring location; not null
     * @param url the monitored URL; not null
     * @param user the user; not null
     * @param trace true switches the library's trace on for the rest of the
     *     process
     * @return the message, or null when the library refused an argument
     */
    public static byte[] buildWYNRequest(int type, int continueIdx, int scrollAmount,
            int reportParam, String location, String url, String user, boolean trace) {
        try {
            return (byte[]) BUILD_WYN_REQUEST.invokeExact(type, continueIdx, scrollAmount,
                    reportParam, location, url, user, trace);
        } catch (Throwable t) {
            throw Wyn.<RuntimeException>rethrow(t);
        }
    }

    /**
     * {@code WYNreport.mapData}: decodes a reply, calling the report
     * object's methods, which the library finds by name and signature.
     * {@link #decode(byte[], Report, Object)} has the compiler check the
     * report object instead.
     *
     * @param reply the whole reply
     * @param report the report object
     * @param reportType the report type the request was built for
     * @return 0 to 5 as {@link MapResult} names them; for types 10 and 11 the
     *     server's return code, or 2 to 5 for a status reply
     */
    public static int mapData(byte[] reply, Object report, int reportType) {
        try {
            return (int) MAP_DATA.invokeExact(reply, report, reportType);
        } catch (Throwable t) {
            throw Wyn.<RuntimeException>rethrow(t);
        }
    }

    /**
     * {@code WYNconnect.getBufLength}: the reply's length word as the library
     * reads it.
     *
     * @param reply a reply, or at least its first four bytes
     * @return the first four bytes as a little-endian, signed int; -1 for a
     *     null array or one shorter than 4 bytes, which is also what the
     *     bytes {@code ff ff ff ff} give
     */
    public static int getBufLength(byte[] reply) {
        try {
            return (int) GET_BUF_LENGTH.invokeExact(reply);
        } catch (Throwable t) {
            throw Wyn.<RuntimeException>rethrow(t);
        }
    }

    /**
     * Throws what a native method threw, as it is: an unchecked exception or
     * error, or a checked exception that a report method threw undeclared.
     */
    @SuppressWarnings("unchecked")
    private static <T extends Throwable> T rethrow(Throwable t) throws T {
        throw (T) t;
    }

    // ------------------------------------------- whether the native library loads

    /**
     * The system property that names the native library's file, for a host
     * where {@code java.library.path} cannot be set: an absolute path, for
     * instance {@code -Dwynjni.library.file=/opt/wynjni/lib/libWYNjni.so}
     * (on Windows, {@code C:\wyn\lib\WYNjni.dll}), which the library's
     * classes load with {@code System.load}. A relative path fails to load
     * ({@code UnsatisfiedLinkError: Expecting an absolute path of the
     * library}). Without the property, or with it empty, the library is
     * looked for by its name on {@code java.library.path}
     * ({@code System.loadLibrary("WYNjni")}). It is read once, when the
     * library is loaded: set it on the JVM's command line, or before the
     * first call that needs the library.
     */
    public static final String LIBRARY_FILE_PROPERTY = "wynjni.library.file";

    /**
     * Whether the native library is loaded, or can be loaded now: for a front
     * end that would rather show a page saying so than fail request by
     * request. Loads the library if it is not loaded yet (so create the
     * {@code logs} directory for a trace file first); the answer does not
     * change afterwards, as a JVM does not load a library again once its
     * classes have failed to.
     *
     * @return true when the library's native methods can be called
     * @see #unavailabilityCause()
     */
    public static boolean isAvailable() {
        return Availability.CAUSE == null;
    }

    /**
     * Why the native library cannot be loaded, as {@link #isAvailable()}
     * found it.
     *
     * @return the error, usually an {@link UnsatisfiedLinkError} that names
     *     the path it was looked for on or the file that failed to load; null
     *     when the library is available
     */
    public static Throwable unavailabilityCause() {
        return Availability.CAUSE;
    }

    /** The outcome of loading the library once, kept: the JVM keeps it too. */
    private static final class Availability {
        static final Throwable CAUSE = probe();

        private static Throwable probe() {
            try {
                loadLibrary();
                return null;
            } catch (LinkageError | SecurityException e) {
                return e;
            }
        }
    }
}
