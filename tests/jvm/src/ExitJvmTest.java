import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileStore;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.Test;

import wyntest.TestChildJvm;
import wyntest.TestTrace;

/**
 * The process exits while six threads are inside the library writing the
 * dumps of large replies (ExitUnderLoadMain), again and again, with the trace
 * file's stream and descriptor reused the moment they are closed
 * (native/reuse_on_close.cpp, preloaded). A writer that used what the detach
 * closed would crash the JVM or write into logs/reused.bin.
 */
class ExitJvmTest {
    private static final int RUNS = Integer.getInteger("wyn.exitRuns", 5);

    @Test
    void exitWhileThreadsTraceNeverUsesWhatTheDetachClosed() throws Exception {
        final Path interposer = Path.of(System.getProperty("wyn.buildDir"), "libreuse_on_close.so");
        assertTrue(Files.isRegularFile(interposer), interposer + " is built by tests/jvm/run.sh");
        for (int run = 1; run <= RUNS; run++) {
            final Path dir = workDir();
            try {
                TestChildJvm.Launch launch = new TestChildJvm.Launch();
                launch.environment.put("LD_PRELOAD", interposer.toString());
                // A crash fails here: the child's exit status is not 0.
                TestChildJvm.Result r = TestChildJvm.run(dir, launch, "ExitUnderLoadMain");
                assertEquals(List.of("exiting"), r.lines(), "run " + run);

                final Path reused = dir.resolve("logs").resolve("reused.bin");
                assertEquals(0, Files.exists(reused) ? Files.size(reused) : 0,
                        "run " + run + ": bytes written through the descriptor after it was closed");
                // The dumps run to hundreds of megabytes: their end is enough.
                final List<TestTrace.Record> last = TestTrace.parse(
                        TestTrace.fromFirstStamp(tail(dir.resolve("logs").resolve("WYNjni.trc"), 1 << 16)));
                assertTrue(last.size() > 1, "run " + run + ": dump lines before the detach line");
                assertEquals(TestTrace.DETACH, last.get(last.size() - 1).text,
                        "run " + run + ": the detach line, whole and last");
            } finally {
                TestChildJvm.deleteTree(dir);
            }
        }
    }

    /** Memory-backed when there is room: each run writes some hundred megabytes of trace. */
    private static Path workDir() throws IOException {
        final Path shm = Path.of("/dev/shm");
        if (Files.isDirectory(shm) && Files.isWritable(shm)) {
            final FileStore store = Files.getFileStore(shm);
            if (store.getUsableSpace() > (4L << 30)) {
                Path dir = Files.createTempDirectory(shm, "wynjvm-exit-");
                Files.createDirectory(dir.resolve("logs"));
                return dir;
            }
        }
        return TestChildJvm.workDir("exit", true);
    }

    private static String tail(Path file, int bytes) throws IOException {
        try (RandomAccessFile f = new RandomAccessFile(file.toFile(), "r")) {
            final long from = Math.max(0, f.length() - bytes);
            final byte[] b = new byte[(int) (f.length() - from)];
            f.seek(from);
            f.readFully(b);
            return new String(b, StandardCharsets.ISO_8859_1);
        }
    }
}
