import java.lang.ref.WeakReference;
import java.lang.reflect.Field;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * The method-ID cache across redeployments: does a report class that a
 * container loads after many class-loader turns decode as fast as one it
 * loaded at the start?
 *
 * Class A (UnloadableLocations, type 8) is loaded in a class loader of its
 * own at the start, decodes once, and stays. Then each of the turns loads
 * the same class in a new loader, decodes a few replies with it and drops
 * the loader, as a web application's report class comes and goes with every
 * redeployment; every --gc-every turns System.gc() lets the VM unload the
 * classes of the earlier turns, as the container's collector does between
 * redeployments. After the last turn and a collection, class X is loaded in
 * a new loader: first seen after all the turns. A and X then decode the same
 * one-entry type 8 reply in alternating batches; the figure is the median of
 * the rounds' own ratios X / A (target: at most 1.10).
 *
 * Then the classes live at once: 64 loaders of the class stay, as several
 * web applications in one container (or loaders kept alive by a leak)
 * hold their own classes of one report layout. N of them (1, 12 and 64)
 * decode a one-entry type 8 reply in turn, one reply each, or in a random
 * order; the figure is the median of the rounds' ratios to one class
 * (targets: at most 1.10 for 12 in turn). bench/run.sh --cache-only runs
 * this part a second time against a build of the library without the
 * cache (build-bench/nocache), for the figures of no cache at all.
 *
 * Options: --turns N (default 300), --gc-every N (default 10), --rounds N
 * (default 31), --round-ms M (default 40), --warmup-ms W (default 2000),
 * --cpu-time (time by the thread's CPU time), --live-only (only the classes
 * live at once), --no-live (only the class-loader turns), --label TEXT (names
 * the library in the live table).
 */
public final class RedeployBench {
    private RedeployBench() {}

    static final String CLASS = "UnloadableLocations";
    static volatile long blackhole;
    static boolean cpuTime;
    static final java.lang.management.ThreadMXBean THREADS =
            java.lang.management.ManagementFactory.getThreadMXBean();

    static long now() {
        return cpuTime ? THREADS.getCurrentThreadCpuTime() : System.nanoTime();
    }

    /** A report object of the class loaded afresh in a loader of its own, and that loader. */
    static final class Loaded {
        final URLClassLoader loader;
        final Object report;
        final Field headers;
        final Field entries;

        Loaded(URL classes) throws Exception {
            loader = new URLClassLoader(new URL[] {classes}, ClassLoader.getPlatformClassLoader());
            Class<?> c = loader.loadClass(CLASS);
            report = c.getDeclaredConstructor().newInstance();
            headers = c.getField("headers");
            entries = c.getField("entries");
        }

        int calls() throws IllegalAccessException {
            return headers.getInt(report) + entries.getInt(report);
        }
    }

    static void decode(byte[] reply, Loaded l, String what) throws Exception {
        final int before = l.calls();
        final int result = WYNreport.mapData(reply, l.report, 8);
        if (result != 0 || l.calls() != before + 2) {
            throw new IllegalStateException(what + ": result " + result + ", " + (l.calls() - before)
                    + " calls, expected 0 and 2");
        }
    }

    static double timeBatch(byte[] reply, Object report, long n) {
        long acc = 0;
        final long t0 = now();
        for (long i = 0; i < n; i++) acc += WYNreport.mapData(reply, report, 8);
        final long t = now() - t0;
        blackhole += acc;
        return (double) t / n;
    }

    /** Decodes n replies into the reports in the order of seq, from its start. */
    static double timeTurns(byte[] reply, Object[] reports, int[] seq, long n) {
        long acc = 0;
        int k = 0;
        final long t0 = now();
        for (long i = 0; i < n; i++) {
            acc += WYNreport.mapData(reply, reports[seq[k]], 8);
            if (++k == seq.length) k = 0;
        }
        final long t = now() - t0;
        blackhole += acc;
        return (double) t / n;
    }

    /** A multiple of 12 and 64, so that every class has its turns in each pass. */
    static final int SEQUENCE = 3072;

    static int[] inTurn(int classes) {
        int[] seq = new int[SEQUENCE];
        for (int i = 0; i < seq.length; i++) seq[i] = i % classes;
        return seq;
    }

    static int[] atRandom(int classes, long seed) {
        int[] seq = inTurn(classes);
        java.util.Random random = new java.util.Random(seed);
        for (int i = seq.length - 1; i > 0; i--) {
            int j = random.nextInt(i + 1);
            int t = seq[i];
            seq[i] = seq[j];
            seq[j] = t;
        }
        return seq;
    }

    /** N classes of one report layout live at once, taken in turn or at random. */
    static void liveClasses(URL classes, byte[] reply, int rounds, long roundNs, long warmupNs, String label)
            throws Exception {
        final int[] counts = {1, 12, 64};
        final Loaded[] live = new Loaded[64];
        final Object[] reports = new Object[live.length];
        for (int i = 0; i < live.length; i++) {
            live[i] = new Loaded(classes);
            decode(reply, live[i], "live class " + i);
            reports[i] = live[i].report;
        }
        final List<String> names = new ArrayList<>();
        final List<int[]> seqs = new ArrayList<>();
        for (int c : counts) {
            names.add(String.format(Locale.ROOT, "%7d  in turn", c));
            seqs.add(inTurn(c));
        }
        for (int c : counts) {
            if (c == 1) continue;
            names.add(String.format(Locale.ROOT, "%7d  at random", c));
            seqs.add(atRandom(c, 42 + c));
        }
        final long warmEnd = System.nanoTime() + warmupNs;
        while (System.nanoTime() < warmEnd) {
            for (int[] seq : seqs) timeTurns(reply, reports, seq, 2 * SEQUENCE);
        }
        final long n = Math.max(SEQUENCE, (long) (roundNs / timeTurns(reply, reports, seqs.get(0), 20_000)));
        final List<List<Double>> ns = new ArrayList<>();
        final List<List<Double>> ratios = new ArrayList<>();
        for (int v = 0; v < seqs.size(); v++) {
            ns.add(new ArrayList<>());
            ratios.add(new ArrayList<>());
        }
        final double[] t = new double[seqs.size()];
        for (int r = 0; r < rounds; r++) {
            // Each round in another order, so that no variant always follows another.
            for (int i = 0; i < seqs.size(); i++) {
                final int v = (i + r) % seqs.size();
                t[v] = timeTurns(reply, reports, seqs.get(v), n);
            }
            for (int v = 0; v < seqs.size(); v++) {
                ns.get(v).add(t[v]);
                ratios.get(v).add(t[v] / t[0]);
            }
        }
        for (int i = 0; i < live.length; i++) decode(reply, live[i], "live class " + i + " after timing");
        System.out.println("classes of type 8 live at once, " + label + " (" + (cpuTime ? "thread CPU time" : "wall clock")
                + ", median of " + rounds + " rounds; one-entry reply, one reply per turn)");
        System.out.println("  classes  order      ns/reply  vs one class");
        for (int v = 0; v < seqs.size(); v++) {
            System.out.printf(Locale.ROOT, "  %-18s %8.0f  %6.2f%n", names.get(v), median(ns.get(v)), median(ratios.get(v)));
        }
    }

    static double median(List<Double> values) {
        double[] v = values.stream().mapToDouble(Double::doubleValue).sorted().toArray();
        return v.length % 2 == 1 ? v[v.length / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
    }

    static void collect() throws InterruptedException {
        System.gc();
        Thread.sleep(20);
    }

    public static void main(String[] args) throws Exception {
        int turns = 300;
        int gcEvery = 10;
        int rounds = 31;
        long roundNs = 40_000_000L;
        long warmupNs = 2_000_000_000L;
        boolean redeploy = true;
        boolean live = true;
        String label = "method-ID cache";
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--live-only": redeploy = false; break;
                case "--no-live": live = false; break;
                case "--label": label = args[++i]; break;
                case "--turns": turns = Integer.parseInt(args[++i]); break;
                case "--gc-every": gcEvery = Integer.parseInt(args[++i]); break;
                case "--rounds": rounds = Math.max(5, Integer.parseInt(args[++i])); break;
                case "--round-ms": roundNs = Long.parseLong(args[++i]) * 1_000_000L; break;
                case "--warmup-ms": warmupNs = Long.parseLong(args[++i]) * 1_000_000L; break;
                case "--cpu-time": cpuTime = true; break;
                default: throw new IllegalArgumentException("unknown option " + args[i]);
            }
        }
        final byte[] reply = BenchReplies.sample(8, 1);
        final URL classes = Path.of(RedeployBench.class.getProtectionDomain().getCodeSource().getLocation()
                .toURI()).toUri().toURL();
        if (redeploy) redeploy(classes, reply, turns, gcEvery, rounds, roundNs, warmupNs);
        if (live) liveClasses(classes, reply, rounds, roundNs, warmupNs, label);
        System.out.println("checksum " + Long.toHexString(blackhole));
    }

    static void redeploy(URL classes, byte[] reply, int turns, int gcEvery, int rounds, long roundNs, long warmupNs)
            throws Exception {

        final Loaded a = new Loaded(classes);
        decode(reply, a, "class A");

        final long t0 = System.nanoTime();
        final List<WeakReference<ClassLoader>> gone = new ArrayList<>();
        for (int turn = 1; turn <= turns; turn++) {
            Loaded l = new Loaded(classes);
            for (int i = 0; i < 3; i++) decode(reply, l, "turn " + turn);
            gone.add(new WeakReference<>(l.loader));
            l.loader.close();
            l = null;
            if (gcEvery > 0 && turn % gcEvery == 0) collect();
        }
        for (int i = 0; i < 10 && gone.stream().anyMatch(w -> w.get() != null); i++) collect();
        final long collected = gone.stream().filter(w -> w.get() == null).count();
        final double turnSeconds = (System.nanoTime() - t0) / 1e9;

        final Loaded x = new Loaded(classes);
        decode(reply, x, "class X");

        // Warm-up: both classes in turn, then batches sized to about roundNs.
        final long warmEnd = System.nanoTime() + warmupNs;
        while (System.nanoTime() < warmEnd) {
            timeBatch(reply, a.report, 1000);
            timeBatch(reply, x.report, 1000);
        }
        final long n = Math.max(1, (long) (roundNs / timeBatch(reply, a.report, 20_000)));
        final List<Double> nsA = new ArrayList<>();
        final List<Double> nsX = new ArrayList<>();
        final List<Double> ratios = new ArrayList<>();
        for (int r = 0; r < rounds; r++) {
            // Alternate which goes first, so neither always follows the other.
            double ta;
            double tx;
            if (r % 2 == 0) {
                ta = timeBatch(reply, a.report, n);
                tx = timeBatch(reply, x.report, n);
            } else {
                tx = timeBatch(reply, x.report, n);
                ta = timeBatch(reply, a.report, n);
            }
            nsA.add(ta);
            nsX.add(tx);
            ratios.add(tx / ta);
        }
        decode(reply, a, "class A after timing");
        decode(reply, x, "class X after timing");

        System.out.println("method-ID cache across class-loader turns (" + (cpuTime ? "thread CPU time" : "wall clock")
                + ", median of " + rounds + " rounds)");
        System.out.printf(Locale.ROOT, "  %d turns in %.1f s, System.gc() every %d; %d of %d turn loaders collected%n",
                turns, turnSeconds, gcEvery, collected, turns);
        System.out.printf(Locale.ROOT, "  1-entry type 8 reply: class seen at the start %.0f ns, class first seen"
                + " after the turns %.0f ns%n", median(nsA), median(nsX));
        final double ratio = median(ratios);
        System.out.printf(Locale.ROOT, "  after/start %.2f (target <= 1.10: %s)%n", ratio,
                ratio <= 1.10 ? "met" : "MISSED");
        blackhole += a.calls() + x.calls();
    }
}
