import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.stream.Collectors;
import org.junit.jupiter.api.Test;

import wyntest.TestChildJvm;
import wyntest.TestTrace;

/**
 * When memory runs out: the Java heap while the library makes strings or a
 * callback runs, or the native memory for the copy of a large reply. Each in
 * a child JVM (HeapScenarioMain) under -Xcheck:jni, which fails the test on
 * any JNI call made with the OutOfMemoryError pending.
 */
class HeapJvmTest {
    private static final Path TRACE = Path.of("logs", "WYNjni.trc");

    private static List<String> errorLines(Path dir) throws Exception {
        return TestTrace.texts(TestTrace.parse(TestTrace.read(dir.resolve(TRACE)))).stream()
                .filter(t -> t.startsWith("Error: ")).collect(Collectors.toList());
    }

    @Test
    void whenTheJavaHeapRunsOutTheErrorReachesTheCallerAndTheNextCallDecodes() throws Exception {
        Path dir = TestChildJvm.workDir("heap", true);
        try {
            // A fixed heap and the serial collector: full means full, at once.
            TestChildJvm.Result r = TestChildJvm.runWith(dir,
                    List.of("-Xms32m", "-Xmx32m", "-XX:+UseSerialGC"), Map.of(), "HeapScenarioMain", "heap");
            assertEquals(List.of(
                    "header string (NewStringUTF): OutOfMemoryError reached the caller, no call made",
                    "entry string (NewStringUTF): OutOfMemoryError reached the caller after setData",
                    "entry string (NewString): OutOfMemoryError reached the caller after setData",
                    "callback: its OutOfMemoryError reached the caller, no further call",
                    "request: OutOfMemoryError reached the caller, the next request is whole",
                    "done"), r.lines());
            // Where each case ran out, as the library saw it.
            assertEquals(List.of(
                    "Error: string for argument 3 of setData could not be made\n",
                    "Error: string for argument 1 of addLocationsEntry could not be made\n",
                    "Error: string for argument 1 of addLocationsEntry could not be made\n",
                    "Error: addLocationsEntry threw an exception\n",
                    "Error: NewByteArray of 580 bytes failed\n"), errorLines(dir));
        } finally {
            TestChildJvm.deleteTree(dir);
        }
    }

    /**
     * The native memory the packaged decode takes, refused: the sizes of
     * the blocks it keeps the texts it makes in, and any large allocation
     * (a decode once grew one buffer for all its texts). The caller gets an
     * OutOfMemoryError where the decode needs what is refused, and the JVM,
     * mapData and the next decode go on.
     */
    @Test
    void whenNativeMemoryRunsOutTheDecodeEndsWithAnOutOfMemoryError() throws Exception {
        final String allocator = System.getProperty("wyn.failMalloc");
        assertNotNull(allocator, "-Dwyn.failMalloc=LIBRARY is not set (tests/jvm/run.sh builds and sets it)");
        final String[][] cases = {
            // sizes refused, what becomes of each reply, types, entries
            {"65011", "refused", "all", "200"},
            {"8388608-67108864", "decoded", "all", "200"},
            // Just under 16 MiB of page report.
            {"8388608-67108864", "decoded", "1", "" + ((16 << 20) - 116) / 296},
        };
        for (String[] c : cases) {
            Path dir = TestChildJvm.workDir("native", false);
            String what = c[0] + " refused, " + c[2] + " of " + c[3] + " entries";
            // The JNI checker makes its own copies of the arrays the library
            // holds, with malloc, and one that it cannot make leaves the
            // collector locked for good: a fault of the checker, which no
            // server runs with. So the replies of several MiB go without it.
            boolean large = Integer.parseInt(c[3]) > 1000;
            // The JIT compilers' own arenas come from malloc too, some of
            // several MiB, and the VM ends when one cannot be had: where
            // large sizes are refused, the child interprets.
            boolean interpret = c[0].contains("-");
            try {
                // Refusing from the first decode on: each type's reply gets
                // the same answer. Then, where that is a refusal, for one
                // decode at a time: the next decodes whole.
                TestChildJvm.Launch always = new TestChildJvm.Launch();
                always.environment.put("LD_PRELOAD", allocator);
                always.environment.put("WYN_FAIL_MALLOC_SIZE", c[0]);
                always.checkJni = !large;
                if (interpret) always.jvmOptions.add("-Xint");
                assertEquals(List.of(c[2] + " of " + c[3] + " entries: " + c[1], "done"),
                        TestChildJvm.run(dir, always, "HeapScenarioMain", "native", c[1], c[2], c[3]).lines(),
                        what);
                if (!c[1].equals("refused")) continue;
                Path refusing = dir.toAbsolutePath().resolve("refusing");
                TestChildJvm.Launch once = new TestChildJvm.Launch();
                once.environment.putAll(always.environment);
                once.environment.put("WYN_FAIL_MALLOC_SWITCH", refusing.toString());
                once.checkJni = !large;
                once.jvmOptions.addAll(always.jvmOptions);
                assertEquals(List.of(c[2] + " of " + c[3] + " entries: " + c[1] + ", the next decodes whole",
                        "done"), TestChildJvm.run(dir, once, "HeapScenarioMain", "native", c[1], c[2], c[3],
                                refusing.toString()).lines(), what);
            } finally {
                TestChildJvm.deleteTree(dir);
            }
        }
    }

    @Test
    void aReplyWhoseCopyCannotBeHadIsRefusedWithoutAnException() throws Exception {
        final String allocator = System.getProperty("wyn.failMalloc");
        assertNotNull(allocator, "-Dwyn.failMalloc=LIBRARY is not set (tests/jvm/run.sh builds and sets it)");
        assertEquals(true, Files.isRegularFile(Path.of(allocator)), allocator);
        final String refused = "300007";
        Path dir = TestChildJvm.workDir("malloc", true);
        try {
            TestChildJvm.Result r = TestChildJvm.runWith(dir, List.of(),
                    Map.of("LD_PRELOAD", allocator, "WYN_FAIL_MALLOC_SIZE", refused),
                    "HeapScenarioMain", "malloc", refused);
            assertEquals(List.of("a reply whose copy cannot be had: refused with 1, no exception",
                    "other replies decode", "done"), r.lines());
            final String error = "Error: mapData: rep_type=2: no memory for a copy of the reply's " + refused
                    + " bytes\n";
            assertEquals(List.of(error, error), errorLines(dir));
        } finally {
            TestChildJvm.deleteTree(dir);
        }
    }
}
