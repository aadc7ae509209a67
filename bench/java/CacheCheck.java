import java.lang.ref.WeakReference;
import java.lang.reflect.Field;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;

/**
 * Checks, before any timing, that the library's cache of callback method IDs
 * gives every report class its own methods: two classes taking turns on one
 * report type, a class that lacks a method after the cache is warm, and
 * classes that are unloaded and loaded again more often than the cache has
 * room for.
 */
final class CacheCheck {
    private CacheCheck() {}

    /** A type 6 report class without its add-entry method. */
    static final class HeaderOnlyReport {
        int headers;

        public void setData(int sampleInterval, int continueIdx, String url, String location,
                String timeStampStart, String timeStampEnd) {
            headers++;
        }
    }

    static void fail(String what) {
        throw new IllegalStateException("method ID cache: " + what);
    }

    static void run() throws Exception {
        byte[] reply = BenchReplies.responseTime(3);
        for (int i = 0; i < 4; i++) {
            BenchReport a = new BenchReport(false);
            // The second class, here from the class path's loader; the same name in loaders of
            // its own below is another class again.
            UnloadableReport b = new UnloadableReport();
            if (WYNreport.mapData(reply, a, 6) != 0 || a.calls != 4) fail("first class, round " + i);
            if (WYNreport.mapData(reply, b, 6) != 0 || b.headers != 1 || b.entries != 3) {
                fail("second class, round " + i);
            }
        }
        HeaderOnlyReport h = new HeaderOnlyReport();
        try {
            WYNreport.mapData(reply, h, 6);
            fail("a missing method went unnoticed");
        } catch (NoSuchMethodError expected) {
            // the VM's own error, left pending by the library
        }
        if (h.headers != 0) fail("a class without its add-entry method was called");

        // Unloading: each round loads UnloadableReport in a loader of its
        // own, decodes with it, and lets it go. More rounds than the cache
        // has probes for one pair of methods.
        URL classes = Path.of(CacheCheck.class.getProtectionDomain().getCodeSource().getLocation().toURI())
                .toUri().toURL();
        int unloaded = 0;
        for (int round = 0; round < 12; round++) {
            WeakReference<Class<?>> ref = decodeInOwnLoader(classes, reply, round);
            for (int i = 0; i < 50 && ref.get() != null; i++) {
                System.gc();
                Thread.sleep(10);
            }
            if (ref.get() == null) unloaded++;
        }
        System.out.println("method ID cache: two classes in turn, a missing method, " + unloaded
                + " of 12 classes unloaded and reloaded: ok");
    }

    private static WeakReference<Class<?>> decodeInOwnLoader(URL classes, byte[] reply, int round)
            throws Exception {
        try (URLClassLoader loader = new URLClassLoader(new URL[] {classes},
                ClassLoader.getPlatformClassLoader())) {
            Class<?> c = loader.loadClass("UnloadableReport");
            Object report = c.getDeclaredConstructor().newInstance();
            if (WYNreport.mapData(reply, report, 6) != 0) fail("reloaded class, round " + round);
            Field headers = c.getDeclaredField("headers");
            Field entries = c.getDeclaredField("entries");
            if (headers.getInt(report) != 1 || entries.getInt(report) != 3) {
                fail("reloaded class got " + headers.getInt(report) + " headers and "
                        + entries.getInt(report) + " entries, round " + round);
            }
            return new WeakReference<>(c);
        }
    }
}
