import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.UncheckedIOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.function.Supplier;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;

import wyn.Report;
import wyn.Wyn;
import wyn.report.ReportType;

/**
 * In-JVM benchmark of the library against its floor (a minimal JNI decoder
 * that does only the unavoidable JNI work) and against a pure-Java decoder
 * that makes the same callbacks.
 *
 * Method: a warm-up of every operation (at least 2 s in all), then for each
 * shape rounds that take turns between the variants (A B C A B C ...), so
 * that the machine's drift hits all of them alike; each figure is the median
 * of its rounds, and every ratio is taken between figures of this one run.
 * Every result goes into a checksum that is printed at the end, so no work
 * can be dropped as unused. Before timing, each shape is decoded once by
 * every variant into a checking report object, and the variants must agree.
 *
 * The shapes named "API: decode ..." measure the packaged API's decode
 * (Wyn.decode: one native call that describes the reply, the calls made in
 * Java) against the pure-Java decoder, with mapData beside them. "API:
 * request type 4" measures Wyn.request(...).build() against
 * WYNservlet.buildWYNRequest called directly ("direct"), and "mirror" the
 * native method through the API's method handle alone (Wyn.buildWYNRequest).
 *
 * Options: --rounds N (at least 5; default 7), --round-ms M (default 60),
 * --warmup-ms W (at least 2000; default 2000), --no-trace, --no-threads,
 * --trace-only (only the figures of tracing, from a child JVM),
 * --only REGEX (only the shapes whose name and entry count match it, e.g.
 * "type 6 .* 1$"),
 * --variant NAME (only that variant, for profiling: no table),
 * --cpu-time (time batches by the thread's CPU time instead of the wall
 * clock: steadier on a busy machine, blind to work on other threads).
 */
public final class WynBench {
    interface Op {
        long run();
    }

    static final class Variant {
        final String name;
        final Op op;
        long iterations;
        final List<Double> nsPerOp = new ArrayList<>();

        Variant(String name, Op op) {
            this.name = name;
            this.op = op;
        }

        double median() {
            return WynBench.median(nsPerOp);
        }
    }

    static final class Shape {
        final String name;
        final int entries;
        final String target;  // e.g. "<= 1.10", or null
        final double limit;
        final List<Variant> variants = new ArrayList<>();
        String note = "";

        Shape(String name, int entries, String target, double limit) {
            this.name = name;
            this.entries = entries;
            this.target = target;
            this.limit = limit;
        }

        Shape add(String variant, Op op) {
            variants.add(new Variant(variant, op));
            return this;
        }

        Variant get(String name) {
            for (Variant v : variants) if (v.name.equals(name)) return v;
            return null;
        }
    }

    static volatile long blackhole;
    static int rounds = 7;
    static long roundNs = 60_000_000L;
    static long warmupNs = 2_000_000_000L;

    static double median(List<Double> values) {
        double[] v = values.stream().mapToDouble(Double::doubleValue).sorted().toArray();
        if (v.length == 0) return Double.NaN;
        return v.length % 2 == 1 ? v[v.length / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
    }

    static boolean cpuTime;
    static String only;
    static String onlyVariant;
    static final java.lang.management.ThreadMXBean THREADS =
            java.lang.management.ManagementFactory.getThreadMXBean();

    /** Wall-clock time, or with --cpu-time the calling thread's CPU time. */
    static long now() {
        return cpuTime ? THREADS.getCurrentThreadCpuTime() : System.nanoTime();
    }

    static double timeBatch(Op op, long iterations) {
        long acc = 0;
        long t0 = now();
        for (long i = 0; i < iterations; i++) acc += op.run();
        long t = now() - t0;
        blackhole += acc;
        return (double) t / iterations;
    }

    /** Iterations that make one batch last about {@code ns}. */
    static long calibrate(Op op, long ns) {
        long n = 1;
        while (true) {
            double per = timeBatch(op, n);
            if (per * n >= 10_000_000L || n >= (1L << 40)) {
                return Math.max(1, (long) (ns / per));
            }
            n *= 2;
        }
    }

    // ---------------------------------------------------------------- shapes

    static final String LOCATION = "Frankfurt am Main";
    static final String URL = "http://www.example-shop.com/catalogue/index.html";
    static final String USER = "webmaster";

    static List<Shape> shapes = new ArrayList<>();
    static List<BenchReport> reports = new ArrayList<>();

    static BenchReport report() {
        BenchReport r = new BenchReport(false);
        reports.add(r);
        return r;
    }

    static void buildShapes() {
        for (int n : new int[] {1, 10, 100, 10_000}) {
            byte[] reply = BenchReplies.responseTime(n);
            BenchReport a = report(), b = report(), c = report();
            String target = n == 1 ? "<= 1.25" : n == 10_000 ? "<= 1.10" : null;
            double limit = n == 1 ? 1.25 : 1.10;
            shapes.add(new Shape("mapData type 6 (1 text/entry)", n, target, limit)
                    .add("library", () -> WYNreport.mapData(reply, a, 6))
                    .add("floor", () -> WynFloor.decode6(reply, b))
                    .add("java", () -> JavaDecoder.decode6(reply, c)));
        }
        for (int n : new int[] {1, 10, 100, 10_000}) {
            byte[] reply = BenchReplies.byLocations(n);
            BenchReport a = report(), b = report(), c = report();
            String target = n == 1 ? "<= 1.25" : n == 10_000 ? "<= 1.10" : null;
            double limit = n == 1 ? 1.25 : 1.10;
            shapes.add(new Shape("mapData type 13 (2 texts/entry)", n, target, limit)
                    .add("library", () -> WYNreport.mapData(reply, a, 13))
                    .add("floor", () -> WynFloor.decode13(reply, b))
                    .add("java", () -> JavaDecoder.decode13(reply, c)));
        }
        {
            byte[] reply = BenchReplies.popPages(100);
            BenchReport a = report(), b = report(), c = report();
            Shape s = new Shape("mapData type 1 (URL formatting)", 100, null, 0)
                    .add("library", () -> WYNreport.mapData(reply, a, 1))
                    .add("floor", () -> WynFloor.decode1(reply, b))
                    .add("java", () -> JavaDecoder.decode1(reply, c));
            s.note = "floor without URL formatting";
            shapes.add(s);
        }
        for (int type : new int[] {1, 4, 9}) {
            shapes.add(new Shape("buildWYNRequest type " + type, 0, "<= 1.20", 1.20)
                    .add("library", () -> {
                        byte[] m = WYNservlet.buildWYNRequest(type, 0, 20, 7, LOCATION, URL, USER,
                                false);
                        return m.length + m[m.length - 1];
                    })
                    .add("floor", () -> {
                        byte[] m = WynFloor.build(type, 0, 20, 7, LOCATION, URL, USER);
                        return m.length + m[m.length - 1];
                    })
                    .add("java", () -> {
                        byte[] m = JavaDecoder.build(type, 0, 20, 7, LOCATION, URL, USER);
                        return m.length + m[m.length - 1];
                    }));
        }
        {
            byte[] reply = BenchReplies.audio(1 << 20);
            BenchReport a = report();
            Shape s = new Shape("mapData type 2, 1 MiB (intake+dump)", 0, "<= 1.20", 1.20)
                    .add("library", () -> WYNreport.mapData(reply, a, 2))
                    .add("floor", () -> WynFloor.copy(reply));
            s.note = "floor = copying the array";
            shapes.add(s);
        }
        {
            // What a decoder without a method ID cache spends per reply on
            // finding its callbacks; no variant of its own, it explains the
            // fixed cost per reply.
            BenchReport a = report();
            Shape s = new Shape("JNI: GetObjectClass + 2 GetMethodID", 0, null, 0)
                    .add("floor", () -> WynFloor.lookup(a));
            s.note = "per reply, without a cache";
            shapes.add(s);
        }
        // The exception check after every callback: per check.
        shapes.add(new Shape("JNI: ExceptionCheck", 100, null, 0)
                .add("floor", () -> WynFloor.exceptionChecks(100)));
        shapes.get(shapes.size() - 1).note = "per entry column: one check";

        // The packaged API's decode (one native call per reply, the calls
        // made in Java) against the pure-Java decoder; mapData beside them.
        for (int n : new int[] {1, 100, 10_000}) {
            byte[] reply = BenchReplies.responseTime(n);
            BenchReport a = report(), b = report(), c = report();
            String target = n == 1 ? "<= 2.0" : n == 10_000 ? "<= 1.5" : null;
            shapes.add(new Shape("API: decode type 6", n, target, n == 1 ? 2.0 : 1.5)
                    .add("api", () -> Wyn.decode(reply, Report.RESPONSE_TIME, a).code())
                    .add("java", () -> JavaDecoder.decode6(reply, b))
                    .add("mapData", () -> WYNreport.mapData(reply, c, 6)));
        }
        for (int n : new int[] {1, 100, 10_000}) {
            byte[] reply = BenchReplies.byLocations(n);
            BenchReport a = report(), b = report(), c = report();
            String target = n == 1 ? "<= 2.0" : n == 10_000 ? "<= 1.5" : null;
            shapes.add(new Shape("API: decode type 13", n, target, n == 1 ? 2.0 : 1.5)
                    .add("api", () -> Wyn.decode(reply, Report.AVAILABILITY_BY_LOCATION, a).code())
                    .add("java", () -> JavaDecoder.decode13(reply, b))
                    .add("mapData", () -> WYNreport.mapData(reply, c, 13)));
        }
        {
            byte[] reply = BenchReplies.popPages(100);
            BenchReport a = report(), b = report(), c = report();
            shapes.add(new Shape("API: decode type 1", 100, null, 0)
                    .add("api", () -> Wyn.decode(reply, Report.POP_PAGE, a).code())
                    .add("java", () -> JavaDecoder.decode1(reply, b))
                    .add("mapData", () -> WYNreport.mapData(reply, c, 1)));
        }
        // The API's request against the native method called directly.
        shapes.add(new Shape("API: request type 4", 0, "<= 1.02", 1.02)
                .add("direct", () -> {
                    byte[] m = WYNservlet.buildWYNRequest(4, 0, 20, 7, LOCATION, URL, USER, false);
                    return m.length + m[m.length - 1];
                })
                .add("api", () -> {
                    byte[] m = Wyn.request(ReportType.RELIABILITY).scrollAmount(20).reportParam(7)
                            .location(LOCATION).url(URL).user(USER).build();
                    return m.length + m[m.length - 1];
                })
                .add("mirror", () -> {
                    byte[] m = Wyn.buildWYNRequest(4, 0, 20, 7, LOCATION, URL, USER, false);
                    return m.length + m[m.length - 1];
                }));
    }

    static boolean isApi(Shape s) {
        return s.get("api") != null;
    }

    static boolean isApiDecode(Shape s) {
        return s.get("api") != null && s.get("java") != null;
    }

    // ------------------------------------------------------------ agreement

    /** Decodes each reply once per variant into checking report objects. */
    static void verify() {
        byte[][] r6 = {BenchReplies.responseTime(1), BenchReplies.responseTime(100)};
        for (byte[] reply : r6) {
            BenchReport a = new BenchReport(true), b = new BenchReport(true), c = new BenchReport(true);
            check("type 6 result", WYNreport.mapData(reply, a, 6), 0);
            WynFloor.decode6(reply, b);
            JavaDecoder.decode6(reply, c);
            agree("type 6", a, b, c);
        }
        byte[][] r13 = {BenchReplies.byLocations(1), BenchReplies.byLocations(100)};
        for (byte[] reply : r13) {
            BenchReport a = new BenchReport(true), b = new BenchReport(true), c = new BenchReport(true);
            check("type 13 result", WYNreport.mapData(reply, a, 13), 0);
            WynFloor.decode13(reply, b);
            JavaDecoder.decode13(reply, c);
            agree("type 13", a, b, c);
        }
        {
            byte[] reply = BenchReplies.popPages(100);
            BenchReport a = new BenchReport(true), b = new BenchReport(true), c = new BenchReport(true);
            check("type 1 result", WYNreport.mapData(reply, a, 1), 0);
            WynFloor.decode1(reply, b);
            JavaDecoder.decode1(reply, c);
            // The floor sends the raw URL: the same number of calls, other texts.
            check("type 1 calls (floor)", b.calls, a.calls);
            agree("type 1", a, c, c);
            check("type 1 formatted", ((String) a.last).contains("<br>") ? 1 : 0, 1);
        }
        for (int type : new int[] {1, 4, 9}) {
            byte[] lib = WYNservlet.buildWYNRequest(type, 0, 20, 7, LOCATION, URL, USER, false);
            byte[] floor = WynFloor.build(type, 0, 20, 7, LOCATION, URL, USER);
            byte[] java = JavaDecoder.build(type, 0, 20, 7, LOCATION, URL, USER);
            if (!Arrays.equals(lib, floor) || !Arrays.equals(lib, java)) {
                throw new IllegalStateException("request type " + type + ": the variants differ");
            }
        }
        check("type 2 result", WYNreport.mapData(BenchReplies.audio(1 << 20), new BenchReport(true), 2), 0);
        for (byte[] reply : r6) {
            BenchReport a = new BenchReport(true), b = new BenchReport(true);
            check("type 6 result (API)", Wyn.decode(reply, Report.RESPONSE_TIME, b).code(), 0);
            WYNreport.mapData(reply, a, 6);
            agree("type 6 (API)", a, b, b);
        }
        for (byte[] reply : r13) {
            BenchReport a = new BenchReport(true), b = new BenchReport(true);
            check("type 13 result (API)", Wyn.decode(reply, Report.AVAILABILITY_BY_LOCATION, b).code(), 0);
            WYNreport.mapData(reply, a, 13);
            agree("type 13 (API)", a, b, b);
        }
        {
            byte[] reply = BenchReplies.popPages(100);
            BenchReport a = new BenchReport(true), b = new BenchReport(true);
            check("type 1 result (API)", Wyn.decode(reply, Report.POP_PAGE, b).code(), 0);
            WYNreport.mapData(reply, a, 1);
            // The header's time text may differ by a second: compare the entries' calls.
            check("type 1 calls (API)", b.calls, a.calls);
            check("type 1 formatted (API)", ((String) b.last).equals(a.last) ? 1 : 0, 1);
        }
        if (!Arrays.equals(WYNservlet.buildWYNRequest(4, 0, 20, 7, LOCATION, URL, USER, false),
                Wyn.request(ReportType.RELIABILITY).scrollAmount(20).reportParam(7).location(LOCATION)
                        .url(URL).user(USER).build())) {
            throw new IllegalStateException("request type 4: the API's differs");
        }
        check("copy result", WynFloor.copy(BenchReplies.audio(1 << 20)), 1 << 20);
    }

    static void check(String what, long got, long want) {
        if (got != want) throw new IllegalStateException(what + ": " + got + ", expected " + want);
    }

    static void agree(String what, BenchReport a, BenchReport b, BenchReport c) {
        if (a.calls != b.calls || a.calls != c.calls || a.sum != b.sum || a.sum != c.sum) {
            throw new IllegalStateException(what + ": the variants deliver different values (calls "
                    + a.calls + "/" + b.calls + "/" + c.calls + ")");
        }
    }

    // ------------------------------------------------------------- measuring

    static void warmUp() {
        long end = System.nanoTime() + warmupNs;
        boolean first = true;
        while (first || System.nanoTime() < end) {
            for (Shape s : shapes) {
                for (Variant v : s.variants) {
                    if (first) {
                        v.iterations = calibrate(v.op, roundNs / 4);
                    } else {
                        timeBatch(v.op, Math.max(1, v.iterations / 4));
                    }
                }
            }
            first = false;
        }
        // Batches sized on warm code.
        for (Shape s : shapes) {
            for (Variant v : s.variants) v.iterations = calibrate(v.op, roundNs);
        }
    }

    static void measure() {
        for (Shape s : shapes) {
            for (int r = 0; r < rounds; r++) {
                for (Variant v : s.variants) v.nsPerOp.add(timeBatch(v.op, v.iterations));
            }
        }
    }

    // --------------------------------------------------------------- threads

    /** Operations per second of {@code threads} threads, each with its own op. */
    static double throughput(int threads, Supplier<Op> make, long ns) throws Exception {
        Op[] ops = new Op[threads];
        for (int i = 0; i < threads; i++) ops[i] = make.get();
        long[] counts = new long[threads];
        long[] sums = new long[threads];
        CyclicBarrier start = new CyclicBarrier(threads + 1);
        AtomicBoolean stop = new AtomicBoolean();
        Thread[] ts = new Thread[threads];
        for (int i = 0; i < threads; i++) {
            final int id = i;
            ts[i] = new Thread(() -> {
                try {
                    start.await();
                } catch (Exception e) {
                    throw new RuntimeException(e);
                }
                long n = 0;
                long acc = 0;
                Op op = ops[id];
                while (true) {
                    acc += op.run();
                    n++;
                    if (stop.get()) break;
                }
                counts[id] = n;
                sums[id] = acc;
            });
            ts[i].start();
        }
        start.await();
        long t0 = System.nanoTime();
        Thread.sleep(ns / 1_000_000L);
        stop.set(true);
        for (Thread t : ts) t.join();
        long t = System.nanoTime() - t0;
        long total = 0;
        for (int i = 0; i < threads; i++) {
            total += counts[i];
            blackhole += sums[i];
        }
        return total * 1e9 / t;
    }

    static final class Scaling {
        final String name;
        final List<Double> one = new ArrayList<>();
        final List<Double> two = new ArrayList<>();

        Scaling(String name) {
            this.name = name;
        }

        double ratio() {
            return median(two) / median(one);
        }
    }

    /**
     * The control of the scaling figures: arithmetic only, no allocation and
     * no JNI, so its ratio is what the machine itself gives a second thread.
     */
    static Op spinOp(long start) {
        long[] seed = {start};
        return () -> {
            long x = seed[0];
            for (int i = 0; i < 20_000; i++) {
                x ^= x << 13;
                x ^= x >>> 7;
                x ^= x << 17;
            }
            seed[0] = x;
            return x;
        };
    }

    static List<Scaling> threads() throws Exception {
        byte[] reply = BenchReplies.responseTime(100);
        List<Scaling> out = new ArrayList<>();
        Scaling lib = new Scaling("library");
        Scaling floor = new Scaling("floor");
        Scaling java = new Scaling("java");
        Supplier<Op> libOp = () -> {
            BenchReport r = report();
            byte[] mine = reply.clone();
            return () -> WYNreport.mapData(mine, r, 6);
        };
        Supplier<Op> floorOp = () -> {
            BenchReport r = report();
            byte[] mine = reply.clone();
            return () -> WynFloor.decode6(mine, r);
        };
        Supplier<Op> javaOp = () -> {
            BenchReport r = report();
            byte[] mine = reply.clone();
            return () -> JavaDecoder.decode6(mine, r);
        };
        Scaling spin = new Scaling("compute");
        Supplier<Op> spinOp = () -> spinOp(reply.length);
        long ns = Math.max(roundNs * 3, 150_000_000L);
        // A first short pass warms the threads' paths.
        throughput(2, libOp, ns / 2);
        throughput(2, floorOp, ns / 2);
        throughput(2, javaOp, ns / 2);
        throughput(2, spinOp, ns / 2);
        for (int r = 0; r < rounds; r++) {
            lib.one.add(throughput(1, libOp, ns));
            lib.two.add(throughput(2, libOp, ns));
            floor.one.add(throughput(1, floorOp, ns));
            floor.two.add(throughput(2, floorOp, ns));
            java.one.add(throughput(1, javaOp, ns));
            java.two.add(throughput(2, javaOp, ns));
            spin.one.add(throughput(1, spinOp, ns));
            spin.two.add(throughput(2, spinOp, ns));
        }
        out.add(lib);
        out.add(floor);
        out.add(java);
        out.add(spin);
        return out;
    }

    // --------------------------------------------------------------- tracing

    static final Pattern STAMP = Pattern.compile("\\[\\d\\d:\\d\\d:\\d\\d 0x[0-9a-f]+\\] ");
    static final Path TRACE = Path.of("logs", "WYNjni.trc");
    static final Path WRITES = Path.of("logs", "writes.bin");

    /**
     * Empties the trace file (and the file of the plain writes) before a
     * batch, so that a run does not fill the disk. The library appends, so
     * it writes on at the new end.
     */
    static void emptyFiles() throws IOException {
        for (Path p : new Path[] {TRACE, WRITES}) {
            if (!Files.exists(p)) continue;
            try (FileChannel ch = FileChannel.open(p, StandardOpenOption.WRITE)) {
                ch.truncate(0);
            }
        }
    }

    /** Runs each op over and over for about {@code ns}, emptying the files between passes. */
    static void warmTraced(long ns, Op... ops) throws IOException {
        long end = System.nanoTime() + ns;
        do {
            emptyFiles();
            for (Op op : ops) timeBatch(op, 1);
        } while (System.nanoTime() < end);
    }

    /**
     * The median of {@code rounds} batches of each op, the ops taking turns
     * within each round; the files are emptied before every batch.
     */
    static double[] tracedMedians(Op... ops) throws IOException {
        long[] iterations = new long[ops.length];
        List<List<Double>> times = new ArrayList<>();
        for (int i = 0; i < ops.length; i++) {
            emptyFiles();
            iterations[i] = calibrate(ops[i], roundNs);
            times.add(new ArrayList<>());
        }
        for (int r = 0; r < rounds; r++) {
            for (int i = 0; i < ops.length; i++) {
                emptyFiles();
                times.get(i).add(timeBatch(ops[i], iterations[i]));
            }
        }
        double[] out = new double[ops.length];
        for (int i = 0; i < ops.length; i++) out[i] = median(times.get(i));
        return out;
    }

    /** The trace lines and bytes that one run of {@code op} writes: {lines, bytes}. */
    static long[] traceOf(Op op) throws IOException {
        emptyFiles();
        int before = (int) Files.size(TRACE);
        op.run();
        byte[] all = Files.readAllBytes(TRACE);
        // A writer that does not append leaves a hole of zeros where the
        // emptied file was: not part of this run's trace.
        while (before < all.length && all[before] == 0) before++;
        String one = new String(all, before, all.length - before, StandardCharsets.ISO_8859_1);
        Matcher m = STAMP.matcher(one);
        long lines = 0;
        while (m.find()) lines++;
        return new long[] {lines, all.length - before};
    }

    /** {@code bytes} bytes appended to {@code file} in writes of 64 KiB from a direct buffer. */
    static Op plainWrites(Path file, long bytes) throws IOException {
        FileChannel ch = FileChannel.open(file, StandardOpenOption.CREATE, StandardOpenOption.WRITE,
                StandardOpenOption.APPEND);
        ByteBuffer buf = ByteBuffer.allocateDirect(64 << 10);
        for (int i = 0; i < buf.capacity(); i++) buf.put(i, (byte) (i % 75 == 74 ? '\n' : 'a' + i % 26));
        return () -> {
            try {
                for (long left = bytes; left > 0; left -= buf.capacity()) {
                    buf.clear();
                    buf.limit((int) Math.min(left, buf.capacity()));
                    while (buf.hasRemaining()) ch.write(buf);
                }
            } catch (IOException e) {
                throw new UncheckedIOException(e);
            }
            return bytes;
        };
    }

    /**
     * Run in a child JVM whose working directory holds logs/: tracing, once
     * on, stays on, so the untraced figures come first. Prints one line,
     * "TRACE key=value ...".
     */
    static void traceChild() throws Exception {
        byte[] r6big = BenchReplies.responseTime(10_000);
        byte[] r6small = BenchReplies.responseTime(10);
        byte[] r2 = BenchReplies.audio(1 << 20);
        BenchReport rep = new BenchReport(false);
        Op big = () -> WYNreport.mapData(r6big, rep, 6);
        Op small = () -> WYNreport.mapData(r6small, rep, 6);
        Op audio = () -> WYNreport.mapData(r2, rep, 2);
        Map<String, Double> out = new LinkedHashMap<>();

        warmTraced(warmupNs / 2, big, small);
        double[] off = tracedMedians(big, small);
        out.put("big.off", off[0]);
        out.put("small.off", off[1]);

        WYNservlet.buildWYNRequest(1, 0, 0, 0, "", "", "", true);
        long[] bigTrace = traceOf(big);
        long[] smallTrace = traceOf(small);
        long[] audioTrace = traceOf(audio);
        Op writes = plainWrites(WRITES, audioTrace[1]);
        warmTraced(warmupNs / 2, big, small, audio, writes);
        double[] on = tracedMedians(big, small, audio, writes);
        out.put("big.on", on[0]);
        out.put("big.lines", (double) bigTrace[0]);
        out.put("big.bytes", (double) bigTrace[1]);
        out.put("small.on", on[1]);
        out.put("small.lines", (double) smallTrace[0]);
        out.put("audio.on", on[2]);
        out.put("audio.bytes", (double) audioTrace[1]);
        out.put("audio.writes", on[3]);

        // Lines per second of one and of two threads tracing at once.
        byte[] r6mid = BenchReplies.responseTime(100);
        Supplier<Op> mid = () -> {
            BenchReport r = new BenchReport(false);
            byte[] mine = r6mid.clone();
            return () -> WYNreport.mapData(mine, r, 6);
        };
        long midLines = traceOf(mid.get())[0];
        Supplier<Op> dump = () -> {
            BenchReport r = new BenchReport(false);
            byte[] mine = r2.clone();
            return () -> WYNreport.mapData(mine, r, 2);
        };
        long dumpLines = traceOf(dump.get())[0];
        Supplier<Op> spin = () -> spinOp(r6mid.length);
        // The machine's own figure for what dominates a traced entry: one
        // thread's and two threads' plain appends of 150-byte lines to one file.
        // Each thread appends through a channel of its own, as each thread of
        // the library writes on its own: a shared FileChannel would make its
        // writers take turns at the channel's lock and measure that instead.
        List<FileChannel> appends = new ArrayList<>();
        Supplier<Op> append = () -> {
            FileChannel channel;
            try {
                channel = FileChannel.open(WRITES, StandardOpenOption.CREATE, StandardOpenOption.WRITE,
                        StandardOpenOption.APPEND);
            } catch (IOException e) {
                throw new UncheckedIOException(e);
            }
            appends.add(channel);
            ByteBuffer line = ByteBuffer.allocateDirect(150);
            return () -> {
                try {
                    line.clear();
                    return channel.write(line);
                } catch (IOException e) {
                    throw new UncheckedIOException(e);
                }
            };
        };
        long ns = Math.max(roundNs * 3, 150_000_000L);
        emptyFiles();
        throughput(2, mid, ns / 2);
        throughput(2, spin, ns / 2);
        List<Double> one = new ArrayList<>();
        List<Double> two = new ArrayList<>();
        List<Double> spinOne = new ArrayList<>();
        List<Double> spinTwo = new ArrayList<>();
        List<Double> appendOne = new ArrayList<>();
        List<Double> appendTwo = new ArrayList<>();
        List<Double> dumpOne = new ArrayList<>();
        List<Double> dumpTwo = new ArrayList<>();
        throughput(2, append, ns / 2);
        emptyFiles();
        throughput(2, dump, ns / 2);
        for (int r = 0; r < rounds; r++) {
            emptyFiles();
            one.add(throughput(1, mid, ns) * midLines);
            emptyFiles();
            two.add(throughput(2, mid, ns) * midLines);
            emptyFiles();
            dumpOne.add(throughput(1, dump, ns) * dumpLines);
            emptyFiles();
            dumpTwo.add(throughput(2, dump, ns) * dumpLines);
            spinOne.add(throughput(1, spin, ns));
            spinTwo.add(throughput(2, spin, ns));
            emptyFiles();
            appendOne.add(throughput(1, append, ns));
            emptyFiles();
            appendTwo.add(throughput(2, append, ns));
        }
        for (FileChannel channel : appends) channel.close();
        out.put("threads.one", median(one));
        out.put("threads.two", median(two));
        out.put("threads.lines", (double) midLines);
        out.put("dump.one", median(dumpOne));
        out.put("dump.two", median(dumpTwo));
        out.put("dump.lines", (double) dumpLines);
        out.put("spin.ratio", median(spinTwo) / median(spinOne));
        out.put("append.ratio", median(appendTwo) / median(appendOne));
        emptyFiles();

        StringBuilder line = new StringBuilder("TRACE");
        for (Map.Entry<String, Double> e : out.entrySet()) {
            line.append(' ').append(e.getKey()).append('=').append(String.format(Locale.ROOT, "%.1f", e.getValue()));
        }
        System.out.println(line.append(" sum=").append(rep.sum));
    }

    static String absolutePaths(String pathList) {
        StringBuilder out = new StringBuilder();
        for (String p : pathList.split(java.io.File.pathSeparator)) {
            if (p.isEmpty()) continue;
            if (out.length() > 0) out.append(java.io.File.pathSeparator);
            out.append(Path.of(p).toAbsolutePath());
        }
        return out.toString();
    }

    static Map<String, Double> runTraceChild() throws Exception {
        Path dir = Files.createTempDirectory("wynbench-trace");
        Files.createDirectory(dir.resolve("logs"));
        try {
            String javaBin = ProcessHandle.current().info().command().orElse("java");
            List<String> cmd = new ArrayList<>();
            cmd.add(javaBin);
            // The child runs elsewhere: every path it is given must be absolute.
            for (String a : java.lang.management.ManagementFactory.getRuntimeMXBean().getInputArguments()) {
                if (!a.startsWith("-Djava.library.path=")) cmd.add(a);
            }
            cmd.add("-Djava.library.path=" + absolutePaths(System.getProperty("java.library.path")));
            cmd.add("-cp");
            cmd.add(absolutePaths(System.getProperty("java.class.path")));
            cmd.add("WynBench");
            cmd.add("--trace-child");
            cmd.add("--rounds");
            cmd.add(Integer.toString(rounds));
            cmd.add("--round-ms");
            cmd.add(Long.toString(roundNs / 1_000_000L));
            cmd.add("--warmup-ms");
            cmd.add(Long.toString(warmupNs / 1_000_000L));
            if (cpuTime) cmd.add("--cpu-time");
            Process p = new ProcessBuilder(cmd).directory(dir.toFile()).redirectErrorStream(true).start();
            String result = null;
            StringBuilder all = new StringBuilder();
            try (InputStream in = p.getInputStream();
                    BufferedReader br = new BufferedReader(new InputStreamReader(in, StandardCharsets.UTF_8))) {
                String line;
                while ((line = br.readLine()) != null) {
                    all.append(line).append('\n');
                    if (line.startsWith("TRACE ")) result = line;
                }
            }
            if (p.waitFor() != 0 || result == null) {
                throw new IllegalStateException("trace child failed:\n" + all);
            }
            Map<String, Double> figures = new LinkedHashMap<>();
            for (String f : result.substring("TRACE ".length()).split(" ")) {
                int eq = f.indexOf('=');
                figures.put(f.substring(0, eq), Double.parseDouble(f.substring(eq + 1)));
            }
            return figures;
        } finally {
            try (Stream<Path> walk = Files.walk(dir)) {
                walk.sorted(Comparator.reverseOrder()).forEach(q -> {
                    try {
                        Files.delete(q);
                    } catch (IOException e) {
                        // a temp file left behind is harmless
                    }
                });
            }
        }
    }

    // ---------------------------------------------------------------- output

    static String loadAverage() {
        try {
            return Files.readString(Path.of("/proc/loadavg")).trim();
        } catch (IOException e) {
            return "n/a";
        }
    }

    static String fmt(double v) {
        if (Double.isNaN(v)) return "-";
        if (v >= 100_000) return String.format(Locale.ROOT, "%.0f", v);
        if (v >= 100) return String.format(Locale.ROOT, "%.0f", v);
        return String.format(Locale.ROOT, "%.1f", v);
    }

    static String ratio(double a, double b) {
        if (Double.isNaN(a) || Double.isNaN(b)) return "-";
        return String.format(Locale.ROOT, "%.2f", a / b);
    }

    static final List<String> verdicts = new ArrayList<>();

    static void verdict(String what, String target, boolean met, String figure) {
        verdicts.add(String.format(Locale.ROOT, "%-52s %-10s %-8s %s", what, target, figure,
                met ? "met" : "MISSED"));
    }

    static double medianOf(Shape s, String variant) {
        Variant v = s.get(variant);
        return v == null ? Double.NaN : v.median();
    }

    static void printTable() {
        if (shapes.stream().allMatch(WynBench::isApi)) return;
        System.out.println();
        System.out.println("ns per reply (" + (cpuTime ? "thread CPU time" : "wall clock")
                + ", median of " + rounds + " rounds); lib/floor and lib/java are ratios of those medians");
        System.out.printf(Locale.ROOT, "%-38s %7s | %10s %10s %10s | %9s %8s | %9s %9s %9s%n",
                "shape", "entries", "library", "floor", "java", "lib/floor", "lib/java",
                "lib/entry", "flr/entry", "java/entr");
        System.out.println("-".repeat(38 + 8 + 3 + 32 + 3 + 18 + 3 + 30));
        for (Shape s : shapes) {
            if (isApi(s)) continue;
            double lib = medianOf(s, "library");
            double floor = medianOf(s, "floor");
            double java = medianOf(s, "java");
            double n = s.entries > 0 ? s.entries : Double.NaN;
            System.out.printf(Locale.ROOT, "%-38s %7s | %10s %10s %10s | %9s %8s | %9s %9s %9s%s%n",
                    s.name, s.entries > 0 ? Integer.toString(s.entries) : "-", fmt(lib), fmt(floor),
                    fmt(java), ratio(lib, floor), ratio(lib, java), fmt(lib / n), fmt(floor / n),
                    fmt(java / n), s.note.isEmpty() ? "" : "  (" + s.note + ")");
            if (s.target != null) {
                double r = lib / floor;
                verdict(s.name + (s.entries > 0 ? ", " + s.entries + " entries" : "") + ": lib/floor",
                        s.target, r <= s.limit, String.format(Locale.ROOT, "%.2f", r));
            }
        }
    }

    /** The median of the per-round ratios of two variants of one shape. */
    static double pairedRatio(Variant a, Variant b) {
        List<Double> ratios = new ArrayList<>();
        for (int i = 0; i < Math.min(a.nsPerOp.size(), b.nsPerOp.size()); i++) {
            ratios.add(a.nsPerOp.get(i) / b.nsPerOp.get(i));
        }
        return median(ratios);
    }

    /** The packaged API's decode against pure Java, with mapData beside them; same run. */
    static void printApiDecodeTable() {
        if (shapes.stream().noneMatch(WynBench::isApiDecode)) return;
        System.out.println();
        System.out.println("packaged API decode (Wyn.decode: one native call, the calls made in Java) against"
                + " pure Java, ns per reply (median of " + rounds + " rounds; tracing off)");
        System.out.println("(api/java and mapData/java: the median of the rounds' own ratios; the variants"
                + " take turns within each round)");
        System.out.printf(Locale.ROOT, "%-38s %7s | %10s %10s %10s | %9s %12s | %9s %9s%n", "shape",
                "entries", "api", "java", "mapData", "api/java", "mapData/java", "api/entry",
                "java/entr");
        System.out.println("-".repeat(38 + 8 + 3 + 32 + 3 + 23 + 3 + 20));
        for (Shape s : shapes) {
            if (!isApiDecode(s)) continue;
            double api = medianOf(s, "api");
            double java = medianOf(s, "java");
            double map = medianOf(s, "mapData");
            double r = pairedRatio(s.get("api"), s.get("java"));
            double m = pairedRatio(s.get("mapData"), s.get("java"));
            double n = s.entries;
            System.out.printf(Locale.ROOT, "%-38s %7d | %10s %10s %10s | %9.2f %12.2f | %9s %9s%n",
                    s.name, s.entries, fmt(api), fmt(java), fmt(map), r, m, fmt(api / n), fmt(java / n));
            if (s.target != null) {
                verdict(s.name + ", " + s.entries + " entries: api/java", s.target, r <= s.limit,
                        String.format(Locale.ROOT, "%.2f", r));
            }
        }
    }

    /** The packaged API against direct calls, same run. */
    static void printApiTable() {
        if (shapes.stream().noneMatch(s -> isApi(s) && !isApiDecode(s))) return;
        System.out.println();
        System.out.println("packaged API (wyn.Wyn) against direct calls of the native methods, ns per call"
                + " (median of " + rounds + " rounds)");
        System.out.println("(api/direct: the median of the rounds' own ratios; the variants take turns"
                + " within each round, so a ratio is taken between neighbouring batches)");
        System.out.printf(Locale.ROOT, "%-38s %7s | %10s %10s %10s | %10s %13s%n", "shape", "entries",
                "direct", "api", "mirror", "api/direct", "mirror/direct");
        System.out.println("-".repeat(38 + 8 + 3 + 32 + 3 + 25));
        for (Shape s : shapes) {
            if (!isApi(s) || isApiDecode(s)) continue;
            double direct = medianOf(s, "direct");
            double api = medianOf(s, "api");
            double mirror = medianOf(s, "mirror");
            double r = pairedRatio(s.get("api"), s.get("direct"));
            double m = pairedRatio(s.get("mirror"), s.get("direct"));
            System.out.printf(Locale.ROOT, "%-38s %7s | %10s %10s %10s | %10.3f %13.3f%n", s.name,
                    s.entries > 0 ? Integer.toString(s.entries) : "-", fmt(direct), fmt(api),
                    fmt(mirror), r, m);
            verdict(s.name + (s.entries > 0 ? ", " + s.entries + " entries" : "") + ": api/direct",
                    s.target, r <= s.limit, String.format(Locale.ROOT, "%.2f", r));
        }
    }

    /** The figures of the traced child JVM, with the targets of tracing. */
    static void printTrace(Map<String, Double> t) {
        System.out.println();
        System.out.println("tracing on (child JVM, its own working directory with logs/; the trace file emptied"
                + " before each batch; " + (cpuTime ? "thread CPU time" : "wall clock") + ", median of " + rounds
                + " rounds)");
        double big = t.get("big.on") / t.get("big.off");
        System.out.printf(Locale.ROOT, "  mapData type 6, 10,000 entries: untraced %.2f ms, traced %.2f ms per reply"
                + " (%.0f lines, %.2f MB): traced/untraced %.1f%n", t.get("big.off") / 1e6, t.get("big.on") / 1e6,
                t.get("big.lines"), t.get("big.bytes") / 1e6, big);
        verdict("type 6, 10,000 entries: traced/untraced", "<= 15", big <= 15, String.format(Locale.ROOT, "%.1f", big));
        double audio = t.get("audio.on") / t.get("audio.writes");
        System.out.printf(Locale.ROOT, "  mapData type 2, 1 MiB: traced %.2f ms per reply; its %.2f MB of trace in 64 KiB"
                + " writes %.2f ms: traced/writes %.2f%n", t.get("audio.on") / 1e6, t.get("audio.bytes") / 1e6,
                t.get("audio.writes") / 1e6, audio);
        verdict("type 2, 1 MiB: traced/its bytes in 64 KiB writes", "<= 2.0", audio <= 2.0,
                String.format(Locale.ROOT, "%.2f", audio));
        double threads = t.get("threads.two") / t.get("threads.one");
        System.out.printf(Locale.ROOT, "  mapData type 6, 100 entries (%.0f lines per reply): one thread %.0f lines/s,"
                + " two threads %.0f lines/s: %.2f%n", t.get("threads.lines"), t.get("threads.one"),
                t.get("threads.two"), threads);
        verdict("two threads tracing, type 6, 100 entries: lines/s", ">= 1.5", threads >= 1.5,
                String.format(Locale.ROOT, "%.2f", threads));
        double dump = t.get("dump.two") / t.get("dump.one");
        System.out.printf(Locale.ROOT, "  mapData type 2, 1 MiB (%.0f lines per reply): one thread %.0f lines/s,"
                + " two threads %.0f lines/s: %.2f%n", t.get("dump.lines"), t.get("dump.one"), t.get("dump.two"), dump);
        System.out.printf(Locale.ROOT, "    the machine's own figures, two threads against one: arithmetic %.2f,"
                + " plain appends of 150-byte lines to one file %.2f%n", t.get("spin.ratio"), t.get("append.ratio"));
        verdict("two threads tracing, type 2, 1 MiB: lines/s", ">= 1.5", dump >= 1.5,
                String.format(Locale.ROOT, "%.2f", dump));
        System.out.printf(Locale.ROOT, "  mapData type 6, 10 entries: untraced %s ns, traced %s ns per reply; %.0f lines:"
                + " %s ns per trace line%n", fmt(t.get("small.off")), fmt(t.get("small.on")), t.get("small.lines"),
                fmt((t.get("small.on") - t.get("small.off")) / t.get("small.lines")));
    }

    public static void main(String[] args) throws Exception {
        boolean traceChild = false;
        boolean trace = true;
        boolean threads = true;
        boolean traceOnly = false;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--trace-child": traceChild = true; break;
                case "--no-trace": trace = false; break;
                case "--trace-only": traceOnly = true; break;
                case "--no-threads": threads = false; break;
                case "--cpu-time": cpuTime = true; break;
                case "--only": only = args[++i]; break;
                case "--variant": onlyVariant = args[++i]; break;
                case "--rounds": rounds = Math.max(5, Integer.parseInt(args[++i])); break;
                case "--round-ms": roundNs = Long.parseLong(args[++i]) * 1_000_000L; break;
                case "--warmup-ms":
                    warmupNs = Math.max(2000, Long.parseLong(args[++i])) * 1_000_000L;
                    break;
                default: throw new IllegalArgumentException("unknown option " + args[i]);
            }
        }
        if (traceChild) {
            traceChild();
            return;
        }
        System.out.println("JVM: " + System.getProperty("java.vm.name") + " "
                + System.getProperty("java.runtime.version") + ", "
                + Runtime.getRuntime().availableProcessors() + " CPUs, flags "
                + java.lang.management.ManagementFactory.getRuntimeMXBean().getInputArguments());
        System.out.println("load average at start: " + loadAverage());
        if (traceOnly) {
            printTrace(runTraceChild());
            System.out.println();
            System.out.println("targets (tracing)");
            for (String v : verdicts) System.out.println("  " + v);
            System.out.println("load average at end: " + loadAverage());
            return;
        }
        WynFloor.bind(BenchReport.class);
        verify();
        System.out.println("variants agree on every shape");
        CacheCheck.run();
        buildShapes();
        if (only != null) {
            Pattern wanted = Pattern.compile(only);
            shapes.removeIf(s -> !wanted.matcher(s.name + " " + s.entries).find());
        }
        if (onlyVariant != null) {
            for (Shape s : shapes) s.variants.removeIf(v -> !v.name.equals(onlyVariant));
        }
        long t0 = System.nanoTime();
        warmUp();
        System.out.printf(Locale.ROOT, "warm-up: %.1f s%n", (System.nanoTime() - t0) / 1e9);
        measure();
        if (onlyVariant != null) {
            for (Shape s : shapes) {
                for (Variant v : s.variants) {
                    System.out.printf(Locale.ROOT, "%s %d %s: %s ns per reply%n", s.name, s.entries,
                            v.name, fmt(v.median()));
                }
            }
            return;
        }
        printTable();
        printApiDecodeTable();
        printApiTable();

        if (threads) {
            List<Scaling> scaling = threads();
            System.out.println();
            System.out.println("two threads against one, mapData type 6 with 100 entries, tracing off"
                    + " (operations per second, median of " + rounds + " rounds; 'compute' is the"
                    + " machine's own control)");
            System.out.printf(Locale.ROOT, "%-10s %12s %12s %8s%n", "variant", "1 thread", "2 threads", "ratio");
            for (Scaling s : scaling) {
                System.out.printf(Locale.ROOT, "%-10s %12.0f %12.0f %8.2f%n", s.name, median(s.one),
                        median(s.two), s.ratio());
            }
            double r = scaling.get(0).ratio();
            verdict("two threads against one (library)", ">= 1.70", r >= 1.70,
                    String.format(Locale.ROOT, "%.2f", r));
        }

        if (trace) printTrace(runTraceChild());

        System.out.println();
        System.out.println("targets (library against its floor, same run)");
        for (String v : verdicts) System.out.println("  " + v);
        long checksum = blackhole;
        for (BenchReport r : reports) checksum += r.sum + r.calls;
        System.out.println();
        System.out.println("load average at end: " + loadAverage());
        System.out.println("checksum " + Long.toHexString(checksum));
    }
}
