import java.lang.ref.WeakReference;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicLong;
import java.util.concurrent.atomic.AtomicReference;
import java.util.function.Supplier;

import wyntest.TestLayouts;

/**
 * Runs in a child JVM (MethodCacheJvmTest): the library's cache of the
 * report classes' method IDs while those classes come and go with their
 * class loaders, as a web application's do at every redeployment.
 *
 *  1. A class loader whose class decoded a reply is collected afterwards:
 *     the library holds nothing that keeps it.
 *  2. Reader threads decode without pause into classes that stay, while a
 *     churn thread loads the same class in loader after loader, decodes with
 *     it and drops it, and the collector unloads them. The churn's classes
 *     fill the cache's entries of both report types beside the readers' and
 *     then take the entries of those unloaded while the readers decode. Every reply
 *     must reach its own object whole: a stale method ID would call another
 *     class's method (-Xcheck:jni stops the VM on that), a deleted class
 *     reference would crash it.
 *  3. Every loader of the churn is collected afterwards.
 *
 * Prints one line per step and "done"; figures go to standard error. Any
 * failure ends the process with a non-zero exit code.
 */
final class CacheScenarioMain {
    private CacheScenarioMain() {}

    static final int READERS = 4;
    static final long RUN_NANOS = 3_000_000_000L;
    static final int MAX_TURNS = 5_000;

    static URL classes;
    static final TestLayouts.Sample EIGHT = TestLayouts.sample(8, 3);
    static final TestLayouts.Sample SIX = TestLayouts.sample(6, 2);
    /** What one reply of each type delivers, as ChurnReport from the tests' own loader receives it. */
    static long[] expectedEight;
    static long[] expectedSix;

    /** ChurnReport defined by a class loader of its own. */
    static final class Loaded {
        final URLClassLoader loader;
        final Object report;
        final Supplier<long[]> received;

        @SuppressWarnings("unchecked")
        Loaded() throws Exception {
            loader = new URLClassLoader(new URL[] {classes}, ClassLoader.getPlatformClassLoader());
            Class<?> c = loader.loadClass("ChurnReport");
            check(c.getClassLoader() == loader && c != ChurnReport.class, "ChurnReport from its own loader");
            report = c.getDeclaredConstructor().newInstance();
            received = (Supplier<long[]>) report;
        }

        /** Null when both replies reached the object whole, else what went wrong. */
        String decode() {
            final int eight = WYNreport.mapData(EIGHT.reply, report, 8);
            final long[] gotEight = received.get();
            final int six = WYNreport.mapData(SIX.reply, report, 6);
            final long[] gotSix = received.get();
            if (eight == 0 && six == 0 && Arrays.equals(gotEight, expectedEight)
                    && Arrays.equals(gotSix, expectedSix)) {
                return null;
            }
            return "type 8: " + eight + " " + Arrays.toString(gotEight) + ", type 6: " + six + " "
                    + Arrays.toString(gotSix);
        }

        WeakReference<ClassLoader> drop() throws Exception {
            loader.close();
            return new WeakReference<>(loader);
        }
    }

    static void check(boolean ok, String what) {
        if (!ok) throw new AssertionError(what);
    }

    static long[] reference(TestLayouts.Sample s) {
        ChurnReport r = new ChurnReport();
        check(WYNreport.mapData(s.reply, r, s.type) == s.result, "reference decode of type " + s.type);
        return r.get();
    }

    static int collected(List<WeakReference<ClassLoader>> loaders) {
        int n = 0;
        for (WeakReference<ClassLoader> w : loaders) if (w.get() == null) n++;
        return n;
    }

    /** Collects until every loader is gone or the tries run out; how many are gone. */
    static int collectAll(List<WeakReference<ClassLoader>> loaders) throws InterruptedException {
        for (int i = 0; i < 50 && collected(loaders) < loaders.size(); i++) {
            System.gc();
            Thread.sleep(20);
        }
        return collected(loaders);
    }

    public static void main(String[] args) throws Exception {
        classes = ChurnReport.class.getProtectionDomain().getCodeSource().getLocation();
        expectedEight = reference(EIGHT);
        expectedSix = reference(SIX);
        check(expectedEight[0] == 1 && expectedEight[1] == 3 && expectedSix[0] == 1 && expectedSix[1] == 2,
                "reference calls");

        // 1. One loader, one reply.
        {
            Loaded once = new Loaded();
            check(once.decode() == null, "the first loader's replies");
            List<WeakReference<ClassLoader>> gone = List.of(once.drop());
            once = null;
            check(collectAll(gone) == 1, "the loader of a class that decoded a reply was not collected");
            System.out.println("a class loader used for a reply is collected");
        }

        // 2. Readers in classes that stay; a churn of classes in loaders that go.
        final List<WeakReference<ClassLoader>> churned = new ArrayList<>();
        {
            List<Loaded> first = new ArrayList<>();
            for (int i = 0; i < 4; i++) {
                Loaded l = new Loaded();
                check(l.decode() == null, "churn class " + i);
                first.add(l);
            }
            for (Loaded l : first) churned.add(l.drop());
            first = null;
        }
        final AtomicBoolean stop = new AtomicBoolean();
        final AtomicReference<String> failure = new AtomicReference<>();
        final AtomicLong replies = new AtomicLong();
        final CyclicBarrier start = new CyclicBarrier(READERS + 1);
        final List<Thread> readers = new ArrayList<>();
        for (int t = 0; t < READERS; t++) {
            final Loaded mine = new Loaded();
            Thread th = new Thread(() -> {
                long n = 0;
                try {
                    start.await();
                    while (!stop.get() && failure.get() == null) {
                        final String problem = mine.decode();
                        if (problem != null) failure.compareAndSet(null, "reader: " + problem);
                        n += 2;
                    }
                } catch (Throwable e) {
                    failure.compareAndSet(null, "reader: " + e);
                }
                replies.addAndGet(n);
            }, "reader-" + t);
            readers.add(th);
            th.start();
        }
        start.await();
        final long end = System.nanoTime() + RUN_NANOS;
        int turns = 0;
        int collectedDuring = 0;
        while (System.nanoTime() < end && turns < MAX_TURNS && failure.get() == null) {
            Loaded l = new Loaded();
            final String problem = l.decode();
            if (problem != null) failure.compareAndSet(null, "churn turn " + turns + ": " + problem);
            churned.add(l.drop());
            l = null;
            if (++turns % 4 == 0) System.gc();
        }
        collectedDuring = collected(churned);
        stop.set(true);
        for (Thread th : readers) th.join();
        check(failure.get() == null, failure.get());
        System.err.printf("readers: %d threads, %d replies; churn: %d turns, %d of %d loaders collected"
                + " while the readers ran%n", READERS, replies.get(), turns, collectedDuring, churned.size());
        // Enough unloading while the readers ran that slots were taken again under them.
        check(turns >= 20 && collectedDuring >= 10, "too little churn: " + turns + " turns, " + collectedDuring
                + " loaders collected");
        System.out.println("readers: every reply whole while classes were unloaded and their slots taken again");

        // 3. Nothing of the churn stays.
        final int gone = collectAll(churned);
        check(gone == churned.size(), (churned.size() - gone) + " of " + churned.size()
                + " churned class loaders not collected");
        System.out.println("every class loader of the churn collected");
        System.out.println("done");
    }
}
