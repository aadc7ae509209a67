import java.io.IOException;
import java.io.PrintStream;
import java.nio.MappedByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.time.Instant;
import java.time.ZoneOffset;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Objects;
import java.util.Set;
import java.util.SplittableRandom;
import java.util.TreeMap;
import java.util.stream.Stream;

import wyn.MapResult;
import wyn.Report;
import wyn.Wyn;
import wyntest.TestLayouts;
import wyntest.TestReport;

/**
 * Fuzzes the native methods through the JVM: mutated replies from the
 * checked-in corpus go to mapData with every report type, on a report object
 * that offers every callback (and now and then throws, lacks the methods or
 * is null), and the same replies to the packaged API's decode (Wyn.decode,
 * one native call that describes the calls, made in Java); fuzzed strings go
 * to buildWYNRequest. Every result, every callback and every argument of
 * both decodes is compared with {@link ReplyOracle} and
 * {@link RequestOracle}. Meant to run under -Xcheck:jni with the library
 * built with AddressSanitizer and UndefinedBehaviorSanitizer (run.sh).
 *
 * <pre>
 * java JvmFuzz [--seed N] [--seconds N | --inputs N] [--corpus DIR] [--url-corpus DIR]
 *              [--regress DIR] [--findings DIR] [--slot FILE] [--watch FILE]
 * java JvmFuzz --replay FILE...          check inputs, as CI does with the regression inputs
 * java JvmFuzz --salvage SLOT OUT_DIR    the input of a call that a sanitizer stopped, as a file
 * </pre>
 *
 * The same seed gives the same inputs in the same order. The first finding
 * ends the run: it is written to the findings directory as a file that
 * --replay and later CI runs read (tests/fuzz/corpus/jvm/ once kept).
 * Progress and the summary go to standard error; standard output stays
 * empty, so that anything on it is the JVM's own (the JNI checker), which
 * --watch notices.
 */
public final class JvmFuzz {
    private static final PrintStream out = System.err;

    /** The report types each reply is decoded as: all, and a few odd ones. */
    private static final int[] TYPES;
    private static final int[] ODD_TYPES = {Integer.MIN_VALUE, Integer.MAX_VALUE, 257, 65536 + 3, -19, 99};

    static {
        TYPES = new int[24];
        for (int t = -1; t <= 22; t++) TYPES[t + 1] = t;
    }

    private static final DateTimeFormatter TIME_TEXT =
            DateTimeFormatter.ofPattern("EEE MMM dd HH:mm:ss yyyy\n", Locale.ENGLISH).withZone(ZoneOffset.UTC);

    // Options
    private long seed = System.nanoTime();
    private double seconds = 60;
    private long maxInputs = Long.MAX_VALUE;
    private Path corpus;
    private Path urlCorpus;
    private Path regress;
    private Path findings = Paths.get("findings");
    private Path watch;
    private MappedByteBuffer slot;
    private String slotCall;
    private byte[] slotReply;

    // Figures
    private long inputs;
    private long mapDataCalls;
    private long apiCalls;
    private long apiNotOfType;
    private long requestCalls;
    private long lengthCalls;
    private long checks;
    private final Map<String, Long> outcomes = new TreeMap<>();
    private long requestsRefused;
    private long texts;
    private long nonAsciiTexts;
    private long surrogateTexts;
    private long brokenDisplayTexts;
    private long largeReplies;
    private long windowedReplies;

    private final List<ReplyMutator.Seed> pool = new ArrayList<>();
    private int corpusSeeds;
    private final Set<String> seen = new HashSet<>();
    private final Map<Long, String> timeTexts = new HashMap<>();
    private long watchSize;

    /** A check that failed: what was expected and what came. */
    static final class Finding extends Exception {
        private static final long serialVersionUID = 1L;
        final FuzzInput input;

        Finding(FuzzInput input, String message) {
            super(message, null, false, false);
            this.input = input;
        }
    }

    public static void main(String[] args) throws Exception {
        // The API's warnings about refused replies would fill standard error.
        java.util.logging.Logger.getLogger(Wyn.LOGGER_NAME).setLevel(java.util.logging.Level.OFF);
        System.exit(new JvmFuzz().run(args));
    }

    private int run(String[] args) throws Exception {
        final List<Path> replay = new ArrayList<>();
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--seed": seed = Long.parseLong(args[++i]); break;
                case "--seconds": seconds = Double.parseDouble(args[++i]); break;
                case "--inputs": maxInputs = Long.parseLong(args[++i]); seconds = Double.MAX_VALUE; break;
                case "--corpus": corpus = Paths.get(args[++i]); break;
                case "--url-corpus": urlCorpus = Paths.get(args[++i]); break;
                case "--regress": regress = Paths.get(args[++i]); break;
                case "--findings": findings = Paths.get(args[++i]); break;
                case "--watch": watch = Paths.get(args[++i]); break;
                case "--slot": slot = mapSlot(Paths.get(args[++i])); break;
                case "--salvage": return salvage(Paths.get(args[++i]), Paths.get(args[++i]));
                case "--replay":
                    while (i + 1 < args.length && !args[i + 1].startsWith("--")) replay.add(Paths.get(args[++i]));
                    break;
                default:
                    out.println("JvmFuzz: unknown argument " + args[i]);
                    return 2;
            }
        }
        if (watch != null) watchSize = Files.size(watch);
        if (!replay.isEmpty()) return replayFiles(replay, "replay");
        final List<Path> regressions = regressions();
        if (!regressions.isEmpty() && replayFiles(regressions, "regression inputs") != 0) return 1;
        return fuzz();
    }

    // ---- replay

    private int replayFiles(List<Path> files, String what) throws IOException {
        int failed = 0;
        for (Path file : files) {
            final FuzzInput in = FuzzInput.read(file);
            try {
                check(in);
                checkWatch(List.of(in));
            } catch (Finding f) {
                out.println("FAILED " + file + ":\n  " + f.getMessage().replace("\n", "\n  "));
                failed++;
            }
        }
        out.printf(Locale.ROOT, "%s: %d inputs, %d failed, %d checks%n", what, files.size(), failed, checks);
        return failed == 0 ? 0 : 1;
    }

    // ---- fuzzing

    private int fuzz() throws IOException {
        final SplittableRandom random = new SplittableRandom(seed);
        final List<byte[]> urls = loadUrls();
        loadSeeds();
        final ReplyMutator mutator = new ReplyMutator(random.split(), urls);
        final RequestStrings strings = new RequestStrings(random.split());
        final SplittableRandom plan = random.split();
        out.printf(Locale.ROOT, "seed %d: %d seed replies (%d from the corpus), %d page URLs; %s%n", seed,
                pool.size(), corpusSeeds, urls.size(),
                seconds == Double.MAX_VALUE ? maxInputs + " inputs" : seconds + " s");

        final long start = System.nanoTime();
        final long deadline = seconds == Double.MAX_VALUE ? Long.MAX_VALUE : start + (long) (seconds * 1e9);
        long nextReport = start + 10_000_000_000L;
        final List<FuzzInput> calls = new ArrayList<>(TYPES.length + 4);
        try {
            while (inputs < maxInputs && System.nanoTime() < deadline) {
                inputs++;
                calls.clear();
                final ReplyMutator.Seed base = pool.get(plan.nextInt(pool.size()));
                final byte[] reply = mutator.mutate(base, pool);
                if (reply != null && reply.length > 4096) largeReplies++;
                // What the API's decode reads a window at a time.
                if (reply != null && reply.length > 16384) windowedReplies++;
                final FuzzInput length = FuzzInput.getBufLength(reply);
                calls.add(length);
                check(length);
                final int odd = ODD_TYPES[plan.nextInt(ODD_TYPES.length)];
                int newFor = 0; // a decoded type for which this reply reached an outcome not seen before
                for (int i = 0; i <= TYPES.length; i++) {
                    final int type = i < TYPES.length ? TYPES[i] : odd;
                    final FuzzInput in = FuzzInput.mapData(reply, type, report(plan), 0);
                    if (in.report == ReplyOracle.Report.EVERY && plan.nextInt(12) == 0) {
                        in.throwAt = 1 + plan.nextInt(4);
                    }
                    calls.add(in);
                    final String outcome = check(in);
                    if (ReplyOracle.isDecoded(type) && seen.add(type + " " + outcome)) newFor = type;
                }
                // A reply that reached something new is kept to mutate further, as that type's.
                if (newFor != 0 && reply != null && pool.size() < 5_000) pool.add(new ReplyMutator.Seed(reply, newFor));
                for (int n = 0; n < 2; n++) {
                    final FuzzInput in = FuzzInput.request(strings.type(), strings.integer(), strings.integer(),
                            strings.integer(), strings.text(), strings.text(), strings.user(), false);
                    calls.add(in);
                    check(in);
                }
                checkWatch(calls);
                final long now = System.nanoTime();
                if (now >= nextReport) {
                    out.printf(Locale.ROOT, "  %.0f s: %d inputs, %d executions, pool %d%n", (now - start) / 1e9,
                            inputs, executions(), pool.size());
                    nextReport += 10_000_000_000L;
                }
            }
        } catch (Finding f) {
            if (slot != null) FuzzInput.clearSlot(slot); // the finding is kept below, with what was wrong
            final Path file = keep(f);
            summary(start);
            out.println("FINDING (seed " + seed + ", input " + inputs + "): " + f.getMessage());
            out.println("written to " + file);
            return 1;
        }
        if (slot != null) FuzzInput.clearSlot(slot);
        summary(start);
        return 0;
    }

    private ReplyOracle.Report report(SplittableRandom plan) {
        final int c = plan.nextInt(64);
        return c == 0 ? ReplyOracle.Report.NULL : c == 1 ? ReplyOracle.Report.NONE : ReplyOracle.Report.EVERY;
    }

    private long executions() {
        return mapDataCalls + apiCalls + requestCalls + lengthCalls;
    }

    private void summary(long start) {
        final double elapsed = (System.nanoTime() - start) / 1e9;
        out.printf(Locale.ROOT,
                "seed %d: %d inputs (%d over 4 KiB, %d over 16 KiB), %d executions (mapData %d, Wyn.decode %d of which %d "
                        + "not of the type, buildWYNRequest %d of which %d refused, getBufLength %d) in %.1f s, "
                        + "%.0f executions/s; %d checks; pool %d%n",
                seed, inputs, largeReplies, windowedReplies, executions(), mapDataCalls, apiCalls, apiNotOfType, requestCalls,
                requestsRefused, lengthCalls, elapsed, executions() / Math.max(elapsed, 1e-9), checks, pool.size());
        out.printf(Locale.ROOT, "  texts compared %d: with NUL or non-ASCII characters %d, with surrogates %d, "
                + "page display texts with breaks %d%n", texts, nonAsciiTexts, surrogateTexts, brokenDisplayTexts);
        final StringBuilder s = new StringBuilder("  mapData calls with a decoded report type, by outcome:");
        outcomes.forEach((k, v) -> s.append(String.format(Locale.ROOT, "%n    %-28s %d", k, v)));
        out.println(s);
    }

    // ---- one call and its checks

    /** Runs one call and checks everything about it; returns how the oracle says the reply was taken. */
    private String check(FuzzInput in) throws Finding {
        if (in.call.equals(FuzzInput.BUILD_REQUEST)) {
            checkRequest(in);
            return null;
        }
        if (in.call.equals(FuzzInput.GET_BUF_LENGTH)) {
            checkLength(in);
            return null;
        }
        final ReplyOracle.Expectation e = ReplyOracle.expect(in.reply, in.type, in.report);
        final EveryReport every = in.report == ReplyOracle.Report.EVERY ? new EveryReport(in.throwAt) : null;
        final Object report = every != null ? every : in.report == ReplyOracle.Report.NONE ? new Object() : null;
        writeSlot(in);
        final long before = System.currentTimeMillis();
        int result = Integer.MIN_VALUE;
        Throwable thrown = null;
        try {
            result = WYNreport.mapData(in.reply, report, in.type);
        } catch (Throwable t) {
            thrown = t;
        }
        final long after = System.currentTimeMillis();
        mapDataCalls++;
        if (ReplyOracle.isDecoded(in.type)) outcomes.merge(e.outcome, 1L, Long::sum);

        List<EveryReport.Call> expected = e.calls;
        final boolean throws_ = in.throwAt >= 1 && in.throwAt <= expected.size() && every != null;
        if (throws_) expected = expected.subList(0, in.throwAt);
        if (every != null) {
            if (every.afterThrow != null) {
                throw new Finding(in, "a callback came after the report object had thrown: " + every.afterThrow);
            }
            compareCalls(in, expected, every.calls, before, after);
        }
        checks++;
        if (e.noSuchMethod) {
            if (!(thrown instanceof NoSuchMethodError)) {
                throw new Finding(in, "expected NoSuchMethodError for a report object without methods, got "
                        + describe(thrown, result));
            }
        } else if (throws_) {
            if (thrown != every.thrown) {
                throw new Finding(in, "expected the report object's exception from call " + in.throwAt + ", got "
                        + describe(thrown, result));
            }
        } else if (thrown != null || result != e.result) {
            throw new Finding(in, "expected result " + e.result + " (" + e.outcome + "), got "
                    + describe(thrown, result)
                    + (every != null ? "\n  calls " + every.calls : ""));
        }
        checkApi(in, e);
        return e.outcome + (e.calls.size() > 1 ? " (" + Math.min(e.calls.size() - 1, 3) + "+)" : "");
    }

    /**
     * The same reply through the packaged API, where it takes one: the
     * calls and the result must be mapData's, but for a reply that cannot be
     * of the type, which it refuses before any call.
     */
    @SuppressWarnings("unchecked")
    private void checkApi(FuzzInput in, ReplyOracle.Expectation e) throws Finding {
        if (in.reply == null || in.type < 1 || in.type > 21) return;
        final Report<Object> kind = (Report<Object>) Report.of(in.type);
        // The API takes a report object of the type's interface, and none of the others.
        if (kind.hasReportObject() && in.report != ReplyOracle.Report.EVERY) return;
        final String notOfType = ReplyOracle.notOfType(in.reply, in.type);
        final EveryReport every = new EveryReport(in.throwAt);
        final long before = System.currentTimeMillis();
        MapResult result = null;
        Throwable thrown = null;
        try {
            result = kind.hasReportObject() ? Wyn.decode(in.reply, kind, every)
                    : Wyn.decode(in.reply, (Report<Void>) (Report<?>) kind);
        } catch (Throwable t) {
            thrown = t;
        }
        final long after = System.currentTimeMillis();
        apiCalls++;
        checks++;
        final String got = thrown != null ? thrown.toString() : String.valueOf(result);
        if (notOfType != null) {
            apiNotOfType++;
            if (thrown != null || result.status() != MapResult.Status.FAILED || !every.calls.isEmpty()) {
                throw new Finding(in, "Wyn.decode: expected a refusal (" + notOfType + "), got " + got
                        + ", calls " + every.calls);
            }
            return;
        }
        List<EveryReport.Call> expected = e.calls;
        final boolean throws_ = in.throwAt >= 1 && in.throwAt <= expected.size() && kind.hasReportObject();
        if (throws_) expected = expected.subList(0, in.throwAt);
        if (every.afterThrow != null) {
            throw new Finding(in, "Wyn.decode: a callback came after the report object had thrown: "
                    + every.afterThrow);
        }
        compareCalls(in, expected, every.calls, before, after);
        if (throws_ ? thrown != every.thrown : thrown != null || result.code() != e.result) {
            throw new Finding(in, "Wyn.decode: expected " + (throws_ ? "the report object's exception from call "
                    + in.throwAt : "result " + e.result + " (" + e.outcome + ")") + ", got " + got);
        }
    }

    private static String describe(Throwable thrown, int result) {
        return thrown != null ? thrown.toString() : "result " + result;
    }

    private void compareCalls(FuzzInput in, List<EveryReport.Call> expected, List<EveryReport.Call> actual,
            long before, long after) throws Finding {
        final int n = Math.min(expected.size(), actual.size());
        for (int i = 0; i < n; i++) {
            final EveryReport.Call want = expected.get(i);
            final EveryReport.Call got = actual.get(i);
            boolean same = want.method.equals(got.method) && want.args.length == got.args.length;
            String where = "";
            for (int a = 0; same && a < want.args.length; a++) {
                checks++;
                same = want.args[a] == ReplyOracle.TIME ? isTimeText(got.args[a], before, after)
                        : Objects.equals(want.args[a], got.args[a]);
                if (!same) where = " in argument " + (a + 1) + difference(want.args[a], got.args[a]);
                if (same && got.args[a] instanceof String) tally((String) got.args[a], got.method);
            }
            if (!same) {
                throw new Finding(in, "callback " + (i + 1) + " differs" + where + ":\n  expected " + want
                        + "\n  got      " + got);
            }
        }
        checks++;
        if (expected.size() != actual.size()) {
            throw new Finding(in, "expected " + expected.size() + " callbacks, got " + actual.size()
                    + (actual.size() > n ? "; the first extra: " + actual.get(n)
                            : "; the first missing: " + expected.get(n)));
        }
    }

    /** What kinds of text the compared callbacks carried. */
    private void tally(String text, String method) {
        texts++;
        boolean nonAscii = false;
        boolean surrogate = false;
        for (int i = 0; i < text.length(); i++) {
            final char c = text.charAt(i);
            nonAscii |= c == 0 || c > 0x7F;
            surrogate |= Character.isSurrogate(c);
        }
        if (nonAscii) nonAsciiTexts++;
        if (surrogate) surrogateTexts++;
        if (method.equals("addPopPage") && text.contains("<br>")) brokenDisplayTexts++;
    }

    private static String difference(Object want, Object got) {
        if (!(want instanceof String) || !(got instanceof String)) return "";
        final String w = (String) want;
        final String g = (String) got;
        int i = 0;
        while (i < w.length() && i < g.length() && w.charAt(i) == g.charAt(i)) i++;
        return ", from character " + i + ": expected " + TestReport.quote(w.substring(i, Math.min(w.length(), i + 12)))
                + ", got " + TestReport.quote(g.substring(i, Math.min(g.length(), i + 12)));
    }

    /** The page report's header time: the decoding time in UTC, "Www Mmm DD HH:MM:SS YYYY\n". */
    private boolean isTimeText(Object value, long before, long after) {
        for (long s = before / 1000 - 1; s <= after / 1000 + 1; s++) {
            final long second = s;
            if (timeTexts.computeIfAbsent(second, x -> TIME_TEXT.format(Instant.ofEpochSecond(x))).equals(value)) {
                return true;
            }
        }
        if (timeTexts.size() > 1000) timeTexts.clear();
        return false;
    }

    private void checkLength(FuzzInput in) throws Finding {
        final int expected = in.reply == null || in.reply.length < 4 ? -1 : ReplyOracle.i32(in.reply, 0);
        writeSlot(in);
        final int got = WYNconnect.getBufLength(in.reply);
        lengthCalls++;
        checks++;
        if (got != expected) throw new Finding(in, "getBufLength: expected " + expected + ", got " + got);
    }

    /** Puts the call about to be made where a sanitizer's stop cannot lose it; a reply is copied only once. */
    private void writeSlot(FuzzInput in) {
        if (slot == null) return;
        if (in.isMapData() && FuzzInput.MAP_DATA.equals(slotCall) && slotReply == in.reply) {
            in.writeSlotCall(slot);
        } else {
            in.writeSlot(slot);
        }
        slotCall = in.call;
        slotReply = in.reply;
    }

    private void checkRequest(FuzzInput in) throws Finding {
        final byte[] expected = RequestOracle.expect(in.type, in.continueIdx, in.scrollAmount, in.reportParam,
                in.location, in.url, in.user);
        writeSlot(in);
        byte[] got;
        try {
            got = WYNservlet.buildWYNRequest(in.type, in.continueIdx, in.scrollAmount, in.reportParam, in.location,
                    in.url, in.user, in.trace);
        } catch (Throwable t) {
            throw new Finding(in, "buildWYNRequest threw " + t);
        }
        requestCalls++;
        if (got == null) requestsRefused++;
        checks++;
        if (!Arrays.equals(expected, got)) {
            String where = "";
            if (expected != null && got != null) {
                int i = Arrays.mismatch(expected, got);
                where = i >= 0 && i < Math.min(expected.length, got.length)
                        ? String.format(Locale.ROOT, "; first difference at byte %d: expected %02x, got %02x", i,
                                expected[i] & 0xFF, got[i] & 0xFF)
                        : "";
            }
            throw new Finding(in, "buildWYNRequest type " + in.type + ": expected "
                    + (expected == null ? "null (refused)" : expected.length + " bytes") + ", got "
                    + (got == null ? "null (refused)" : got.length + " bytes") + where);
        }
    }

    /**
     * The JNI checker writes to standard output, which only the JVM uses here.
     * When it has grown, the calls of the last input are run again one by one
     * to find the one that draws the output.
     */
    private void checkWatch(List<FuzzInput> calls) throws Finding {
        if (watch == null) return;
        if (size(watch) == watchSize) return;
        watchSize = size(watch);
        for (FuzzInput in : calls) {
            check(in);
            if (size(watch) != watchSize) {
                throw new Finding(in, "JNI checker output on standard output (see the run's log)");
            }
        }
        throw new Finding(calls.get(0), "JNI checker output on standard output, not drawn again by this input's calls");
    }

    private static long size(Path file) {
        try {
            return Files.size(file);
        } catch (IOException e) {
            return -1;
        }
    }

    // ---- seeds

    private void loadSeeds() throws IOException {
        if (corpus != null) {
            for (Path file : list(corpus)) {
                final byte[] b = Files.readAllBytes(file);
                if (b.length == 0) continue;
                // libFuzzer input of fuzz_replies: a control byte, then the reply array.
                final int type = b[0] & 0x1F;
                pool.add(new ReplyMutator.Seed(Arrays.copyOfRange(b, 1, b.length),
                        ReplyOracle.isDecoded(type) && type != 10 && type != 11 ? type : 0));
                corpusSeeds++;
            }
        }
        for (Path file : regressions()) {
            final FuzzInput in = FuzzInput.read(file);
            if (in.isMapData() && in.reply != null) {
                pool.add(new ReplyMutator.Seed(in.reply, ReplyOracle.isDecoded(in.type) ? in.type : 0));
            }
        }
        // Well-formed replies of every layout, with texts of each kind.
        for (int type : TestLayouts.DECODED_TYPES) {
            for (TestLayouts.Texts texts : TestLayouts.Texts.values()) {
                for (int entries : new int[] {0, 1, 3}) {
                    try {
                        pool.add(new ReplyMutator.Seed(TestLayouts.sample(type, entries, entries, texts).reply, type));
                    } catch (RuntimeException e) {
                        // A sample whose own expectation cannot be made; the bytes are not needed that much.
                    }
                }
            }
        }
    }

    /** The inputs that once failed: regress_*.txt in the regression directory. */
    private List<Path> regressions() throws IOException {
        final List<Path> files = new ArrayList<>();
        if (regress == null || !Files.isDirectory(regress)) return files;
        for (Path file : list(regress)) {
            final String name = file.getFileName().toString();
            if (name.startsWith("regress_") && name.endsWith(".txt")) files.add(file);
        }
        return files;
    }

    private List<byte[]> loadUrls() throws IOException {
        final List<byte[]> urls = new ArrayList<>();
        if (urlCorpus == null) return urls;
        for (Path file : list(urlCorpus)) {
            final byte[] b = Files.readAllBytes(file);
            int end = 0;
            while (end < b.length && b[end] != 0) end++;
            if (end > 0) urls.add(Arrays.copyOf(b, end));
        }
        return urls;
    }

    private static List<Path> list(Path dir) throws IOException {
        try (Stream<Path> files = Files.list(dir)) {
            return files.filter(Files::isRegularFile).sorted().collect(java.util.stream.Collectors.toList());
        }
    }

    // ---- findings

    private Path keep(Finding f) throws IOException {
        Files.createDirectories(findings);
        final Path file = findings.resolve(f.input.fileName());
        Files.write(file, f.input.toText("found by tests/fuzz/jvm with seed " + seed + ", input " + inputs + ":\n"
                + f.getMessage()).getBytes(StandardCharsets.UTF_8));
        return file;
    }

    private static MappedByteBuffer mapSlot(Path file) throws IOException {
        try (FileChannel ch = FileChannel.open(file, StandardOpenOption.CREATE, StandardOpenOption.READ,
                StandardOpenOption.WRITE)) {
            final MappedByteBuffer b = ch.map(FileChannel.MapMode.READ_WRITE, 0, ReplyMutator.MAX_REPLY + 65536);
            FuzzInput.clearSlot(b);
            return b;
        }
    }

    private static int salvage(Path slotFile, Path dir) throws IOException {
        if (!Files.exists(slotFile)) {
            out.println("no crash slot at " + slotFile);
            return 1;
        }
        final FuzzInput in;
        try (FileChannel ch = FileChannel.open(slotFile, StandardOpenOption.READ)) {
            in = FuzzInput.readSlot(ch.map(FileChannel.MapMode.READ_ONLY, 0, ch.size()));
        }
        if (in == null) {
            out.println("the crash slot holds no call: the run did not stop inside a native call");
            return 1;
        }
        Files.createDirectories(dir);
        final Path file = dir.resolve(in.fileName());
        Files.write(file, in.toText("the call in progress when a run of tests/fuzz/jvm was stopped "
                + "(sanitizer report or crash)").getBytes(StandardCharsets.UTF_8));
        out.println("the call in progress: " + file);
        return 0;
    }
}
