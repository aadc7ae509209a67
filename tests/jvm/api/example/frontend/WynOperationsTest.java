package example.frontend;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.net.SocketTimeoutException;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutionException;
import java.util.stream.Collectors;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

import wyn.MapResult;
import wyn.Report;
import wyn.Request;
import wyn.ResultType;
import wyn.WynBusyException;
import wyn.WynClient;
import wyn.WynException;
import wyn.WynOperations;
import wyn.WynStatusException;
import wyn.report.ReportType;
import wyn.report.ResponseTimeReport;
import wyn.result.ResponseTimeResult;

/**
 * What a front end's unit test does with {@link WynOperations}: a test
 * double (the one docs/java.md shows) in place of a server, through the
 * interface's default methods; and the one exception family a front end
 * catches, from a real client against a misbehaving server.
 */
class WynOperationsTest {

    /** The test double of docs/java.md, as it is there. */
    static final class CannedMonitor implements WynOperations {
        final List<Request> asked = new ArrayList<>();
        IOException failure;  // when set, every call throws it

        @Override
        public <R> void fetchInto(Report<R> type, Request request, R report) throws IOException {
            asked.add(request);
            if (failure != null) throw failure;
            if (type != Report.RESPONSE_TIME) throw new WynStatusException(type.type(), MapResult.Status.URL_NOT_FOUND);
            // The calls the library makes for a reply: the header, then one per entry.
            ResponseTimeReport r = Report.RESPONSE_TIME.reportInterface().cast(report);
            r.setData(300, 0, request.url(), request.location(), "2024-05-01 00:00", "2024-05-01 02:00");
            r.addRsptimeEntry("2024-05-01 00:00", 10, 90, 40, 12, 12);
            r.addRsptimeEntry("2024-05-01 01:00", 11, 91, 41, 12, 11);
        }

        @Override
        public void perform(Request request) throws IOException {
            asked.add(request);
            if (failure != null) throw failure;
        }

        @Override
        public byte[] exchange(byte[] request) {
            throw new UnsupportedOperationException("no raw exchanges here");
        }

        @Override
        public void close() {}
    }

    /** A front end's code under test: it takes its client as the interface. */
    static String averages(WynOperations client, String url) {
        try {
            ResponseTimeResult page = client.fetch(ResultType.RESPONSE_TIME,
                    ResultType.RESPONSE_TIME.request().user("alice").url(url));
            return page.entries().stream().map(e -> Integer.toString(e.avgRespTime()))
                    .collect(Collectors.joining(" "));
        } catch (WynStatusException e) {
            return "404 " + e.status();
        } catch (WynBusyException e) {
            return "503 busy";
        } catch (IOException e) {
            return "503";
        }
    }

    @Test
    void aTestDoubleAnswersThroughEveryDefaultMethod() throws Exception {
        CannedMonitor monitor = new CannedMonitor();
        assertEquals("40 41", averages(monitor, "http://www.example.com/"));
        assertEquals("http://www.example.com/", monitor.asked.get(0).url());

        CompletableFuture<ResponseTimeResult> async = monitor.fetchAsync(ResultType.RESPONSE_TIME,
                ResultType.RESPONSE_TIME.request().location("London, UK"));
        assertEquals("London, UK", async.getNow(null).location(), "complete on return, without a thread");
        assertEquals(1, monitor.pages(ResultType.RESPONSE_TIME, ResultType.RESPONSE_TIME.request(), 5).count());

        monitor.addUrl("alice", "http://a.example/");
        monitor.removeUser("bob");
        assertEquals(ReportType.ADD_URL, monitor.asked.get(3).type());
        assertEquals("http://a.example/", monitor.asked.get(3).url());
        assertEquals("bob", monitor.asked.get(4).user());

        // Another type: the status the double chose.
        WynStatusException status = assertThrows(WynStatusException.class,
                () -> monitor.fetch(ResultType.RELIABILITY, ResultType.RELIABILITY.request()));
        assertEquals(MapResult.Status.URL_NOT_FOUND, status.status());
        assertEquals("URL_NOT_FOUND  ", status.statusCode());
        assertTrue(status.isStatusReply());
        assertThrows(IllegalArgumentException.class,
                () -> new WynStatusException(ReportType.RELIABILITY, MapResult.Status.DECODED));
    }

    @Test
    void theFailuresADoubleThrowsReachTheCallerAsAServersWould() {
        CannedMonitor monitor = new CannedMonitor();
        monitor.failure = new WynBusyException("busy", 16);
        assertEquals("503 busy", averages(monitor, "http://www.example.com/"));
        ExecutionException e = assertThrows(ExecutionException.class,
                () -> monitor.fetchAsync(ResultType.RESPONSE_TIME, ResultType.RESPONSE_TIME.request()).get());
        assertSame(monitor.failure, e.getCause());
        UncheckedIOException page = assertThrows(UncheckedIOException.class,
                () -> monitor.pages(ResultType.RESPONSE_TIME, ResultType.RESPONSE_TIME.request(), 5).count());
        assertSame(monitor.failure, page.getCause());
        assertThrows(IllegalArgumentException.class,
                () -> monitor.fetchAsync(ResultType.RELIABILITY, ResultType.RESPONSE_TIME.request()),
                "the type checked before anything is asked");
    }

    /**
     * One catch for what the library itself finds wrong; the deadline stays
     * a socket time-out; every one is an IOException.
     */
    @ParameterizedTest(name = "{0}")
    @CsvSource({
        "status reply,         true",
        "refused reply,        true",
        "length word,          true",
        "busy,                 true",
        "closed,               true",
        "deadline,             false",
    })
    void whatTheLibraryFindsWrongIsOneFamily(String what, boolean family) throws Exception {
        byte[] reply = Replies.responseTime(2);
        FakeMonitor.Answer answer;
        switch (what) {
            case "status reply": answer = FakeMonitor.reply(Replies.status("URL_NOT_FOUND  ")); break;
            case "refused reply": answer = FakeMonitor.reply(Replies.responseTime(1, 5, "AV_RESPTIME_REP")); break;
            case "length word": answer = FakeMonitor.reply(new byte[] {1, 0, 0, 0}); break;
            default: answer = FakeMonitor.stallAfter(reply, 8);
        }
        try (FakeMonitor server = new FakeMonitor(answer);
                WynClient client = WynClient.builder("127.0.0.1", server.port())
                        .deadline(Duration.ofMillis(what.equals("busy") ? 5000 : 300))
                        .maxConcurrentExchanges(1).build()) {
            Request request = ResultType.RESPONSE_TIME.request().user("alice");
            if (what.equals("closed")) client.close();
            CompletableFuture<ResponseTimeResult> holding = what.equals("busy")
                    ? client.fetchAsync(ResultType.RESPONSE_TIME, request) : null;
            IOException e = assertThrows(IOException.class, () -> client.fetch(ResultType.RESPONSE_TIME, request));
            assertEquals(family, e instanceof WynException, e.toString());
            if (!family) {
                SocketTimeoutException timeout = assertInstanceOf(SocketTimeoutException.class, e);
                assertEquals(8, timeout.bytesTransferred);
            }
            if (holding != null) holding.cancel(true);
        }
    }
}
