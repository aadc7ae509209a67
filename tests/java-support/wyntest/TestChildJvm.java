package wyntest;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Runs a main class of these tests in a child JVM of the same Java, with
 * -Xcheck:jni, in a working directory of its own, and fails on any output
 * of the JNI checker. The trace file is process-wide and, once tracing is
 * on, stays on: each trace scenario needs a process of its own.
 */
public final class TestChildJvm {
    /**
     * What -Xcheck:jni prints when native code misuses JNI: the lines of
     * tests/data/jni-checker.txt, which the test scripts read too.
     */
    public static final Pattern JNI_CHECKER = Pattern.compile(String.join("|", TestData.content("jni-checker.txt")
            .lines().map(String::strip).filter(l -> !l.isEmpty() && !l.startsWith("#")).toArray(String[]::new)),
            Pattern.CASE_INSENSITIVE);

    private TestChildJvm() {}

    public static final class Result {
        public final int exitCode;
        public final String stdout;
        public final String stderr;

        public Result(int exitCode, String stdout, String stderr) {
            this.exitCode = exitCode;
            this.stdout = stdout;
            this.stderr = stderr;
        }

        /** The child's standard output, line by line. */
        public List<String> lines() {
            final String s = stdout.endsWith("\n") ? stdout.substring(0, stdout.length() - 1) : stdout;
            return s.isEmpty() ? List.of() : Arrays.asList(s.split("\n", -1));
        }
    }

    /** A fresh, empty working directory; with {@code logs}, one that holds a logs directory. */
    public static Path workDir(String name, boolean logs) throws IOException {
        Path dir = Files.createTempDirectory("wynjvm-" + name + "-");
        if (logs) Files.createDirectory(dir.resolve("logs"));
        return dir;
    }

    /** A zone 5:30 ahead of UTC, as a POSIX TZ string: local time and UTC differ in the child. */
    public static final String TZ = "WYN-5:30";
    public static final java.time.ZoneOffset TZ_OFFSET = java.time.ZoneOffset.ofHoursMinutes(5, 30);

    public static Result run(Path workDir, String mainClass, String... args) throws IOException, InterruptedException {
        return run(workDir, new Launch(), mainClass, args);
    }

    /** As run, with another java.library.path. */
    public static Result runWithLibraryPath(Path workDir, String libraryPath, String mainClass, String... args)
            throws IOException, InterruptedException {
        Launch launch = new Launch();
        launch.libraryPath = libraryPath;
        return run(workDir, launch, mainClass, args);
    }

    /** As run, with more JVM options and environment variables. */
    public static Result runWith(Path workDir, List<String> jvmOptions, Map<String, String> environment,
            String mainClass, String... args) throws IOException, InterruptedException {
        Launch launch = new Launch();
        launch.jvmOptions.addAll(jvmOptions);
        launch.environment.putAll(environment);
        return run(workDir, launch, mainClass, args);
    }

    /** What a child JVM gets beyond the usual. */
    public static final class Launch {
        public String libraryPath = absolute(System.getProperty("java.library.path"));
        /** Options added to the child's command line, before its class path. */
        public final List<String> jvmOptions = new ArrayList<>();
        /** Variables added to the child's environment. */
        public final Map<String, String> environment = new LinkedHashMap<>();
        /** A limit on the size of any file the child writes ({@code ulimit -f}), in KiB; 0: none. */
        public long fileSizeLimitKiB;
        /** How long the child may take before it is stopped and the test fails. */
        public long timeoutSeconds = 300;
        /** Whether the child runs under -Xcheck:jni, as every child does unless a test says why not. */
        public boolean checkJni = true;
    }

    public static Result run(Path workDir, Launch launch, String mainClass, String... args)
            throws IOException, InterruptedException {
        final String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
        List<String> command = new ArrayList<>();
        if (launch.fileSizeLimitKiB > 0) {
            // bash's ulimit counts KiB; the limit holds for the JVM that it execs.
            command.addAll(Arrays.asList("bash", "-c", "ulimit -f " + launch.fileSizeLimitKiB + " && exec \"$@\"",
                    "bash"));
        }
        command.add(java);
        if (launch.checkJni) command.add("-Xcheck:jni");
        command.addAll(Arrays.asList("--enable-native-access=ALL-UNNAMED",
                "-Djava.library.path=" + launch.libraryPath));
        command.addAll(launch.jvmOptions);
        command.addAll(Arrays.asList("-cp", absolute(System.getProperty("java.class.path")), mainClass));
        command.addAll(Arrays.asList(args));
        // The streams go to files outside the working directory: some
        // scenarios check that nothing at all appears in it.
        Path out = Files.createTempFile("wynjvm-out-", ".txt");
        Path err = Files.createTempFile("wynjvm-err-", ".txt");
        try {
            ProcessBuilder pb = new ProcessBuilder(command).directory(workDir.toFile())
                    .redirectOutput(out.toFile()).redirectError(err.toFile());
            pb.environment().put("TZ", TZ);
            pb.environment().putAll(launch.environment);
            Process p = pb.start();
            if (!p.waitFor(launch.timeoutSeconds, TimeUnit.SECONDS)) {
                p.destroyForcibly();
                p.waitFor();
                throw new AssertionError("child JVM " + mainClass + " did not finish in " + launch.timeoutSeconds + " s");
            }
            Result r = new Result(p.exitValue(), Files.readString(out, StandardCharsets.ISO_8859_1),
                    Files.readString(err, StandardCharsets.ISO_8859_1));
            assertNoJniWarnings(mainClass, r);
            if (r.exitCode != 0) {
                throw new AssertionError("child JVM " + mainClass + " exited with " + r.exitCode
                        + "\n--- stdout:\n" + tail(r.stdout) + "\n--- stderr:\n" + tail(r.stderr)
                        + crashReports(workDir));
            }
            return r;
        } finally {
            Files.deleteIfExists(out);
            Files.deleteIfExists(err);
        }
    }

    public static void assertNoJniWarnings(String what, Result r) {
        for (String stream : new String[] {r.stdout, r.stderr}) {
            Matcher m = JNI_CHECKER.matcher(stream);
            if (m.find()) {
                final int from = Math.max(0, stream.lastIndexOf('\n', m.start()) + 1);
                throw new AssertionError("JNI checker output in child JVM " + what + ":\n"
                        + stream.substring(from, Math.min(stream.length(), from + 2000)));
            }
        }
    }

    private static String absolute(String pathList) {
        StringBuilder s = new StringBuilder();
        for (String part : pathList.split(File.pathSeparator)) {
            if (part.isEmpty()) continue;
            if (s.length() > 0) s.append(File.pathSeparator);
            s.append(Path.of(part).toAbsolutePath());
        }
        return s.toString();
    }

    private static String crashReports(Path workDir) throws IOException {
        StringBuilder s = new StringBuilder();
        try (var files = Files.list(workDir)) {
            for (Path p : files.filter(f -> f.getFileName().toString().startsWith("hs_err_pid")).toArray(Path[]::new)) {
                List<String> lines = Files.readAllLines(p, StandardCharsets.ISO_8859_1);
                s.append("\n--- ").append(p.getFileName()).append(":\n")
                        .append(String.join("\n", lines.subList(0, Math.min(40, lines.size()))));
            }
        }
        return s.toString();
    }

    private static String tail(String s) {
        return s.length() <= 4000 ? s : "..." + s.substring(s.length() - 4000);
    }

    public static void deleteTree(Path dir) throws IOException {
        if (!Files.exists(dir)) return;
        try (var walk = Files.walk(dir)) {
            for (Path p : walk.sorted((a, b) -> b.compareTo(a)).toArray(Path[]::new)) Files.deleteIfExists(p);
        }
    }
}
