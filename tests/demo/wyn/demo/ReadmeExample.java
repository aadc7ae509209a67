package wyn.demo;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;

import javax.tools.JavaCompiler;
import javax.tools.ToolProvider;

/**
 * The README's first Java example as a user takes it: cut out of the README
 * as it stands, compiled against wynjni.jar for Java 8 (the oldest release
 * the jar is for), and run with the library under -Xcheck:jni against a
 * monitoring server on the port given. Its output must be two pages of the
 * sample server's response-time report, the second asked for with the
 * first one's continuation index.
 *
 * <pre>
 * java wyn.demo.ReadmeExample README.md wynjni.jar LIBRARY_DIR PORT
 * </pre>
 *
 * Exits 0 when the example compiled, ran and printed what it should.
 */
public final class ReadmeExample {
    private static final String SECTION = "## Using it from Java";
    private static final Pattern BLOCK = Pattern.compile("```java\n(.*?)```", Pattern.DOTALL);
    private static final Pattern CLASS = Pattern.compile("^public class (\\w+)", Pattern.MULTILINE);
    private static final Pattern PACKAGE = Pattern.compile("^package ([\\w.]+);", Pattern.MULTILINE);

    private ReadmeExample() {}

    /** The first java block after the section's heading. */
    static String firstExample(String readme) {
        int at = readme.indexOf(SECTION);
        if (at < 0) throw new IllegalStateException("the README has no \"" + SECTION + "\"");
        Matcher m = BLOCK.matcher(readme);
        if (!m.find(at)) throw new IllegalStateException("no java block after \"" + SECTION + "\"");
        return m.group(1);
    }

    public static void main(String[] args) throws Exception {
        String readme = new String(Files.readAllBytes(Paths.get(args[0])), StandardCharsets.UTF_8);
        String jar = args[1];
        String library = args[2];
        String port = args[3];

        String source = firstExample(readme);
        Matcher pkg = PACKAGE.matcher(source);
        Matcher cls = CLASS.matcher(source);
        if (!pkg.find() || !cls.find()) throw new IllegalStateException("no package or public class:\n" + source);
        String className = pkg.group(1) + "." + cls.group(1);

        Path dir = Files.createTempDirectory("wyn-readme-");
        try {
            Path file = dir.resolve("src").resolve(className.replace('.', File.separatorChar) + ".java");
            Files.createDirectories(file.getParent());
            Files.write(file, source.getBytes(StandardCharsets.UTF_8));
            Path classes = Files.createDirectories(dir.resolve("classes"));
            JavaCompiler javac = ToolProvider.getSystemJavaCompiler();
            int compiled = javac.run(null, System.out, System.err, "--release", "8", "-Xlint:all,-options",
                    "-Werror", "-cp", jar, "-d", classes.toString(), file.toString());
            if (compiled != 0) {
                System.out.println("FAIL: the README's example does not compile");
                System.exit(1);
            }

            String java = Paths.get(System.getProperty("java.home"), "bin", "java").toString();
            Process p = new ProcessBuilder(java, "-Xcheck:jni", "-XX:+DisplayVMOutputToStderr",
                    "-Djava.library.path=" + library, "-cp", jar + File.pathSeparator + classes, className, port)
                    .redirectErrorStream(true).start();
            String output = new String(readAll(p.getInputStream()), StandardCharsets.UTF_8);
            if (!p.waitFor(60, TimeUnit.SECONDS)) {
                p.destroyForcibly();
                throw new IllegalStateException("the example did not end in 60 s");
            }
            System.out.print(output);
            List<String> problems = check(output, p.exitValue());
            for (String problem : problems) System.out.println("FAIL: " + problem);
            System.exit(problems.isEmpty() ? 0 : 1);
        } finally {
            try (Stream<Path> walk = Files.walk(dir)) {
                walk.sorted(Comparator.reverseOrder()).forEach(f -> f.toFile().delete());
            }
        }
    }

    private static byte[] readAll(InputStream in) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] buffer = new byte[8192];
        for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
        return out.toByteArray();
    }

    private static final Pattern HEADER = Pattern.compile("http://www\\.example\\.com/ from Frankfurt, DE,"
            + " \\d{4}-\\d\\d-\\d\\dT00:00:00Z to \\d{4}-\\d\\d-\\d\\dT00:00:00Z");
    private static final Pattern ENTRY = Pattern.compile("  \\d{4}-\\d\\d-\\d\\d (\\d\\d):00:00"
            + "  min +\\d+ ms  avg +\\d+ ms  max +\\d+ ms  +\\d+ of 12 samples good");

    /** What is wrong with the example's output: two pages of ten hours each, each with the next page's index. */
    static List<String> check(String output, int exitValue) {
        List<String> problems = new ArrayList<>();
        if (exitValue != 0) problems.add("exit status " + exitValue);
        if (output.matches("(?s).*(WARNING|FATAL ERROR in native method|JNI call made).*")) {
            problems.add("a warning or the JNI checker's output");
        }
        List<String> lines = Arrays.asList(output.split("\n"));
        if (lines.size() != 24) {
            problems.add(lines.size() + " lines, not 24");
            return problems;
        }
        for (int page = 0; page < 2; page++) {
            List<String> p = lines.subList(12 * page, 12 * page + 12);
            if (!HEADER.matcher(p.get(0)).matches()) problems.add("not a page's header: " + p.get(0));
            for (int k = 0; k < 10; k++) {
                Matcher m = ENTRY.matcher(p.get(1 + k));
                if (!m.matches() || Integer.parseInt(m.group(1)) != 10 * page + k) {
                    problems.add("not hour " + (10 * page + k) + ": " + p.get(1 + k));
                }
            }
            String next = "  more from continuation index " + (10 * page + 11);
            if (!p.get(11).equals(next)) problems.add("not \"" + next + "\": " + p.get(11));
        }
        return problems;
    }
}
