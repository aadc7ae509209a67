import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.time.Duration;
import java.time.Instant;
import java.time.LocalDateTime;
import java.time.OffsetDateTime;
import java.time.ZoneOffset;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;

import wyntest.TestChildJvm;
import wyntest.TestLayouts;
import wyntest.TestReport;
import wyntest.TestTrace;

/** The trace file, each scenario in a JVM and a working directory of its own. */
class TraceFileJvmTest {
    private static final Path TRACE = Path.of("logs", "WYNjni.trc");

    private static List<String> untracedResults() {
        return List.of("getBufLength=28", "zero=1", "status=4",
                "overview=0 " + TestLayouts.sample(17, 0).calls, "type19=1", "request0=null",
                "requestNullUrl=null", "request4=580");
    }

    /** The results, and the page report's time text, which shows UTC although the child's zone is not UTC. */
    private static void assertUntracedResults(List<String> lines) {
        assertEquals(untracedResults(), lines.subList(0, lines.size() - 1));
        final String page = lines.get(lines.size() - 1);
        assertTrue(page.startsWith("pageTime="), page);
        LocalDateTime shown = LocalDateTime.parse(page.substring("pageTime=".length()),
                DateTimeFormatter.ofPattern("EEE MMM dd HH:mm:ss yyyy", Locale.ENGLISH));
        final long off = Duration.between(shown.toInstant(ZoneOffset.UTC), Instant.now()).abs().getSeconds();
        assertTrue(off < 60, "page time in UTC: " + page);
    }

    /** The child's local time of day: the trace stamps show it. */
    private static int childTime() {
        return OffsetDateTime.now(TestChildJvm.TZ_OFFSET).toLocalTime().toSecondOfDay();
    }

    private static List<String> listing(Path dir) throws IOException {
        try (Stream<Path> s = Files.walk(dir)) {
            return s.filter(p -> !p.equals(dir)).map(p -> dir.relativize(p).toString()).sorted()
                    .collect(Collectors.toList());
        }
    }

    @Test
    void withoutLogsDirectoryEverythingWorksAndNoFileAppears() throws Exception {
        Path dir = TestChildJvm.workDir("no-logs", false);
        try {
            TestChildJvm.Result r = TestChildJvm.run(dir, "TraceScenarioMain", "no-logs");
            assertUntracedResults(r.lines());
            assertEquals(List.of(), listing(dir), "the library creates nothing");
        } finally {
            TestChildJvm.deleteTree(dir);
        }
    }

    @Test
    void beforeTracingIsSwitchedOnOnlyErrorLinesAreWritten() throws Exception {
        Path dir = TestChildJvm.workDir("errors-only", true);
        try {
            final int before = childTime();
            TestChildJvm.Result r = TestChildJvm.run(dir, "TraceScenarioMain", "errors-only");
            final int after = childTime();
            assertUntracedResults(r.lines());
            String content = TestTrace.read(dir.resolve(TRACE));
            List<TestTrace.Record> records = TestTrace.parse(content);
            List<TestTrace.Expect> expected = new ArrayList<>(TestTrace.exact(
                    "Error: zero buflen\n", "Error: rep_type=19 invalid\n", "Error: type=0 invalid\n"));
            expected.add(TestTrace.Expect.pattern("Error: invalid argument, url<@" + TestTrace.NULL_POINTER
                    + "> user<@" + TestTrace.POINTER + ">\\n"));
            TestTrace.assertRecords("errors only", expected, TestTrace.texts(records));
            assertTrue(content.endsWith("\n"), "no detach line while tracing is off");
            assertStampsOf(records, before, after);
        } finally {
            TestChildJvm.deleteTree(dir);
        }
    }

    @Test
    void aTracingRequestSwitchesOnEveryLineUntilTheDetachLine() throws Exception {
        assertTracedScenario("traced", new TestChildJvm.Launch());
    }

    /**
     * A thread whose trace buffer cannot be had (an allocator that refuses
     * its size, as when memory has run out): the process lives on, and its
     * lines reach the file as they are made, the same lines as ever.
     */
    @Test
    void withoutMemoryForATraceBufferTheLinesGoOutAtOnce() throws Exception {
        final String allocator = System.getProperty("wyn.failMalloc");
        assertNotNull(allocator, "-Dwyn.failMalloc=LIBRARY is not set (tests/jvm/run.sh builds and sets it)");
        TestChildJvm.Launch launch = new TestChildJvm.Launch();
        launch.environment.put("LD_PRELOAD", allocator);
        // A thread's trace buffer on x86-64: 64 KiB of lines and its header
        // (65,608 bytes; 65,600 when the buffer itself was thread-local).
        // Near sizes that the JVM asks for itself (65,560 for a compiler's
        // arena) are left alone.
        launch.environment.put("WYN_FAIL_MALLOC_SIZE", "65600-65608");
        TestChildJvm.Result r = assertTracedScenario("traced-no-buffer", launch);
        assertTrue(r.stderr.contains("fail_malloc: refused 656"), "the buffer was refused: " + r.stderr);
    }

    private static TestChildJvm.Result assertTracedScenario(String name, TestChildJvm.Launch launch)
            throws Exception {
        Path dir = TestChildJvm.workDir(name, true);
        try {
            final int before = childTime();
            TestChildJvm.Result r = TestChildJvm.run(dir, launch, "TraceScenarioMain", "traced");
            final int after = childTime();
            assertEquals(List.of("zeroBefore=1", "request1=32", "request8=368", "request22=null",
                    "requestNullUser=null", "getBufLength=28", "status99=4", "nearMiss=1", "zeroAfter=1", "type2=0",
                    "type19=1", "overview=0"), r.lines());

            final byte[] forty = TraceScenarioMain.fortyBytes();
            final TestLayouts.Sample overview = TestLayouts.sample(17, 0);
            List<TestTrace.Expect> expected = new ArrayList<>(TestTrace.exact(
                    "Error: zero buflen\n",
                    "\nJava_WYNservlet_buildWYNRequest Entry: type<1> continueIdx<11> scrollAmount<22>\n",
                    "location 3<loc> url 3<url> user<usr>\n",
                    "\nJava_WYNservlet_buildWYNRequest Exit: msgLen=32\n",
                    // trace argument false: no entry line, but tracing stays on
                    "location 0<> url 0<> user<sysadmin>\n",
                    "SYSADMIN request\n",
                    "\nJava_WYNservlet_buildWYNRequest Exit: msgLen=368\n",
                    "location 1<l> url 1<u> user<x>\n",
                    "Error: type=22 invalid\n"));
            expected.add(TestTrace.Expect.pattern("Error: invalid argument, url<@" + TestTrace.POINTER + "> user<@"
                    + TestTrace.NULL_POINTER + ">\\n"));
            expected.addAll(TestTrace.exact("\nJava_WYNconnect_getBufLength Entry:\n",
                    "\nJava_WYNconnect_getBufLength Exit: buflen=28\n"));
            expected.addAll(TestTrace.statusRecords(99, 4, "LOC_NOT_FOUND  "));
            expected.addAll(TestTrace.statusRecords(3, 1, "URL_NOT_FOUND"));
            expected.addAll(TestTrace.zeroRecords(4));
            expected.addAll(TestTrace.mapDataRecords(2, forty, List.of(), 0));
            expected.addAll(TestTrace.mapDataRecords(19, forty,
                    TestTrace.exact("Error: rep_type=19 invalid\n"), 1));
            expected.addAll(overview.mapDataTrace());
            expected.add(TestTrace.Expect.exact(TestTrace.DETACH));

            String content = TestTrace.read(dir.resolve(TRACE));
            List<TestTrace.Record> records = TestTrace.parse(content);
            TestTrace.assertRecords(name, expected, TestTrace.texts(records));
            assertFalse(content.endsWith("\n"), "the detach line is last and unterminated");
            assertStampsOf(records.subList(0, records.size() - 1), before, after);
            return r;
        } finally {
            TestChildJvm.deleteTree(dir);
        }
    }

    /** Every decoder's trace lines, exactly, in one traced JVM. */
    @TestFactory
    List<DynamicTest> decoderTraceLines() throws Exception {
        final List<TraceScenarioMain.Case> cases = TraceScenarioMain.decoderCases();
        Path dir = TestChildJvm.workDir("decoders", true);
        final List<String> lines;
        final List<TestTrace.Record> records;
        try {
            lines = TestChildJvm.run(dir, "TraceScenarioMain", "decoders").lines();
            records = TestTrace.parse(TestTrace.read(dir.resolve(TRACE)));
        } finally {
            TestChildJvm.deleteTree(dir);
        }
        // One segment per mapData call, from its entry line to the next one.
        final List<List<String>> segments = new ArrayList<>();
        for (TestTrace.Record record : records) {
            if (record.text.startsWith("\nJava_WYNreport_mapData Entry:")) segments.add(new ArrayList<>());
            if (!segments.isEmpty() && !record.text.equals(TestTrace.DETACH)) {
                segments.get(segments.size() - 1).add(record.text);
            }
        }
        List<DynamicTest> tests = new ArrayList<>();
        tests.add(DynamicTest.dynamicTest("one mapData call per case", () -> {
            assertEquals(cases.size(), segments.size());
            assertEquals(cases.size(), lines.size());
        }));
        for (int i = 0; i < cases.size(); i++) {
            final TraceScenarioMain.Case c = cases.get(i);
            final List<String> segment = i < segments.size() ? segments.get(i) : List.of();
            final String line = i < lines.size() ? lines.get(i) : "";
            tests.add(DynamicTest.dynamicTest(c.name, () -> {
                assertEquals(c.name + "=" + c.result + " true", line, "result and calls in the traced JVM");
                TestTrace.assertRecords(c.name, c.records, segment);
            }));
        }
        return tests;
    }

    /**
     * Every line traced before a callback is in the file when the callback
     * runs: the report object reads the file's last record from inside each
     * of its methods.
     */
    @Test
    void aCallbackFindsTheLineTracedBeforeItInTheFile() throws Exception {
        Path dir = TestChildJvm.workDir("boundaries", true);
        try {
            TestChildJvm.Result r = TestChildJvm.run(dir, "TraceScenarioMain", "boundaries");
            final TestLayouts.Sample s = TraceScenarioMain.boundarySample();
            // The decoder's records: its entry line, the header line, one line per entry, its exit line.
            List<String> expected = new ArrayList<>();
            expected.add("result=0 true");
            for (int i = 1; i <= 1 + 3; i++) expected.add("last=" + TestReport.quote(s.decoderTrace.get(i).exact));
            assertEquals(expected, r.lines());
        } finally {
            TestChildJvm.deleteTree(dir);
        }
    }

    /**
     * A trace file that cannot grow (a file size limit stands in for a full
     * disk): every call still gives its result and its callbacks, the file
     * stops at the limit, and what it holds keeps its shape. The JVM ignores
     * the SIGXFSZ that each write past the limit raises.
     */
    @Test
    void aFileThatCannotGrowLosesTraceLinesAndNothingElse() throws Exception {
        Path dir = TestChildJvm.workDir("full-disk", true);
        try {
            TestChildJvm.Launch launch = new TestChildJvm.Launch();
            launch.fileSizeLimitKiB = 1024;
            TestChildJvm.Result r = TestChildJvm.run(dir, launch, "TraceScenarioMain", "full-disk");
            assertEquals(List.of("calls=" + 8 * (TraceScenarioMain.decoderCases().size() + 3), "wrong=0"),
                    r.lines());
            assertEquals(1024 * 1024, Files.size(dir.resolve(TRACE)), "the file fills up to the limit");
            List<TestTrace.Record> records = TestTrace.parse(TestTrace.read(dir.resolve(TRACE)));
            assertTrue(records.size() > 1000);
        } finally {
            TestChildJvm.deleteTree(dir);
        }
    }

    /**
     * A FIFO at logs/WYNjni.trc: the load does not wait for a reader, there
     * is no trace file, and the library works on.
     */
    @Test
    void aFifoAtTheTraceFilesNameMeansNoTraceFileAndNoWait() throws Exception {
        Path dir = TestChildJvm.workDir("fifo", true);
        try {
            final Process mkfifo = new ProcessBuilder("mkfifo", dir.resolve(TRACE).toString()).start();
            assertEquals(0, mkfifo.waitFor());
            TestChildJvm.Launch launch = new TestChildJvm.Launch();
            launch.timeoutSeconds = 60;  // a load held up by the FIFO would wait for ever
            TestChildJvm.Result r = TestChildJvm.run(dir, launch, "TraceScenarioMain", "no-logs");
            assertUntracedResults(r.lines());
            assertTrue(Files.exists(dir.resolve(TRACE), LinkOption.NOFOLLOW_LINKS), "the FIFO is left");
            assertFalse(Files.isRegularFile(dir.resolve(TRACE), LinkOption.NOFOLLOW_LINKS), "and not replaced");
        } finally {
            TestChildJvm.deleteTree(dir);
        }
    }

    /**
     * A symbolic link planted at logs/WYNjni.trc is not followed: what it
     * names is neither emptied nor created, there is no trace file, and the
     * library works on.
     */
    @Test
    void aLinkAtTheTraceFilesNameMeansNoTraceFile() throws Exception {
        for (boolean dangling : new boolean[] {false, true}) {
            Path dir = TestChildJvm.workDir("link", true);
            try {
                final Path target = dir.resolve("elsewhere.txt");
                if (!dangling) Files.writeString(target, "not the library's\n");
                Files.createSymbolicLink(dir.resolve(TRACE), target);
                TestChildJvm.Result r = TestChildJvm.run(dir, "TraceScenarioMain", "traced");
                assertEquals(List.of("zeroBefore=1", "request1=32", "request8=368", "request22=null",
                        "requestNullUser=null", "getBufLength=28", "status99=4", "nearMiss=1", "zeroAfter=1",
                        "type2=0", "type19=1", "overview=0"), r.lines(), dangling ? "dangling link" : "link");
                assertTrue(Files.isSymbolicLink(dir.resolve(TRACE)));
                if (dangling) {
                    assertFalse(Files.exists(target), "the link's target is not created");
                } else {
                    assertEquals("not the library's\n", Files.readString(target), "the link's target is untouched");
                }
                assertEquals(List.of("WYNjni.trc"), listing(dir.resolve("logs")));
            } finally {
                TestChildJvm.deleteTree(dir);
            }
        }
    }

    /** All lines of one thread, stamped with the child's local time during the run. */
    private static void assertStampsOf(List<TestTrace.Record> records, int before, int after) {
        assertFalse(records.isEmpty());
        final String thread = records.get(0).thread;
        for (TestTrace.Record r : records) {
            assertEquals(thread, r.thread, "one calling thread: " + r);
            final int t = r.secondOfDay();
            // Across midnight the window wraps.
            final boolean inWindow = before <= after ? t >= before - 1 && t <= after + 1
                    : t >= before - 1 || t <= after + 1;
            assertTrue(inWindow, "stamp " + r.hour + ":" + r.minute + ":" + r.second + " outside the run");
        }
    }
}
