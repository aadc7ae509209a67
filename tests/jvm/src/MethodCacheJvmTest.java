import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.lang.reflect.Proxy;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.function.Supplier;
import java.util.function.UnaryOperator;
import org.junit.jupiter.api.Test;
import wyn.report.LocationListReport;

import wyntest.TestChildJvm;
import wyntest.TestLayouts;
import wyntest.TestReport;
import wyntest.TestReports;

/** The cache of the report classes' method IDs: each class its own methods, classes that come and go. */
class MethodCacheJvmTest {
    /** A report object, what it has received, and what it is to receive of a reply's calls. */
    static final class Target {
        final Object report;
        final Supplier<List<String>> received;
        final UnaryOperator<String> expect;

        Target(Object report, Supplier<List<String>> received, UnaryOperator<String> expect) {
            this.report = report;
            this.received = received;
            this.expect = expect;
        }
    }

    static List<String> copy(List<String> calls) {
        synchronized (calls) {
            return new ArrayList<>(calls);
        }
    }

    /** A class of its own for every call: a proxy class defined for a class loader of its own. */
    static Target proxy() {
        final List<String> calls = Collections.synchronizedList(new ArrayList<>());
        final ClassLoader loader = new URLClassLoader(new URL[0], MethodCacheJvmTest.class.getClassLoader());
        final Object report = Proxy.newProxyInstance(loader, new Class<?>[] {LocationListReport.class},
                (self, method, args) -> {
                    calls.add(TestReport.call(method.getName(), args));
                    return null;
                });
        return new Target(report, () -> copy(calls), c -> c);
    }

    /** A subclass whose entry method is its own; its parent's are kept for the parent. */
    static final class OwnEntries extends TestReports.Locations {
        final List<String> own = Collections.synchronizedList(new ArrayList<>());

        @Override
        public void setData(int reportrc) {
            own.add(TestReport.call("setData", reportrc));
        }

        @Override
        public void addLocationsEntry(String location) {
            own.add(TestReport.call("own", location));
        }
    }

    /**
     * Many classes of one report type take turns, a subclass among them:
     * each reply reaches its own object, whether its IDs are kept or looked up.
     */
    @Test
    void classesTakingTurnsOnOneTypeEachGetTheirOwnMethods() {
        final TestLayouts.Sample s = TestLayouts.sample(8, 2);
        final List<Target> targets = new ArrayList<>();
        final TestReports.Locations parent = new TestReports.Locations();
        targets.add(new Target(parent, parent::calls, c -> c));
        final OwnEntries child = new OwnEntries();
        targets.add(new Target(child, () -> copy(child.own), c -> c.replace("addLocationsEntry(", "own(")));
        for (int i = 0; i < 12; i++) targets.add(proxy());
        for (int round = 0; round < 3; round++) {
            for (Target t : targets) {
                final int before = t.received.get().size();
                assertEquals(0, WYNreport.mapData(s.reply, t.report, 8), "round " + round);
                final List<String> expected = new ArrayList<>(s.calls);
                expected.replaceAll(t.expect);
                final List<String> got = t.received.get();
                assertEquals(expected, got.subList(before, got.size()), "round " + round + ", " + t.report.getClass());
            }
        }
        assertEquals(List.of(), child.calls(), "the subclass's parent methods");
        // A class without the entry method, after the others are kept: NoSuchMethodError, no call.
        assertThrows(NoSuchMethodError.class, () -> WYNreport.mapData(s.reply, new Object() {
            @SuppressWarnings("unused")
            public void setData(int reportrc) {
                throw new AssertionError("setData called on a class without addLocationsEntry");
            }
        }, 8));
    }

    /**
     * Classes that come and go with their class loaders while other threads
     * decode, in a child JVM of its own (CacheScenarioMain): its cache starts
     * empty, and its collections unload classes without disturbing other tests.
     */
    @Test
    void classesComeAndGoUnderConcurrentReadersAndNoClassLoaderIsKept() throws Exception {
        Path dir = TestChildJvm.workDir("cache", false);
        try {
            TestChildJvm.Result r = TestChildJvm.run(dir, "CacheScenarioMain");
            assertEquals(List.of("a class loader used for a reply is collected",
                    "readers: every reply whole while classes were unloaded and their slots taken again",
                    "every class loader of the churn collected", "done"), r.lines(), r.stderr);
        } finally {
            TestChildJvm.deleteTree(dir);
        }
    }
}
