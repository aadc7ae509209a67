import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

import wyn.Wyn;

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

    private static TestChildJvm.Result availability(String name, String libraryPath, String libraryFile)
            throws Exception {
        Path dir = TestChildJvm.workDir(name, false);
        try {
            TestChildJvm.Launch launch = new TestChildJvm.Launch();
            if (libraryPath != null) launch.libraryPath = libraryPath.isEmpty() ? dir.toString() : libraryPath;
            if (libraryFile != null) launch.jvmOptions.add("-D" + Wyn.LIBRARY_FILE_PROPERTY + "=" + libraryFile);
            return TestChildJvm.run(dir, launch, "example.frontend.ApiScenarioMain", "availability");
        } finally {
            TestChildJvm.deleteTree(dir);
        }
    }

    private static final List<String> WORKS = List.of(
            "available true, cause null", "available true, cause null", "request: returned",
            "AV_RESPTIME_REP (6): DECODED decode: returned", "8 length: returned");

    /** On java.library.path, or at the file the property names where that path lacks it: every class loads it. */
    @Test
    void theLibraryIsAvailableOnItsPathOrAtTheFileThePropertyNames() throws Exception {
        assertEquals(WORKS, availability("available", null, null).lines());
        final String file = Path.of(System.getProperty("wyn.buildDir"), System.mapLibraryName("WYNjni"))
                .toAbsolutePath().toString();
        assertEquals(WORKS, availability("library-file", "", file).lines());
        // An empty property means none: the library is looked for on java.library.path.
        assertEquals(WORKS, availability("library-file-empty", null, "").lines());
    }

    /** Where it cannot be loaded, the first cause is kept and every call fails. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        "not on java.library.path |                           | no WYNjni in java.library.path",
        "a relative file          | libWYNjni.so              | Expecting an absolute path of the library: libWYNjni.so",
        "a file that is not there | /nonexistent/libWYNjni.so | Can't load library: /nonexistent/libWYNjni.so",
    })
    void whereTheLibraryCannotBeLoadedTheCauseSaysWhy(String what, String file, String cause) throws Exception {
        List<String> lines = availability("unavailable", "", file).lines();
        assertEquals(5, lines.size(), String.join("\n", lines));
        for (int i = 0; i < 2; i++) {
            assertTrue(lines.get(i).startsWith("available false, cause java.lang.UnsatisfiedLinkError: " + cause),
                    lines.get(i));
        }
        assertTrue(lines.get(2).startsWith("request: java.lang.NoClassDefFoundError: Could not initialize class"
                + " WYNservlet"), lines.get(2));
        assertTrue(lines.get(3).contains("decode: java.lang."), lines.get(3));
        assertTrue(lines.get(4).contains("length: java.lang."), lines.get(4));
    }
}
