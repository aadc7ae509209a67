import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

import org.junit.jupiter.api.Test;

import wyntest.TestChildJvm;

/** The API's scenarios that need a JVM of their own (example.frontend.ApiScenarioMain). */
class ApiChildJvmTest {
    /** With a trace file, the warning about a refused reply names it, and the file says why. */
    @Test
    void aRefusedReplysWarningNamesTheTraceFile() throws Exception {
        Path dir = TestChildJvm.workDir("api-refused", true);
        try {
            TestChildJvm.Result r = TestChildJvm.run(dir, "example.frontend.ApiScenarioMain", "refused");
            Path trace = dir.resolve("logs").resolve("WYNjni.trc").toRealPath();
            assertEquals(List.of(
                    "WARNING report type 6 (AV_RESPTIME_REP): the library refused a reply of 1092 bytes;"
                            + " the \"Error: \" line in the library's trace file " + trace + " says why",
                    "result AV_RESPTIME_REP (6): FAILED"), r.lines());
            String text = Files.readString(trace, StandardCharsets.ISO_8859_1);
            assertTrue(text.contains("Error: "), text);
        } finally {
            TestChildJvm.deleteTree(dir);
        }
    }

    /**
     * Without the library the API's own classes still work; each native
     * class throws UnsatisfiedLinkError on its first use and
     * NoClassDefFoundError after that.
     */
    @Test
    void withoutTheLibraryEachNativeClassFailsOnceThenForGood() throws Exception {
        Path dir = TestChildJvm.workDir("api-no-library", false);
        try {
            TestChildJvm.Result r = TestChildJvm.runWithLibraryPath(dir, dir.toString(),
                    "example.frontend.ApiScenarioMain", "no-library");
            List<String> lines = r.lines();
            assertEquals(6, lines.size(), r.stdout);
            assertEquals("version " + System.getProperty("wyn.version"), lines.get(0));
            assertEquals("type 6", lines.get(1));
            assertTrue(lines.get(2).startsWith("request: java.lang.UnsatisfiedLinkError: no WYNjni in"
                    + " java.library.path"), lines.get(2));
            assertTrue(lines.get(3).startsWith("request: java.lang.NoClassDefFoundError: Could not"
                    + " initialize class WYNservlet"), lines.get(3));
            assertTrue(lines.get(4).startsWith("decode: java.lang.UnsatisfiedLinkError: no WYNjni in"
                    + " java.library.path"), lines.get(4));
            assertTrue(lines.get(5).startsWith("loadLibrary: java.lang.NoClassDefFoundError: Could not"
                    + " initialize class WYNservlet"), lines.get(5));
        } finally {
            TestChildJvm.deleteTree(dir);
        }
    }
}
