package example.frontend;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.lang.management.ManagementFactory;
import java.lang.reflect.Proxy;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.function.Consumer;
import java.util.stream.Stream;

import javax.management.MBeanServer;

import jdk.jfr.Recording;
import jdk.jfr.consumer.RecordedEvent;
import jdk.jfr.consumer.RecordingFile;
import javax.management.ObjectName;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

import wyn.Report;
import wyn.ReportTypeCounts;
import wyn.ResultType;
import wyn.Wyn;
import wyn.WynClient;
import wyn.WynClientMXBean;
import wyn.WynDecoderMXBean;
import wyn.report.ReportType;

/**
 * The figures the jar publishes: each reply the decoder is given lands in
 * exactly one counter of its type, counted on any thread (threads that have
 * ended included); each exchange of a client ends in one success or one
 * failure of its kind, and is timed; a client's MXBean lives from build() to
 * close(), under a name of its own.
 */
class MetricsTest {
    private static final MBeanServer MBEANS = ManagementFactory.getPlatformMBeanServer();
    private final List<AutoCloseable> open = new ArrayList<>();

    @AfterEach
    void closeAll() throws Exception {
        for (AutoCloseable c : open) c.close();
    }

    // ---------------------------------------------------------------- decoder

    /** A report object of the type's interface whose methods do nothing. */
    @SuppressWarnings("unchecked")
    private static <R> R nothing(Report<R> type) {
        Class<R> i = type.reportInterface();
        return (R) Proxy.newProxyInstance(i.getClassLoader(), new Class<?>[] {i}, (p, m, a) -> null);
    }

    private static byte[] withLengthWord(int bytes, int word) {
        byte[] r = new byte[bytes];
        for (int i = 0; i < 4 && i < bytes; i++) r[i] = (byte) (word >>> (8 * i));
        return r;
    }

    /** A counter of a report type's row, by its name in the composite data. */
    private static long counter(int type, String item) throws Exception {
        for (ReportTypeCounts row : Wyn.decoderMetrics().getReportTypes()) {
            if (row.getReportType() == type) {
                return (long) ReportTypeCounts.class.getMethod("get" + item).invoke(row);
            }
        }
        throw new AssertionError("no row for type " + type);
    }

    static Stream<Arguments> replies() {
        byte[] good = Replies.responseTime(3);
        return Stream.of(
                Arguments.of("decoded", 6, "Decoded", (Runnable) () -> Wyn.decode(good, Report.RESPONSE_TIME,
                        nothing(Report.RESPONSE_TIME))),
                Arguments.of("count beyond the entries", 6, "RefusedShort", (Runnable) () -> Wyn.decode(
                        Replies.responseTime(2, 5, "AV_RESPTIME_REP"), Report.RESPONSE_TIME,
                        nothing(Report.RESPONSE_TIME))),
                Arguments.of("another type's name", 6, "RefusedOtherType", (Runnable) () -> Wyn.decode(
                        Replies.responseTime(1, 1, ReportType.RELIABILITY.reportName()), Report.RESPONSE_TIME,
                        nothing(Report.RESPONSE_TIME))),
                Arguments.of("no type 17 reply has 100 bytes", 17, "RefusedTypeLength", (Runnable) () ->
                        Wyn.decode(withLengthWord(100, 100), Report.OVERVIEW, nothing(Report.OVERVIEW))),
                Arguments.of("no length word", 6, "RefusedLengthWord", (Runnable) () -> Wyn.decode(
                        new byte[3], Report.RESPONSE_TIME, nothing(Report.RESPONSE_TIME))),
                Arguments.of("length word beyond the array", 4, "RefusedLengthWord", (Runnable) () -> Wyn.decode(
                        withLengthWord(100, 5000), Report.RELIABILITY, nothing(Report.RELIABILITY))),
                Arguments.of("length word 0", 6, "RefusedLengthWord", (Runnable) () -> Wyn.decode(
                        withLengthWord(100, 0), Report.RESPONSE_TIME, nothing(Report.RESPONSE_TIME))),
                Arguments.of("status USER_NOT_FOUND", 6, "StatusUserNotFound", (Runnable) () -> Wyn.decode(
                        Replies.status("USER_NOT_FOUND "), Report.RESPONSE_TIME, nothing(Report.RESPONSE_TIME))),
                Arguments.of("status of no known code", 10, "StatusUnknown", (Runnable) () -> Wyn.decode(
                        Replies.status("NO_SUCH_CODE   "), Report.ADD_URL)),
                Arguments.of("type 19, not a status reply", 19, "Ignored", (Runnable) () -> Wyn.decode(
                        withLengthWord(64, 64), Report.REMOVE_USER)),
                Arguments.of("a report method threw", 6, "ReportMethodsThrew", (Runnable) () -> {
                    Replies.ResponseTimes r = new Replies.ResponseTimes();
                    r.toThrow = new IllegalStateException("the report's own failure");
                    assertThrows(IllegalStateException.class, () -> Wyn.decode(good, Report.RESPONSE_TIME, r));
                }));
    }

    private static final String[] ITEMS = {"Decoded", "RefusedShort", "RefusedOtherType", "RefusedTypeLength",
        "RefusedLengthWord", "StatusUrlNotFound", "StatusFailBadContix", "StatusLocNotFound", "StatusUserNotFound",
        "StatusUnknown", "Ignored", "ReportMethodsThrew"};

    private static Map<String, Long> row(int type) throws Exception {
        Map<String, Long> m = new LinkedHashMap<>();
        for (String item : ITEMS) m.put(item, counter(type, item));
        return m;
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("replies")
    void eachReplyLandsInOneCounterOfItsType(String what, int type, String item, Runnable decode) throws Exception {
        Map<String, Long> before = row(type);
        long bytesBefore = counter(type, "BytesDecoded");
        decode.run();
        Map<String, Long> after = row(type);
        for (String i : ITEMS) {
            assertEquals(before.get(i) + (i.equals(item) ? 1 : 0), (long) after.get(i), what + ": " + i);
        }
        long bytes = counter(type, "BytesDecoded") - bytesBefore;
        assertEquals(item.equals("Decoded") ? Replies.responseTime(3).length : 0, bytes, what + ": bytes");
    }

    @Test
    void theTotalsAddUpTheTypesAndTheMXBeanIsRegisteredOnFirstUse() throws Exception {
        Wyn.decode(Replies.responseTime(1), Report.RESPONSE_TIME, nothing(Report.RESPONSE_TIME));
        assertTrue(MBEANS.isRegistered(new ObjectName(WynDecoderMXBean.OBJECT_NAME)));
        WynDecoderMXBean d = Wyn.decoderMetrics();
        long decoded = 0, bytes = 0, refused = 0, status = 0;
        for (ReportTypeCounts r : d.getReportTypes()) {
            decoded += r.getDecoded();
            bytes += r.getBytesDecoded();
            refused += r.getRefusedLengthWord() + r.getRefusedShort() + r.getRefusedOtherType()
                    + r.getRefusedTypeLength();
            status += r.getStatusUrlNotFound() + r.getStatusFailBadContix() + r.getStatusLocNotFound()
                    + r.getStatusUserNotFound() + r.getStatusUnknown();
        }
        assertEquals(decoded, d.getRepliesDecoded());
        assertEquals(bytes, d.getBytesDecoded());
        assertEquals(refused, d.getRepliesRefused());
        assertEquals(refused, d.getRepliesRefusedByReason().values().stream().mapToLong(Long::longValue).sum());
        assertEquals(status, d.getStatusReplies());
        assertEquals(List.of("URL_NOT_FOUND", "FAIL_BAD_CONTIX", "LOC_NOT_FOUND", "USER_NOT_FOUND", "unknown"),
                new ArrayList<>(d.getStatusRepliesByCode().keySet()));
        assertEquals(List.of("length_word", "short", "other_type", "type_length"),
                new ArrayList<>(d.getRepliesRefusedByReason().keySet()));
        assertEquals(21, d.getReportTypes().length);
        // Through the MBean server, as a JMX client reads it.
        assertEquals(d.getRepliesDecoded(),
                (long) MBEANS.getAttribute(new ObjectName(WynDecoderMXBean.OBJECT_NAME), "RepliesDecoded"));
    }

    /** Threads that decode and end, many at once: none of their counts is lost. */
    @Test
    void theCountsOfThreadsThatEndedStay() throws Exception {
        byte[] good = Replies.responseTime(2);
        long before = counter(6, "Decoded");
        final int threads = 100;
        final int each = 50;
        for (int round = 0; round < 4; round++) {
            List<Thread> started = new ArrayList<>();
            for (int t = 0; t < threads / 4; t++) {
                Thread th = new Thread(() -> {
                    for (int i = 0; i < each; i++) Wyn.decode(good, Report.RESPONSE_TIME, nothing(Report.RESPONSE_TIME));
                });
                th.start();
                started.add(th);
            }
            // Read while they run: a read never loses what is counted later.
            Wyn.decoderMetrics().getRepliesDecoded();
            for (Thread th : started) th.join();
        }
        assertEquals(before + threads * each, counter(6, "Decoded"));
    }

    // ---------------------------------------------------------------- clients

    private FakeMonitor server(FakeMonitor.Answer answer) throws IOException {
        FakeMonitor s = new FakeMonitor(answer);
        open.add(s);
        return s;
    }

    private WynClient client(int port, Consumer<WynClient.Builder> settings) {
        WynClient.Builder b = WynClient.builder("127.0.0.1", port);
        settings.accept(b);
        WynClient c = b.build();
        open.add(0, c);  // closed before the servers
        return c;
    }

    private static Set<ObjectName> clientMBeans() throws Exception {
        return MBEANS.queryNames(new ObjectName("wyn:type=Client,*"), null);
    }

    private static long attribute(WynClient c, String name) throws Exception {
        return ((Number) MBEANS.getAttribute(new ObjectName(c.metricsObjectName()), name)).longValue();
    }

    /** A port nothing listens on: bound by the system, then closed. */
    private static int closedPort() throws IOException {
        try (ServerSocket s = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            return s.getLocalPort();
        }
    }

    interface Exchange {
        void run(WynClient client) throws Exception;
    }

    static Stream<Arguments> exchanges() {
        byte[] good = Replies.responseTime(2);
        Exchange fetch = c -> c.fetch(ResultType.RESPONSE_TIME, Wyn.request(ReportType.RESPONSE_TIME).user("alice"));
        return Stream.of(
                Arguments.of("succeeded", FakeMonitor.reply(good), fetch, "ExchangesSucceeded"),
                Arguments.of("raw exchange", FakeMonitor.reply(good), (Exchange) c -> c.exchange(
                        Wyn.request(ReportType.RESPONSE_TIME).build()), "ExchangesSucceeded"),
                Arguments.of("perform", FakeMonitor.reply(Replies.urlManage("AV_ADDURL_REP", 0)),
                        (Exchange) c -> c.addUrl("alice", "http://www.example.com/"), "ExchangesSucceeded"),
                Arguments.of("connect", null, fetch, "FailedConnect"),
                Arguments.of("deadline", FakeMonitor.stallAfter(good, 4), fetch, "FailedDeadline"),
                Arguments.of("status", FakeMonitor.reply(Replies.status("USER_NOT_FOUND ")), fetch, "FailedStatus"),
                Arguments.of("status: return code", FakeMonitor.reply(Replies.urlManage("AV_ADDURL_REP", 7)),
                        (Exchange) c -> c.addUrl("alice", "http://www.example.com/"), "FailedStatus"),
                Arguments.of("refused reply", FakeMonitor.reply(Replies.responseTime(1, 4, "AV_RESPTIME_REP")), fetch,
                        "FailedRefusedReply"),
                Arguments.of("refused length word", FakeMonitor.reply(new byte[] {2, 0, 0, 0}), fetch,
                        "FailedRefusedReply"),
                Arguments.of("cut short", FakeMonitor.closeAfter(good, 10), fetch, "FailedIo"),
                Arguments.of("report method threw", FakeMonitor.reply(good), (Exchange) c -> {
                    Replies.ResponseTimes r = new Replies.ResponseTimes();
                    r.toThrow = new IllegalStateException("the report's own failure");
                    c.fetchInto(Report.RESPONSE_TIME, Wyn.request(ReportType.RESPONSE_TIME), r);
                }, "FailedOther"));
    }

    private static final String[] OUTCOMES = {"ExchangesSucceeded", "FailedConnect", "FailedDeadline", "FailedBusy",
        "FailedStatus", "FailedRefusedReply", "FailedIo", "FailedOther"};

    @ParameterizedTest(name = "{0}")
    @MethodSource("exchanges")
    void eachExchangeEndsInOneOutcomeAndIsTimed(String what, FakeMonitor.Answer answer, Exchange exchange,
            String outcome) throws Exception {
        int port = answer == null ? closedPort() : server(answer).port();
        WynClient client = client(port, b -> b.deadline(Duration.ofMillis(300)));
        try {
            exchange.run(client);
        } catch (Exception e) {
            // the outcome is what is checked
        }
        for (String o : OUTCOMES) assertEquals(o.equals(outcome) ? 1 : 0, attribute(client, o), what + ": " + o);
        assertEquals(1, attribute(client, "ExchangesStarted"));
        assertEquals(outcome.equals("ExchangesSucceeded") ? 0 : 1, attribute(client, "ExchangesFailed"));
        assertEquals(0, attribute(client, "ExchangesInFlight"));
        WynClientMXBean m = client.metrics();
        assertEquals(1, m.getLatencyCount(), "every exchange that went out is timed");
        long[] buckets = m.getLatencyBucketCounts();
        assertEquals(m.getLatencyBucketBoundsMillis().length + 1, buckets.length);
        assertEquals(1, buckets[buckets.length - 1]);
        for (int i = 1; i < buckets.length; i++) assertTrue(buckets[i - 1] <= buckets[i], Arrays.toString(buckets));
        assertTrue(m.getLatencyMaxLastMinuteMillis() > 0 && m.getLatencyMaxLastMinuteMillis() <= m.getLatencySumMillis()
                + 1e-9, m.getLatencyMaxLastMinuteMillis() + " / " + m.getLatencySumMillis());
        if (outcome.equals("FailedDeadline")) {
            // 300 ms: not in a bucket of 250 ms or below, in that of 500.
            double[] bounds = m.getLatencyBucketBoundsMillis();
            for (int i = 0; i < bounds.length; i++) {
                assertEquals(bounds[i] >= 500 ? 1 : 0, buckets[i], "bucket " + bounds[i] + " ms");
            }
        }
    }

    @Test
    void aRequestBeyondTheBoundIsBusyAndNotTimed() throws Exception {
        CountDownLatch go = new CountDownLatch(1);
        FakeMonitor server = server(FakeMonitor.after(go, Replies.responseTime(1)));
        WynClient client = client(server.port(), b -> b.maxConcurrentExchanges(1));
        ExecutorService pool = Executors.newSingleThreadExecutor();
        try {
            Future<?> held = pool.submit(() -> client.fetch(ResultType.RESPONSE_TIME,
                    Wyn.request(ReportType.RESPONSE_TIME)));
            for (int i = 0; i < 500 && server.requests().isEmpty(); i++) Thread.sleep(10);
            assertEquals(1, attribute(client, "ExchangesInFlight"));
            assertThrows(IOException.class, () -> client.fetch(ResultType.RESPONSE_TIME,
                    Wyn.request(ReportType.RESPONSE_TIME)));
            go.countDown();
            held.get(10, TimeUnit.SECONDS);
        } finally {
            go.countDown();
            pool.shutdownNow();
            assertTrue(pool.awaitTermination(10, TimeUnit.SECONDS));
        }
        assertEquals(2, attribute(client, "ExchangesStarted"));
        assertEquals(1, attribute(client, "ExchangesSucceeded"));
        assertEquals(1, attribute(client, "FailedBusy"));
        assertEquals(0, attribute(client, "ExchangesInFlight"));
        assertEquals(1, client.metrics().getLatencyCount());
    }

    @Test
    void anMXBeanPerOpenClientUniquelyNamedAndNoneLeftAfterClose() throws Exception {
        Set<ObjectName> before = clientMBeans();
        int port = closedPort();
        WynClient first = WynClient.builder("127.0.0.1", port).build();
        WynClient second = WynClient.builder("127.0.0.1", port).build();
        WynClient off = WynClient.builder("127.0.0.1", port).metrics(false).build();
        try {
            assertEquals("wyn:type=Client,name=\"127.0.0.1:" + port + "\"", first.metricsObjectName());
            assertEquals("wyn:type=Client,name=\"127.0.0.1:" + port + "#2\"", second.metricsObjectName());
            assertNull(off.metricsObjectName());
            assertNull(off.metrics());
            assertEquals(before.size() + 2, clientMBeans().size());
            assertEquals("127.0.0.1:" + port, MBEANS.getAttribute(new ObjectName(second.metricsObjectName()),
                    "Address"));
            // No exchange is counted by a client whose figures are off, and it still works.
            assertThrows(IOException.class, () -> off.fetch(ResultType.RESPONSE_TIME,
                    Wyn.request(ReportType.RESPONSE_TIME)));
        } finally {
            first.close();
            second.close();
            second.close();
            off.close();
        }
        assertEquals(before, clientMBeans(), "a closed client leaves no MBean behind");
        assertNull(first.metricsObjectName());
        assertFalse(MBEANS.isRegistered(new ObjectName("wyn:type=Client,name=\"127.0.0.1:" + port + "\"")));
        // The name is free again, and the figures stay readable after close.
        WynClient again = WynClient.builder("127.0.0.1", port).build();
        try {
            assertEquals("wyn:type=Client,name=\"127.0.0.1:" + port + "\"", again.metricsObjectName());
        } finally {
            again.close();
        }
        assertEquals(0, first.metrics().getExchangesStarted());
        assertArrayEquals(new long[15], first.metrics().getLatencyBucketCounts());
    }

    /** On JDK 11 and later each call that asks the server is a JFR event with its outcome, figures on or off. */
    @Test
    void eachExchangeIsAFlightRecorderEvent() throws Exception {
        WynClient ok = client(server(FakeMonitor.reply(Replies.responseTime(2))).port(), b -> b.metrics(false));
        WynClient status = client(server(FakeMonitor.reply(Replies.status("USER_NOT_FOUND "))).port(), b -> { });
        ok.fetch(ResultType.RESPONSE_TIME, Wyn.request(ReportType.RESPONSE_TIME));  // before the recording
        Path file = Files.createTempFile("wyn-exchanges", ".jfr");
        try {
            try (Recording r = new Recording()) {
                r.enable("wyn.Exchange").withThreshold(Duration.ZERO);
                r.start();
                ok.fetch(ResultType.RESPONSE_TIME, Wyn.request(ReportType.RESPONSE_TIME));
                assertThrows(IOException.class, () -> status.addUrl("alice", "http://www.example.com/"));
                r.stop();
                r.dump(file);
            }
            List<String> events = new ArrayList<>();
            for (RecordedEvent e : RecordingFile.readAllEvents(file)) {
                if (!e.getEventType().getName().equals("wyn.Exchange")) continue;
                assertTrue(e.getEventType().getCategoryNames().contains("WYNjni"));
                assertFalse(e.getDuration().isNegative());
                events.add(e.getString("server") + " " + e.getInt("reportType") + " " + e.getString("outcome"));
            }
            assertEquals(List.of(ok.address() + " 6 succeeded", status.address() + " 10 status"), events);
        } finally {
            Files.deleteIfExists(file);
        }
    }

    /** An IPv6 address is shown as it is written in a URL, and quoted in the name. */
    @Test
    void anIpv6AddressMakesAValidName() throws Exception {
        WynClient v6 = WynClient.builder("::1", 4711).build();
        try {
            assertEquals("wyn:type=Client,name=\"[::1]:4711\"", v6.metricsObjectName());
            assertEquals("[::1]:4711", v6.metrics().getAddress());
        } finally {
            v6.close();
        }
    }
}
