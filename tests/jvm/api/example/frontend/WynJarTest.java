package example.frontend;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.lang.reflect.Executable;
import java.lang.reflect.Modifier;
import java.lang.reflect.Parameter;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Properties;
import java.util.TreeSet;
import java.util.concurrent.TimeUnit;
import java.util.jar.Attributes;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import java.util.stream.Collectors;
import java.util.stream.Stream;

import javax.xml.parsers.DocumentBuilderFactory;

import org.junit.jupiter.api.Test;
import org.w3c.dom.Document;

/**
 * wynjni.jar as a team deploys it: the project's version in its manifest and
 * POM, class files for Java 8, every parameter's name for the IDE, the
 * sources and Javadoc jars beside it, and all of them installed together.
 */
class WynJarTest {
    private static final Path JAR = Path.of(required("wyn.jar"));
    private static final String VERSION = required("wyn.version");
    private static final String POM = "META-INF/maven/wyn/wynjni/pom.xml";

    private static String required(String property) {
        String value = System.getProperty(property);
        if (value == null || value.isEmpty()) {
            throw new IllegalStateException("-D" + property + " not set (tests/jvm/run.sh sets it)");
        }
        return value;
    }

    private static byte[] entry(JarFile jar, String name) throws IOException {
        JarEntry e = jar.getJarEntry(name);
        assertNotNull(e, name + " in " + jar.getName());
        try (InputStream in = jar.getInputStream(e)) {
            return in.readAllBytes();
        }
    }

    private static List<String> classNames(JarFile jar) {
        return jar.stream().map(JarEntry::getName).filter(n -> n.endsWith(".class"))
                .map(n -> n.substring(0, n.length() - ".class".length()).replace('/', '.'))
                .sorted().collect(Collectors.toList());
    }

    @Test
    void manifestAndPomCarryTheProjectVersion() throws Exception {
        try (JarFile jar = new JarFile(JAR.toFile())) {
            Attributes main = jar.getManifest().getMainAttributes();
            assertEquals("WYNjni", main.getValue(Attributes.Name.IMPLEMENTATION_TITLE));
            assertEquals(VERSION, main.getValue(Attributes.Name.IMPLEMENTATION_VERSION));

            Document pom = DocumentBuilderFactory.newInstance().newDocumentBuilder()
                    .parse(new ByteArrayInputStream(entry(jar, POM)));
            assertEquals("wyn", text(pom, "groupId"));
            assertEquals("wynjni", text(pom, "artifactId"));
            assertEquals(VERSION, text(pom, "version"));
            assertEquals("jar", text(pom, "packaging"));

            Properties props = new Properties();
            props.load(new ByteArrayInputStream(entry(jar, "META-INF/maven/wyn/wynjni/pom.properties")));
            assertEquals("wyn", props.getProperty("groupId"));
            assertEquals("wynjni", props.getProperty("artifactId"));
            assertEquals(VERSION, props.getProperty("version"));
        }
    }

    private static String text(Document doc, String element) {
        return doc.getDocumentElement().getElementsByTagName(element).item(0).getTextContent();
    }

    /** Class file major version 52: a Java 8 servlet container loads the jar. */
    @Test
    void everyClassIsForJava8() throws Exception {
        try (JarFile jar = new JarFile(JAR.toFile())) {
            List<String> names = classNames(jar);
            assertTrue(names.containsAll(Arrays.asList("WYNservlet", "WYNreport", "WYNconnect",
                    "wyn.Wyn", "wyn.Report", "wyn.MapResult", "wyn.report.ResponseTimeReport")), names.toString());
            for (String name : names) {
                try (DataInputStream in = new DataInputStream(new ByteArrayInputStream(
                        entry(jar, name.replace('.', '/') + ".class")))) {
                    assertEquals(0xCAFEBABE, in.readInt());
                    in.readUnsignedShort();
                    assertEquals(52, in.readUnsignedShort(), name);
                }
            }
        }
    }

    /**
     * The jar holds what ships and nothing else: the three classes of the
     * unnamed package, the API and its client (wyn), the report interfaces
     * (wyn.report) and the results (wyn.result), and its manifest and POM. No
     * example or test class finds its way in.
     */
    @Test
    void holdsOnlyTheShippedPackages() throws Exception {
        try (JarFile jar = new JarFile(JAR.toFile())) {
            List<String> foreign = jar.stream().map(JarEntry::getName)
                    .filter(n -> !(n.startsWith("META-INF/") || n.matches("wyn/((report|result)/)?")
                            || n.matches("WYN[A-Za-z]*\\.class") || n.matches("wyn/((report|result)/)?[^/]+\\.class")))
                    .collect(Collectors.toList());
            assertEquals(new ArrayList<String>(), foreign);
            assertTrue(classNames(jar).containsAll(Arrays.asList("WYNservlet", "WYNreport", "WYNconnect",
                    "wyn.WynClient", "wyn.ResultType", "wyn.result.ResponseTimeResult")));
        }
    }

    private static List<String> names(Executable e) {
        return Arrays.stream(e.getParameters()).map(Parameter::getName).collect(Collectors.toList());
    }

    /**
     * Every parameter of every public method and constructor carries its
     * name (javac -parameters), so that an IDE shows the names rather than
     * arg0, arg1: the argument orders differ from the replies' field orders.
     */
    @Test
    void everyParameterHasItsName() throws Exception {
        try (JarFile jar = new JarFile(JAR.toFile());
                URLClassLoader loader = new URLClassLoader(new URL[] {JAR.toUri().toURL()},
                        ClassLoader.getPlatformClassLoader())) {
            List<String> unnamed = new ArrayList<>();
            int checked = 0;
            for (String name : classNames(jar)) {
                Class<?> c = Class.forName(name, false, loader);  // no library loaded
                if (!Modifier.isPublic(c.getModifiers())) continue;
                List<Executable> all = new ArrayList<>(Arrays.asList(c.getDeclaredMethods()));
                all.addAll(Arrays.asList(c.getDeclaredConstructors()));
                for (Executable e : all) {
                    if (e.isSynthetic() || !(Modifier.isPublic(e.getModifiers())
                            || Modifier.isProtected(e.getModifiers()))) {
                        continue;
                    }
                    for (Parameter p : e.getParameters()) {
                        checked++;
                        if (!p.isNamePresent()) unnamed.add(name + "." + e.getName() + ": " + p);
                    }
                }
            }
            assertEquals(new ArrayList<String>(), unnamed);
            assertTrue(checked > 100, checked + " parameters");

            assertEquals(Arrays.asList("type", "continueIdx", "scrollAmount", "reportParam", "location",
                    "url", "user", "trace"), names(Class.forName("WYNservlet", false, loader)
                    .getMethod("buildWYNRequest", int.class, int.class, int.class, int.class,
                            String.class, String.class, String.class, boolean.class)));
            assertEquals(Arrays.asList("reply", "report", "reportType"), names(Class.forName(
                    "WYNreport", false, loader).getMethod("mapData", byte[].class, Object.class, int.class)));
            Class<?> alerts = Class.forName("wyn.report.AvailabilityAlertReport", false, loader);
            assertEquals(Arrays.asList("location", "url", "timeStampStart", "ispName", "latestStatusCode",
                    "downTime", "count", "sampleInterval"), names(alerts.getMethod("addAlertEntry",
                    String.class, String.class, String.class, String.class, int.class, int.class,
                    int.class, int.class)));
        }
    }

    /** The sources jar holds the source of every top-level class; the Javadoc jar documents them. */
    @Test
    void sourcesAndJavadocJarsLieBesideIt() throws Exception {
        Path dir = JAR.getParent();
        try (JarFile jar = new JarFile(JAR.toFile());
                JarFile sources = new JarFile(dir.resolve("wynjni-sources.jar").toFile());
                JarFile javadoc = new JarFile(dir.resolve("wynjni-javadoc.jar").toFile())) {
            TreeSet<String> expected = new TreeSet<>();
            for (String name : classNames(jar)) {
                if (!name.contains("$")) expected.add(name.replace('.', '/') + ".java");
            }
            TreeSet<String> sourceFiles = sources.stream().map(JarEntry::getName)
                    .filter(n -> n.endsWith(".java") && !n.endsWith("package-info.java"))
                    .collect(Collectors.toCollection(TreeSet::new));
            assertEquals(expected, sourceFiles);

            assertNotNull(javadoc.getJarEntry("index.html"));
            String page = new String(entry(javadoc, "wyn/report/AvailabilityAlertReport.html"),
                    StandardCharsets.UTF_8);
            assertTrue(page.contains("sampleInterval"), "parameters documented");
            assertNotNull(javadoc.getJarEntry("wyn/Wyn.html"));
        }
    }

    /** cmake --install puts the library, the jar, its POM and its two companions in place. */
    @Test
    void installedTogether() throws Exception {
        Path prefix = Files.createTempDirectory("wynjni-install-");
        try {
            Process p = new ProcessBuilder("cmake", "--install", required("wyn.buildDir"), "--prefix",
                    prefix.toString()).redirectErrorStream(true).start();
            String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
            assertTrue(p.waitFor(120, TimeUnit.SECONDS), "cmake --install finished");
            assertEquals(0, p.exitValue(), out);
            Path java = prefix.resolve("share").resolve("java");
            for (String name : new String[] {"wynjni.jar", "wynjni-sources.jar", "wynjni-javadoc.jar",
                "wynjni.pom"}) {
                assertTrue(Files.isRegularFile(java.resolve(name)), name + " installed:\n" + out);
            }
            assertArrayEquals(Files.readAllBytes(JAR), Files.readAllBytes(java.resolve("wynjni.jar")));
            try (JarFile jar = new JarFile(JAR.toFile())) {
                assertArrayEquals(entry(jar, POM), Files.readAllBytes(java.resolve("wynjni.pom")),
                        "the POM beside the jar is the one inside it");
            }
            try (Stream<Path> files = Files.walk(prefix)) {
                assertTrue(files.anyMatch(f -> f.getFileName().toString().equals("libWYNjni.so")), out);
            }
        } finally {
            try (Stream<Path> files = Files.walk(prefix)) {
                for (Path f : files.sorted((a, b) -> b.compareTo(a)).toArray(Path[]::new)) {
                    Files.deleteIfExists(f);
                }
            }
        }
    }
}
