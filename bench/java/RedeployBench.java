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
 * Options: --turns N (default 300), --gc-every N (default 10), --rounds N
 * (default 31), --round-ms M (default 40), --warmup-ms W (default 2000),
 * --cpu-time (time by the thread's CPU time).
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
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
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
        System.out.println("checksum " + Long.toHexString(blackhole + a.calls() + x.calls()));
    }
}
