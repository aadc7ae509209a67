package example.frontend;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.EOFException;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.net.ConnectException;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.function.Function;
import java.util.stream.Collectors;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

import wyn.MapResult;
import wyn.RefusedReplyException;
import wyn.ReplyLengthException;
import wyn.Report;
import wyn.Request;
import wyn.ResultType;
import wyn.Wyn;
import wyn.WynBusyException;
import wyn.WynClient;
import wyn.WynClosedException;
import wyn.WynDeadlineException;
import wyn.WynStatusException;
import wyn.report.ReportType;
import wyn.report.ResponseTimeReport;
import wyn.result.ResponseTimeResult;
import wyntest.TestLayouts;
import wyntest.TestReply;

/**
 * The client against a fake monitoring server that answers well, slowly,
 * never, cut short or with a length word that lies: each exchange ends in
 * its result or in the exception a front end answers differently, a slow
 * server at the deadline, and no thread is left behind.
 */
class WynClientTest {
    private static final String URL = "http://www.example.com/";
    private final List<FakeMonitor> servers = new ArrayList<>();
    private final List<WynClient> clients = new ArrayList<>();
    private Set<Thread> threadsBefore;

    @BeforeEach
    void noteThreads() {
        threadsBefore = LiveThreads.now();
    }

    /** Every exchange over, every fake server closed: no thread is left that was not there before. */
    @AfterEach
    void closeAndCheckThreads() throws Exception {
        for (WynClient c : clients) c.close();
        for (FakeMonitor s : servers) s.close();
        LiveThreads.noneLeftBut(threadsBefore, 2000);
    }

    private FakeMonitor server(FakeMonitor.Answer answer) throws IOException {
        FakeMonitor s = new FakeMonitor(answer);
        servers.add(s);
        return s;
    }

    private WynClient client(FakeMonitor server, Function<WynClient.Builder, WynClient.Builder> settings) {
        WynClient c = settings.apply(WynClient.builder("127.0.0.1", server.port())).build();
        clients.add(c);
        return c;
    }

    private static Request responseTime() {
        return Wyn.request(ReportType.RESPONSE_TIME).user("alice").location("London, UK").url(URL)
                .scrollAmount(20);
    }

    private static long millisSince(long start) {
        return TimeUnit.NANOSECONDS.toMillis(System.nanoTime() - start);
    }

    // -------------------------------------------------------------- replies

    @Test
    void aReplyBecomesItsResultOneConnectionPerExchange() throws Exception {
        FakeMonitor server = server(FakeMonitor.reply(Replies.responseTime(3)));
        WynClient client = client(server, b -> b);
        Request request = responseTime();

        ResponseTimeResult page = client.fetch(ResultType.RESPONSE_TIME, request);
        assertEquals(URL, page.url());
        assertEquals("London, UK", page.location());
        assertEquals(300, page.sampleInterval());
        assertEquals("2024-05-01 00:00", page.timeStampStart());
        assertFalse(page.hasNextPage());
        assertEquals(3, page.entries().size());
        ResponseTimeResult.Entry second = page.entries().get(1);
        assertEquals("2024-05-01 01:00", second.periodTimeStampStart());
        assertEquals(11, second.minRespTime());
        assertEquals(91, second.maxRespTime());
        assertEquals(41, second.avgRespTime());
        assertEquals(12, second.totalSampleCount());
        assertEquals(11, second.goodSampleCount());

        client.fetch(ResultType.RESPONSE_TIME, request);
        assertEquals(2, server.connections(), "one connection per exchange");
        assertArrayEquals(request.build(), server.requests().get(0), "the request's bytes as they are");
    }

    @Test
    void theCallersOwnReportObjectReceivesTheCallsAndItsExceptionReachesTheCaller() throws Exception {
        WynClient client = client(server(FakeMonitor.reply(Replies.responseTime(3))), b -> b);
        List<Integer> averages = new ArrayList<>();
        client.fetchInto(Report.RESPONSE_TIME, responseTime(), new ResponseTimeReport() {
            @Override public void setData(int sampleInterval, int continueIdx, String url, String location,
                    String timeStampStart, String timeStampEnd) {}
            @Override public void addRsptimeEntry(String periodTimeStampStart, int minRespTime,
                    int maxRespTime, int avgRespTime, int totalSampleCount, int goodSampleCount) {
                averages.add(avgRespTime);
            }
        });
        assertEquals(List.of(40, 41, 42), averages);

        IllegalStateException thrown = new IllegalStateException("the report's own failure");
        IllegalStateException e = assertThrows(IllegalStateException.class, () -> client.fetchInto(
                Report.RESPONSE_TIME, responseTime(), new ResponseTimeReport() {
                    @Override public void setData(int sampleInterval, int continueIdx, String url,
                            String location, String timeStampStart, String timeStampEnd) {
                        throw thrown;
                    }
                    @Override public void addRsptimeEntry(String periodTimeStampStart, int minRespTime,
                            int maxRespTime, int avgRespTime, int totalSampleCount, int goodSampleCount) {}
                }));
        assertSame(thrown, e);
    }

    @Test
    void aRawExchangeReturnsTheReplyAsItCame() throws Exception {
        byte[] reply = Replies.responseTime(2);
        WynClient client = client(server(FakeMonitor.reply(reply)), b -> b);
        assertArrayEquals(reply, client.exchange(responseTime().build()));
    }

    // ------------------------------------------------ the server says no

    @ParameterizedTest(name = "{0}")
    @CsvSource({
        "'URL_NOT_FOUND  ', URL_NOT_FOUND,   false",
        "'FAIL_BAD_CONTIX', FAIL_BAD_CONTIX, false",
        "'LOC_NOT_FOUND  ', LOC_NOT_FOUND,   false",
        "'USER_NOT_FOUND ', USER_NOT_FOUND,  false",
        "'NO_SUCH_CODE   ', FAILED,          true",
    })
    void everyStatusReplyIsAStatusException(String code, MapResult.Status status, boolean unknown)
            throws Exception {
        WynClient client = client(server(FakeMonitor.reply(Replies.status(code))), b -> b);
        WynStatusException e = assertThrows(WynStatusException.class,
                () -> client.fetch(ResultType.RESPONSE_TIME, responseTime()));
        assertTrue(e.isStatusReply());
        assertEquals(status, e.status());
        assertEquals(unknown, e.isUnknownStatus());
        assertEquals(code, e.statusCode());
        assertEquals(ReportType.RESPONSE_TIME, e.reportType());
        assertTrue(e.getMessage().startsWith("report type 6 (AV_RESPTIME_REP): status reply"), e.getMessage());

        // The same for a request without a result, and for the caller's own report object.
        WynStatusException add = assertThrows(WynStatusException.class, () -> client.addUrl("alice", URL));
        assertEquals(status, add.status());
        assertEquals(ReportType.ADD_URL, add.reportType());
        assertThrows(IllegalStateException.class, add::serverReturnCode);
        assertThrows(WynStatusException.class, () -> client.removeUser("alice"));
    }

    @Test
    void aServerReturnCodeOtherThanZeroIsAStatusExceptionToo() throws Exception {
        WynClient done = client(server(FakeMonitor.reply(Replies.urlManage("WYNH_ADD_URLS  ", 0))), b -> b);
        done.addUrl("alice", URL);

        WynClient refused = client(server(FakeMonitor.reply(Replies.urlManage("WYNH_REM_URLS  ", 7))), b -> b);
        WynStatusException e = assertThrows(WynStatusException.class, () -> refused.removeUrl("alice", URL));
        assertFalse(e.isStatusReply());
        assertNull(e.statusCode());
        assertEquals(7, e.serverReturnCode());
        assertEquals(ReportType.REMOVE_URL, e.reportType());
        assertEquals("report type 11 (WYNH_REM_URLS): the server's return code is 7 (0: done) (server "
                + refused.address() + ")", e.getMessage());
    }

    @Test
    void aUserRemovalSucceedsOnAnyReplyButAStatusReply() throws Exception {
        // The library reads nothing from a type 19 reply: only a status reply says anything.
        WynClient client = client(server(FakeMonitor.reply(Replies.urlManage("WYNH_REM_USER  ", 3))), b -> b);
        client.removeUser("bob");
    }

    // ------------------------------------------------ replies the library refuses

    @Test
    void aReplyTheLibraryRefusesNamesTheTypeTheLengthAndTheReason() throws Exception {
        // Five entries announced, two held.
        byte[] shortOfEntries = Replies.responseTime(2, 5, "AV_RESPTIME_REP");
        WynClient client = client(server(FakeMonitor.reply(shortOfEntries)), b -> b);
        RefusedReplyException e = assertThrows(RefusedReplyException.class,
                () -> client.fetch(ResultType.RESPONSE_TIME, responseTime()));
        assertEquals(ReportType.RESPONSE_TIME, e.reportType());
        assertEquals(shortOfEntries.length, e.length());
        assertTrue(e.getMessage().startsWith("report type 6 (AV_RESPTIME_REP): the library refused a reply of "
                + shortOfEntries.length + " bytes: it does not hold what the layout"), e.getMessage());
        assertTrue(e.reason().contains("wyn-view --type 6"), e.reason());

        WynClient tooShort = client(server(FakeMonitor.reply(new TestReply(40).text(4, "WYNH_ADD_URLS  ").bytes())),
                b -> b);
        RefusedReplyException manage = assertThrows(RefusedReplyException.class,
                () -> tooShort.addUrl("alice", URL));
        assertEquals("it is shorter than the 64 bytes of a URL add or remove reply", manage.reason());
    }

    /** The client decodes with the type it asked for: a reply of another type is refused, and says so. */
    @Test
    void aReplyOfAnotherTypeIsRefusedWithWhatItIs() throws Exception {
        byte[] reliability = Replies.responseTime(2, 2, "RELABL_REPORT  ");
        WynClient client = client(server(FakeMonitor.reply(reliability)), b -> b);
        RefusedReplyException e = assertThrows(RefusedReplyException.class,
                () -> client.fetch(ResultType.RESPONSE_TIME, responseTime()));
        assertEquals(ReportType.RESPONSE_TIME, e.reportType());
        assertEquals("it is named \"RELABL_REPORT  \", the name of report type 4 (RELABL_REPORT)", e.reason());
    }

    /** Length words that no reply can have: refused before anything is allocated for them. */
    @ParameterizedTest(name = "length word {0}")
    @CsvSource({"0", "3", "-1", "-2147483648", "2147483647", "70000"})
    void aLengthWordNoReplyCanHaveIsRefusedWithTheType(int word) throws Exception {
        byte[] reply = new byte[8];
        reply[0] = (byte) word;
        reply[1] = (byte) (word >>> 8);
        reply[2] = (byte) (word >>> 16);
        reply[3] = (byte) (word >>> 24);
        WynClient client = client(server(FakeMonitor.reply(reply)), b -> b.maxReplyLength(65536));
        ReplyLengthException e = assertThrows(ReplyLengthException.class,
                () -> client.fetch(ResultType.RESPONSE_TIME, responseTime()));
        assertEquals(word, e.lengthWord());
        assertEquals(word, e.length());
        assertEquals(ReportType.RESPONSE_TIME, e.reportType());
        assertEquals(65536, e.maxLength());
        assertTrue(e.getMessage().startsWith("report type 6 (AV_RESPTIME_REP): reply length word " + word),
                e.getMessage());
    }

    // ------------------------------------------------ connections that fail

    @ParameterizedTest(name = "{0} of 1000 bytes, then the connection closes")
    @CsvSource({"0", "2", "4", "100", "999"})
    void aServerClosingMidReplyIsAnEndOfStream(int sent) throws Exception {
        byte[] reply = Replies.responseTime(1);
        assertEquals(1000, reply.length);
        WynClient client = client(server(FakeMonitor.closeAfter(reply, sent)), b -> b);
        EOFException e = assertThrows(EOFException.class,
                () -> client.fetch(ResultType.RESPONSE_TIME, responseTime()));
        assertTrue(e.getMessage().startsWith("report type 6 (AV_RESPTIME_REP): "), e.getMessage());
        assertTrue(e.getMessage().contains("127.0.0.1:"), e.getMessage());
    }

    @Test
    void aServerThatIsNotThereIsAConnectException() throws Exception {
        int port;
        try (ServerSocket gone = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            port = gone.getLocalPort();
        }
        WynClient client = WynClient.builder("127.0.0.1", port).build();
        clients.add(client);
        ConnectException e = assertThrows(ConnectException.class,
                () -> client.fetch(ResultType.RESPONSE_TIME, responseTime()));
        // Not "Connection refused" alone: the type, the server, and what the system said.
        assertTrue(e.getMessage().startsWith("report type 6 (AV_RESPTIME_REP): no connection to 127.0.0.1:" + port
                + ": "), e.getMessage());
        assertInstanceOf(ConnectException.class, e.getCause());
        ConnectException raw = assertThrows(ConnectException.class, () -> client.exchange(responseTime().build()));
        assertTrue(raw.getMessage().startsWith("no connection to 127.0.0.1:" + port + ": "), raw.getMessage());
    }

    /**
     * Every way an exchange can fail names the report type and the server in
     * its message, as the deadline's does: the message is often all a log
     * keeps.
     */
    @ParameterizedTest(name = "{0}")
    @CsvSource({
        "status reply,          wyn.WynStatusException,       status reply URL_NOT_FOUND",
        "server return code,    wyn.WynStatusException,       the server's return code is 7",
        "refused reply,         wyn.RefusedReplyException,    the library refused a reply of",
        "reply of another type, wyn.RefusedReplyException,    it is named",
        "length word,           wyn.ReplyLengthException,     reply length word 3",
        "closed mid-reply,      java.io.EOFException,         ",
        "reset mid-reply,       java.net.SocketException,     failed: ",
        "silent server,         wyn.WynDeadlineException,     no whole reply from",
    })
    void everyFailedExchangeNamesTheTypeAndTheServer(String what, String exception, String says)
            throws Exception {
        final byte[] reply = Replies.responseTime(1);
        final FakeMonitor.Answer answer;
        final boolean manage = what.equals("server return code");
        switch (what) {
            case "status reply": answer = FakeMonitor.reply(Replies.status("URL_NOT_FOUND  ")); break;
            case "server return code": answer = FakeMonitor.reply(Replies.urlManage("WYNH_REM_URLS  ", 7)); break;
            case "refused reply": answer = FakeMonitor.reply(Replies.responseTime(2, 5, "AV_RESPTIME_REP")); break;
            case "reply of another type":
                answer = FakeMonitor.reply(Replies.responseTime(2, 2, "RELABL_REPORT  "));
                break;
            case "length word": answer = FakeMonitor.reply(new byte[] {3, 0, 0, 0, 0, 0, 0, 0}); break;
            case "closed mid-reply": answer = FakeMonitor.closeAfter(reply, 100); break;
            case "reset mid-reply": answer = FakeMonitor.resetAfter(reply, 100); break;
            case "silent server": answer = FakeMonitor.stallAfter(reply, 10); break;
            default: throw new AssertionError(what);
        }
        WynClient client = client(server(answer), b -> b.deadline(Duration.ofMillis(500)));
        IOException e = assertThrows(IOException.class, () -> {
            if (manage) {
                client.removeUrl("alice", URL);
            } else {
                client.fetch(ResultType.RESPONSE_TIME, responseTime());
            }
        });
        assertInstanceOf(Class.forName(exception), e);
        String type = manage ? "report type 11 (WYNH_REM_URLS): " : "report type 6 (AV_RESPTIME_REP): ";
        assertTrue(e.getMessage().startsWith(type), e.getMessage());
        assertTrue(e.getMessage().contains(client.address()), e.getMessage());
        if (says != null) assertTrue(e.getMessage().contains(says), e.getMessage());
    }

    /**
     * A listener whose queue is full takes no further connection: the connect
     * waits. The connect time-out ends it as an unreachable server, unless the
     * deadline comes first.
     */
    @ParameterizedTest(name = "connect time-out {0} ms, deadline {1} ms")
    @CsvSource({"300, 5000, false", "5000, 400, true"})
    void aConnectThatWaitsEndsAtTheConnectTimeOutOrTheDeadline(long connectMillis, long deadlineMillis,
            boolean deadlineFirst) throws Exception {
        try (ServerSocket deaf = new ServerSocket(0, 1, InetAddress.getLoopbackAddress());
                Socket filler1 = new Socket(); Socket filler2 = new Socket()) {
            filler1.connect(deaf.getLocalSocketAddress(), 2000);
            filler2.connect(deaf.getLocalSocketAddress(), 2000);
            WynClient client = WynClient.builder("127.0.0.1", deaf.getLocalPort())
                    .connectTimeout(Duration.ofMillis(connectMillis)).deadline(Duration.ofMillis(deadlineMillis))
                    .build();
            clients.add(client);
            long start = System.nanoTime();
            IOException e = assertThrows(IOException.class,
                    () -> client.fetch(ResultType.RESPONSE_TIME, responseTime()));
            long took = millisSince(start);
            long limit = Math.min(connectMillis, deadlineMillis);
            Class<? extends IOException> expected = deadlineFirst ? WynDeadlineException.class
                    : ConnectException.class;
            assertInstanceOf(expected, e);
            assertTrue(took >= limit - 5 && took <= limit * 11 / 10 + 50, "ended after " + took + " ms: " + e);
        }
    }

    // ------------------------------------------------------------ the deadline

    /**
     * The deadline covers the whole exchange: a server that trickles its reply
     * a byte at a time, stalls after the length word or never answers ends in
     * a time-out at the deadline, whatever each single read waits. A read
     * waits only for the time left: a server that trickles until just before
     * the deadline and then goes silent does not hold the exchange past it.
     */
    @ParameterizedTest(name = "{0}")
    @CsvSource({
        "trickles a byte every 250 ms,                     trickle,          0",
        "'trickles, then stalls just before the deadline', trickleThenStall, 0",
        "stalls before the first byte,                     stall,            0",
        "stalls after the length word,                     stall,            4",
        "stalls after a part of the reply,                 stall,            500",
        "announces more than it sends,                     lie,              0",
    })
    void aSlowServerEndsAtTheDeadline(String what, String how, int before) throws Exception {
        final long deadline = 1500;
        byte[] reply = Replies.responseTime(3);
        FakeMonitor.Answer answer;
        switch (how) {
            case "trickle": answer = FakeMonitor.trickle(reply, 250); break;
            case "trickleThenStall": answer = FakeMonitor.trickleThenStall(reply, 100, 1200); break;
            case "stall": answer = FakeMonitor.stallAfter(reply, before); break;
            default: {
                byte[] lie = reply.clone();
                lie[0] = (byte) (reply.length + 100);
                lie[1] = (byte) ((reply.length + 100) >> 8);
                answer = FakeMonitor.stallAfter(lie, lie.length);
            }
        }
        WynClient client = client(server(answer), b -> b.deadline(Duration.ofMillis(deadline)));
        long start = System.nanoTime();
        WynDeadlineException e = assertThrows(WynDeadlineException.class,
                () -> client.fetch(ResultType.RESPONSE_TIME, responseTime()));
        long took = millisSince(start);
        assertTrue(took >= deadline && took <= deadline * 11 / 10, "ended after " + took + " ms");
        assertEquals(deadline, e.deadlineMillis());
        assertEquals(Duration.ofMillis(deadline), e.deadline());
        assertEquals(e.bytesReceived(), e.bytesTransferred, "the inherited field says the same");
        assertTrue(e.getMessage().startsWith("report type 6 (AV_RESPTIME_REP): no whole reply from 127.0.0.1:"),
                e.getMessage());
        if (how.equals("stall")) assertEquals(before, e.bytesReceived());
        if (how.equals("lie")) assertEquals(reply.length, e.bytesReceived());
    }

    @Test
    void aTrickleThatEndsWithinTheDeadlineIsAReply() throws Exception {
        byte[] reply = Replies.responseTime(0);
        WynClient client = client(server(FakeMonitor.trickle(reply, 1)), b -> b.deadline(Duration.ofSeconds(10)));
        assertEquals(0, client.fetch(ResultType.RESPONSE_TIME, responseTime()).entries().size());
    }

    // --------------------------------------------------- exchanges at once

    @Test
    void beyondItsBoundTheClientRefusesAtOnceAndAfterwardsServesAgain() throws Exception {
        CountDownLatch go = new CountDownLatch(1);
        FakeMonitor server = server(FakeMonitor.after(go, Replies.responseTime(1)));
        WynClient client = client(server, b -> b.maxConcurrentExchanges(2).deadline(Duration.ofSeconds(30)));
        ExecutorService pool = Executors.newFixedThreadPool(2);
        try {
            List<Future<ResponseTimeResult>> held = new ArrayList<>();
            for (int i = 0; i < 2; i++) {
                held.add(pool.submit(() -> client.fetch(ResultType.RESPONSE_TIME, responseTime())));
            }
            for (int i = 0; i < 500 && server.requests().size() < 2; i++) Thread.sleep(10);
            assertEquals(2, server.requests().size(), "both exchanges under way");

            WynBusyException busy = assertThrows(WynBusyException.class,
                    () -> client.fetch(ResultType.RESPONSE_TIME, responseTime()));
            assertEquals(2, busy.limit());
            assertTrue(busy.getMessage().contains("2 exchanges"), busy.getMessage());
            assertThrows(WynBusyException.class, () -> client.addUrl("alice", URL));
            assertEquals(2, server.connections(), "nothing was sent beyond the bound");

            go.countDown();
            for (Future<ResponseTimeResult> f : held) assertEquals(1, f.get(10, TimeUnit.SECONDS).entries().size());
            assertEquals(1, client.fetch(ResultType.RESPONSE_TIME, responseTime()).entries().size());
        } finally {
            go.countDown();
            pool.shutdownNow();
            assertTrue(pool.awaitTermination(10, TimeUnit.SECONDS));
        }
    }

    @Test
    void failedExchangesGiveTheirPlaceBack() throws Exception {
        WynClient client = client(server(FakeMonitor.closeAfter(Replies.responseTime(1), 10)),
                b -> b.maxConcurrentExchanges(1));
        for (int i = 0; i < 5; i++) {
            assertThrows(EOFException.class, () -> client.fetch(ResultType.RESPONSE_TIME, responseTime()));
        }
    }

    @Test
    void closingEndsTheExchangesUnderWayAndRefusesNewOnes() throws Exception {
        FakeMonitor server = server(FakeMonitor.stallAfter(new byte[0], 0));
        WynClient client = client(server, b -> b.deadline(Duration.ofSeconds(30)));
        ExecutorService pool = Executors.newSingleThreadExecutor();
        try {
            Future<ResponseTimeResult> pending = pool.submit(() -> client.fetch(ResultType.RESPONSE_TIME,
                    responseTime()));
            for (int i = 0; i < 500 && server.requests().isEmpty(); i++) Thread.sleep(10);
            long start = System.nanoTime();
            client.close();
            java.util.concurrent.ExecutionException e = assertThrows(java.util.concurrent.ExecutionException.class,
                    () -> pending.get(10, TimeUnit.SECONDS));
            assertInstanceOf(IOException.class, e.getCause());
            assertTrue(e.getCause().getMessage().contains("closed"), e.getCause().getMessage());
            assertTrue(millisSince(start) < 5000);
            // A request racing an undeploy: an IOException, which a servlet answers, and nothing sent.
            WynClosedException closed = assertThrows(WynClosedException.class,
                    () -> client.fetch(ResultType.RESPONSE_TIME, responseTime()));
            assertTrue(closed.getMessage().startsWith("report type 6 (AV_RESPTIME_REP): not sent: "),
                    closed.getMessage());
            assertThrows(WynClosedException.class, () -> client.perform(Wyn.request(ReportType.ADD_URL)));
            assertThrows(WynClosedException.class, () -> client.exchange(responseTime().build()));
            assertEquals(1, server.connections());
            client.close();
        } finally {
            pool.shutdownNow();
            assertTrue(pool.awaitTermination(10, TimeUnit.SECONDS));
        }
    }

    // ------------------------------------------------------------------ paging

    /** A response-time page whose header says {@code next}, with one entry. */
    private static byte[] page(int next) {
        return TestLayouts.reply(6, 1).name("AV_RESPTIME_REP").header(1, next)
                .entry(1, 0, "2024-05-01 0" + next + ":00").bytes();
    }

    /**
     * Answers the continuation index k (0 for the first page) with the page
     * whose next index is k + 1, up to {@code last}.
     */
    private static FakeMonitor.Answer pagesUpTo(int last) {
        return (server, request, out) -> {
            int k = request[24] & 0xFF;
            out.write(page(k + 1 <= last ? k + 1 : 0));
        };
    }

    @Test
    void pagesFollowTheContinuationIndexToTheLastPage() throws Exception {
        FakeMonitor server = server(pagesUpTo(3));
        WynClient client = client(server, b -> b);
        Request request = responseTime();
        java.util.stream.Stream<ResponseTimeResult> stream = client.pages(ResultType.RESPONSE_TIME, request, 50);
        request.continueIdx(2).user("bob");  // the stream asks with the request as it was
        assertEquals(0, server.connections(), "nothing is asked before the stream is read");
        List<ResponseTimeResult> pages = stream.collect(Collectors.toList());
        assertEquals(List.of(1, 2, 3, 0), pages.stream().map(ResponseTimeResult::continueIdx)
                .collect(Collectors.toList()));
        List<Integer> asked = new ArrayList<>();
        for (byte[] r : server.requests()) {
            asked.add(r[24] & 0xFF);
            assertEquals('a', r[28], "the user of the request as it was");
        }
        assertEquals(List.of(0, 1, 2, 3), asked);

        // One page and its next, as a front end with a "next page" link does it.
        ResponseTimeResult first = client.fetch(ResultType.RESPONSE_TIME, responseTime());
        assertTrue(first.hasNextPage());
        ResponseTimeResult second = client.fetch(ResultType.RESPONSE_TIME,
                responseTime().continueIdx(first.continueIdx()));
        assertEquals(2, second.continueIdx());
    }

    @Test
    void aServerThatNeverEndsItsPagesIsStoppedAtTheMaximum() throws Exception {
        FakeMonitor server = server((s, request, out) -> out.write(page(7)));
        WynClient client = client(server, b -> b);
        List<ResponseTimeResult> pages = client.pages(ResultType.RESPONSE_TIME, responseTime(), 5)
                .collect(Collectors.toList());
        assertEquals(5, pages.size());
        assertTrue(pages.get(4).hasNextPage(), "the last page says that the report goes on");
        assertEquals(5, server.connections());
        assertThrows(IllegalArgumentException.class, () -> client.pages(ResultType.RESPONSE_TIME, responseTime(), 0));
    }

    @Test
    void aFailedPageEndsTheStreamWithItsException() throws Exception {
        FakeMonitor server = server((s, request, out) -> out.write(request[24] == 0 ? page(1)
                : Replies.status("FAIL_BAD_CONTIX")));
        WynClient client = client(server, b -> b);
        List<Integer> seen = new ArrayList<>();
        UncheckedIOException e = assertThrows(UncheckedIOException.class, () -> client.pages(
                ResultType.RESPONSE_TIME, responseTime(), 10).forEach(p -> seen.add(p.continueIdx())));
        assertEquals(List.of(1), seen);
        assertInstanceOf(WynStatusException.class, e.getCause());
        assertEquals(MapResult.Status.FAIL_BAD_CONTIX, ((WynStatusException) e.getCause()).status());
    }

    // ------------------------------------------------------ caller's mistakes

    @Test
    void aRequestOfAnotherTypeIsRefusedBeforeAnythingIsSent() throws Exception {
        FakeMonitor server = server(FakeMonitor.reply(Replies.responseTime(1)));
        WynClient client = client(server, b -> b);
        Request reliability = Wyn.request(ReportType.RELIABILITY).user("alice");
        assertThrows(IllegalArgumentException.class, () -> client.fetch(ResultType.RESPONSE_TIME, reliability));
        assertThrows(IllegalArgumentException.class, () -> client.pages(ResultType.RESPONSE_TIME, reliability, 3));
        assertThrows(IllegalArgumentException.class,
                () -> client.perform(Wyn.request(ReportType.RESPONSE_TIME)));
        assertThrows(IllegalArgumentException.class,
                () -> client.fetch(ResultType.RESPONSE_TIME, responseTime().user("x".repeat(33))));
        assertEquals(0, server.connections());
    }

    @Test
    void theBuilderRefusesSettingsThatCannotWork() {
        assertThrows(IllegalArgumentException.class, () -> WynClient.builder("", 4711));
        assertThrows(IllegalArgumentException.class, () -> WynClient.builder("localhost", 0));
        assertThrows(IllegalArgumentException.class, () -> WynClient.builder("localhost", 65536));
        WynClient.Builder b = WynClient.builder("localhost", 4711);
        assertThrows(IllegalArgumentException.class, () -> b.deadline(Duration.ZERO));
        assertThrows(IllegalArgumentException.class, () -> b.deadline(Duration.ofNanos(999_999)));
        assertThrows(IllegalArgumentException.class, () -> b.deadline(Duration.ofDays(30)));
        assertThrows(IllegalArgumentException.class, () -> b.connectTimeout(Duration.ofMillis(-1)));
        assertThrows(IllegalArgumentException.class, () -> b.maxReplyLength(27));
        assertThrows(IllegalArgumentException.class, () -> b.maxConcurrentExchanges(0));
        // A refused setting left the builder as it was.
        assertEquals(WynClient.DEFAULT_DEADLINE, b.deadline());
        assertEquals(WynClient.DEFAULT_CONNECT_TIMEOUT, b.connectTimeout());
        assertEquals(Wyn.DEFAULT_MAX_REPLY_LENGTH, b.maxReplyLength());
        assertEquals(WynClient.DEFAULT_MAX_CONCURRENT_EXCHANGES, b.maxConcurrentExchanges());
        assertTrue(b.metrics());
        assertFalse(b.executor().isPresent());
        java.util.concurrent.Executor direct = Runnable::run;
        WynClient c = b.deadline(Duration.ofMillis(1234)).connectTimeout(Duration.ofMillis(567))
                .maxReplyLength(4096).maxConcurrentExchanges(3).executor(direct).build();
        assertEquals(Duration.ofMillis(1234), c.deadline());
        assertEquals(Duration.ofMillis(567), c.connectTimeout());
        assertEquals(4096, c.maxReplyLength());
        assertEquals(3, c.maxConcurrentExchanges());
        assertSame(direct, c.executor().get());
        assertEquals("localhost:4711", c.address());
        c.close();
    }
}
