package example.frontend;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.BufferedReader;
import java.io.File;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.lang.reflect.Array;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;

import javax.management.MBeanAttributeInfo;
import javax.management.MBeanServerConnection;
import javax.management.ObjectName;
import javax.management.openmbean.CompositeData;
import javax.management.openmbean.OpenType;
import javax.management.openmbean.TabularData;
import javax.management.remote.JMXConnector;
import javax.management.remote.JMXConnectorFactory;
import javax.management.remote.JMXServiceURL;

import org.junit.jupiter.api.Test;

import wyntest.TestChildJvm;

/**
 * The figures as an operator reads them: from another JVM, over a JMX
 * remote connection (RMI, as jconsole uses) on 127.0.0.1, by attribute
 * name, with nothing but the JDK's open types; they move as the front end
 * works, and a client closed is gone from the server.
 */
class MetricsJmxTest {
    private static final long WAIT_SECONDS = 60;

    @Test
    void aJmxClientInAnotherJvmReadsTheFiguresAsTheyMove() throws Exception {
        Path work = Files.createTempDirectory("wyn-metrics-jmx");
        Files.createDirectory(work.resolve("logs"));  // where the trace goes once it is on
        Path err = work.resolve("stderr.txt");
        List<String> command = new ArrayList<>(List.of(
                Path.of(System.getProperty("java.home"), "bin", "java").toString(), "-Xcheck:jni",
                "--enable-native-access=ALL-UNNAMED", "-Djava.library.path=" + System.getProperty("java.library.path"),
                "-Djava.rmi.server.hostname=127.0.0.1", "-cp", absolute(System.getProperty("java.class.path")),
                "example.frontend.MetricsJmxMain"));
        Process child = new ProcessBuilder(command).directory(work.toFile()).redirectError(err.toFile()).start();
        BlockingQueue<String> lines = new LinkedBlockingQueue<>();
        StringBuilder all = new StringBuilder();
        Thread reader = new Thread(() -> {
            try (BufferedReader r = new BufferedReader(new InputStreamReader(child.getInputStream(),
                    StandardCharsets.UTF_8))) {
                for (String l; (l = r.readLine()) != null; ) {
                    synchronized (all) {
                        all.append(l).append('\n');
                    }
                    lines.add(l);
                }
            } catch (Exception e) {
                lines.add("read failed: " + e);
            }
        }, "metrics-jmx-child-out");
        reader.setDaemon(true);
        reader.start();
        try (Writer commands = new OutputStreamWriter(child.getOutputStream(), StandardCharsets.UTF_8)) {
            String url = next(lines, "jmx ", err);
            ObjectName first = new ObjectName(next(lines, "first ", err));
            ObjectName second = new ObjectName(next(lines, "second ", err));
            ObjectName decoder = new ObjectName("wyn:type=Decoder");
            JMXServiceURL address = new JMXServiceURL(url);
            assertEquals("127.0.0.1", address.getHost());
            try (JMXConnector connector = JMXConnectorFactory.connect(address)) {
                MBeanServerConnection mbs = connector.getMBeanServerConnection();
                assertEquals(new TreeSet<>(Set.of(decoder, first, second)),
                        new TreeSet<>(mbs.queryNames(new ObjectName("wyn:*"), null)),
                        "the decoder and the two clients with figures");

                // Every attribute has an open type and a value of the JDK's classes: no jar needed.
                for (ObjectName name : List.of(decoder, first)) {
                    for (MBeanAttributeInfo a : mbs.getMBeanInfo(name).getAttributes()) {
                        Object type = a.getDescriptor().getFieldValue("openType");
                        assertTrue(type instanceof OpenType, name + " " + a.getName() + ": " + type);
                        assertJdkValue(name + " " + a.getName(), mbs.getAttribute(name, a.getName()));
                    }
                }

                assertEquals(2L, mbs.getAttribute(decoder, "RepliesDecoded"));
                CompositeData six = typeRow(mbs, decoder, 6);
                assertEquals("AV_RESPTIME_REP", six.get("reportName"));
                assertEquals(2L, six.get("decoded"));
                assertEquals(0L, refused(mbs, decoder, "short"));
                assertEquals(0L, mbs.getAttribute(first, "ExchangesStarted"));
                assertEquals(1L, mbs.getAttribute(second, "ExchangesSucceeded"));
                assertEquals(1L, mbs.getAttribute(second, "LatencyCount"));
                long[] buckets = (long[]) mbs.getAttribute(second, "LatencyBucketCounts");
                assertEquals(1L, buckets[buckets.length - 1]);
                assertEquals(16, mbs.getAttribute(second, "MaxConcurrentExchanges"));

                command(commands, "fetch 5");
                assertEquals("fetched 5", next(lines, "fetched", err));
                assertEquals(5L, mbs.getAttribute(first, "ExchangesStarted"));
                assertEquals(5L, mbs.getAttribute(first, "ExchangesSucceeded"));
                assertEquals(0L, mbs.getAttribute(first, "ExchangesFailed"));
                assertEquals(7L, mbs.getAttribute(decoder, "RepliesDecoded"));
                assertEquals(7L, typeRow(mbs, decoder, 6).get("decoded"));
                assertEquals(1L, refused(mbs, decoder, "short"));
                assertEquals(1L, typeRow(mbs, decoder, 6).get("refusedShort"));

                // Tracing on: the library makes the calls itself, and a report method throws in there.
                command(commands, "trace");
                assertEquals("traced", next(lines, "traced", err));
                assertEquals(8L, typeRow(mbs, decoder, 6).get("decoded"));
                assertEquals(1L, typeRow(mbs, decoder, 6).get("reportMethodsThrew"));
                assertEquals(1L, mbs.getAttribute(decoder, "ReportMethodsThrew"));

                command(commands, "close");
                assertEquals("closed", next(lines, "closed", err));
                assertFalse(mbs.isRegistered(first), "a closed client's MBean is gone");
                assertEquals(2, mbs.queryNames(new ObjectName("wyn:*"), null).size());
            }
        } finally {
            // End of input: the child exits.
            if (!child.waitFor(WAIT_SECONDS, TimeUnit.SECONDS)) child.destroyForcibly().waitFor();
            reader.join(10_000);
        }
        String stderr = Files.readString(err, StandardCharsets.ISO_8859_1);
        String stdout;
        synchronized (all) {
            stdout = all.toString();
        }
        TestChildJvm.assertNoJniWarnings("MetricsJmxMain", new TestChildJvm.Result(child.exitValue(), stdout, stderr));
        assertEquals(0, child.exitValue(), stderr);
        TestChildJvm.deleteTree(work);
    }

    private static void command(Writer w, String line) throws Exception {
        w.write(line + "\n");
        w.flush();
    }

    /** The child's next line, which must begin with {@code prefix}; returns what follows it. */
    private static String next(BlockingQueue<String> lines, String prefix, Path err) throws Exception {
        String l = lines.poll(WAIT_SECONDS, TimeUnit.SECONDS);
        if (l == null || !l.startsWith(prefix)) {
            throw new AssertionError("child said " + l + " where \"" + prefix + "...\" was due; its errors:\n"
                    + Files.readString(err, StandardCharsets.ISO_8859_1));
        }
        return prefix.endsWith(" ") ? l.substring(prefix.length()) : l;
    }

    private static CompositeData typeRow(MBeanServerConnection mbs, ObjectName decoder, int type) throws Exception {
        for (CompositeData row : (CompositeData[]) mbs.getAttribute(decoder, "ReportTypes")) {
            if ((int) row.get("reportType") == type) return row;
        }
        throw new AssertionError("no row of type " + type);
    }

    private static long refused(MBeanServerConnection mbs, ObjectName decoder, String reason) throws Exception {
        TabularData t = (TabularData) mbs.getAttribute(decoder, "RepliesRefusedByReason");
        CompositeData row = t.get(new Object[] {reason});
        assertNotNull(row, reason);
        return (long) row.get("value");
    }

    private static void assertJdkValue(String what, Object value) {
        if (value == null) return;
        Class<?> c = value.getClass();
        while (c.isArray()) c = c.getComponentType();
        assertTrue(c.isPrimitive() || c.getName().startsWith("java.") || c.getName().startsWith("javax."),
                what + " is a " + value.getClass().getName());
        if (value.getClass().isArray() && !value.getClass().getComponentType().isPrimitive()) {
            for (int i = 0; i < Array.getLength(value); i++) assertJdkValue(what + "[" + i + "]", Array.get(value, i));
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
}
