package example.frontend;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.Function;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

import wyn.Request;
import wyn.ResultType;
import wyn.WynBusyException;
import wyn.WynClient;
import wyn.WynClientMXBean;
import wyn.WynClosedException;
import wyn.WynDeadlineException;
import wyn.WynStatusException;
import wyn.result.ReliabilityResult;
import wyn.result.ResponseTimeResult;
import wyn.sample.SampleServer;

/**
 * The client's asynchronous fetch against the sample server and against
 * fake servers that stall: the same results, deadline, bound, exceptions
 * and figures as the blocking fetch; cancelling ends the exchange and frees
 * its place; closing ends the client's own threads.
 */
class AsyncFetchTest {
    private static final String URL = "http://www.example.com/";
    private final List<AutoCloseable> closing = new ArrayList<>();
    private Set<Thread> threadsBefore;

    @BeforeEach
    void noteThreads() {
        threadsBefore = LiveThreads.now();
    }

    @AfterEach
    void closeAndCheckThreads() throws Exception {
        for (int i = closing.size() - 1; i >= 0; i--) closing.get(i).close();
        LiveThreads.noneLeftBut(threadsBefore, 4000);
    }

    private <T extends AutoCloseable> T closed(T c) {
        closing.add(c);
        return c;
    }

    private WynClient client(int port, Function<WynClient.Builder, WynClient.Builder> settings) {
        return closed(settings.apply(WynClient.builder("127.0.0.1", port)).build());
    }

    private FakeMonitor server(FakeMonitor.Answer answer) throws IOException {
        return closed(new FakeMonitor(answer));
    }

    private static Request responseTime() {
        return ResultType.RESPONSE_TIME.request().user("alice").location("London, UK").url(URL).scrollAmount(20);
    }

    /** The future's failure, which must come within {@code seconds}. */
    private static Throwable failure(CompletableFuture<?> f, long seconds) {
        ExecutionException e = assertThrows(ExecutionException.class, () -> f.get(seconds, TimeUnit.SECONDS));
        return e.getCause();
    }

    private static long millisSince(long start) {
        return TimeUnit.NANOSECONDS.toMillis(System.nanoTime() - start);
    }

    // ------------------------------------------------------ the sample server

    @Test
    void theSampleServersAnswersAreTheBlockingFetchsResults() throws Exception {
        SampleServer sample = closed(SampleServer.start(60_000));
        WynClient client = client(sample.port(), b -> b);
        Request request = responseTime();

        CompletableFuture<ResponseTimeResult> pending = client.fetchAsync(ResultType.RESPONSE_TIME, request);
        request.user("bob");  // read when the call began
        ResponseTimeResult async = pending.get(10, TimeUnit.SECONDS);
        ResponseTimeResult blocking = client.fetch(ResultType.RESPONSE_TIME, responseTime());
        assertEquals(blocking.toString(), async.toString());
        assertFalse(async.entries().isEmpty());

        // Many at once, each on its own connection, each its own page.
        List<CompletableFuture<ReliabilityResult>> pages = new ArrayList<>();
        for (int i = 0; i < 12; i++) {
            pages.add(client.fetchAsync(ResultType.RELIABILITY, ResultType.RELIABILITY.request().user("alice")
                    .location("London, UK").url(URL).scrollAmount(5)));
        }
        CompletableFuture.allOf(pages.toArray(new CompletableFuture<?>[0])).get(20, TimeUnit.SECONDS);
        for (CompletableFuture<ReliabilityResult> p : pages) assertEquals(URL, p.get().url());

        // The server's refusal is the cause, as fetch throws it.
        Throwable status = failure(client.fetchAsync(ResultType.RESPONSE_TIME, responseTime().user("nobody")), 10);
        assertInstanceOf(WynStatusException.class, status);

        WynClientMXBean m = client.metrics();
        assertEquals(15, m.getExchangesStarted());
        assertEquals(14, m.getExchangesSucceeded());
        assertEquals(1, m.getFailedStatus());
        assertEquals(0, m.getExchangesInFlight());
    }

    @Test
    void aCallersExecutorRunsTheExchangesAndIsLeftRunning() throws Exception {
        SampleServer sample = closed(SampleServer.start(60_000));
        ExecutorService own = Executors.newSingleThreadExecutor(r -> new Thread(r, "callers-own"));
        closed(own::shutdownNow);
        WynClient client = client(sample.port(), b -> b.executor(own));
        assertEquals(own, client.executor().orElse(null));
        String thread = client.fetchAsync(ResultType.RESPONSE_TIME, responseTime())
                .thenApply(page -> Thread.currentThread().getName()).get(10, TimeUnit.SECONDS);
        assertEquals("callers-own", thread);
        client.close();
        assertFalse(own.isShutdown(), "the caller's executor is the caller's to end");
    }

    /** Where the JDK has virtual threads (21 and later), a virtual-thread executor runs each exchange. */
    @Test
    void aVirtualThreadPerExchangeWhereTheJdkHasThem() throws Exception {
        final java.lang.reflect.Method perTask;
        try {
            perTask = Executors.class.getMethod("newVirtualThreadPerTaskExecutor");
        } catch (NoSuchMethodException e) {
            org.junit.jupiter.api.Assumptions.abort("no virtual threads on " + System.getProperty("java.version"));
            return;
        }
        final java.lang.reflect.Method isVirtual = Thread.class.getMethod("isVirtual");
        SampleServer sample = closed(SampleServer.start(60_000));
        ExecutorService virtual = (ExecutorService) perTask.invoke(null);
        closed(virtual::shutdownNow);
        WynClient client = client(sample.port(), b -> b.executor(virtual).maxConcurrentExchanges(16));
        List<CompletableFuture<Boolean>> onVirtual = new ArrayList<>();
        for (int i = 0; i < 16; i++) {
            onVirtual.add(client.fetchAsync(ResultType.RESPONSE_TIME, responseTime()).thenApply(page -> {
                try {
                    return page.entries().size() > 0 && (Boolean) isVirtual.invoke(Thread.currentThread());
                } catch (ReflectiveOperationException e) {
                    throw new IllegalStateException(e);
                }
            }));
        }
        for (CompletableFuture<Boolean> f : onVirtual) assertTrue(f.get(20, TimeUnit.SECONDS));
        assertEquals(16, client.metrics().getExchangesSucceeded());
        // The JDK's scheduler of virtual threads stays, as it does for any program that used them.
        for (Thread t : LiveThreads.now()) {
            ThreadGroup g = t.getThreadGroup();
            if (g != null && (g.getName().equals("CarrierThreads") || g.getName().equals("InnocuousThreadGroup"))) {
                threadsBefore.add(t);
            }
        }
    }

    // ------------------------------------------------------- a stalled server

    @Test
    void aStalledServerFailsTheFutureAtTheDeadline() throws Exception {
        FakeMonitor server = server(FakeMonitor.stallAfter(Replies.responseTime(3), 10));
        WynClient client = client(server.port(), b -> b.deadline(Duration.ofMillis(800)));
        long start = System.nanoTime();
        Throwable cause = failure(client.fetchAsync(ResultType.RESPONSE_TIME, responseTime()), 10);
        long took = millisSince(start);
        WynDeadlineException e = assertInstanceOf(WynDeadlineException.class, cause);
        assertEquals(10, e.bytesReceived());
        assertTrue(took >= 800 && took < 3000, "ended after " + took + " ms");
        assertEquals(1, client.metrics().getFailedDeadline());
        assertEquals(0, client.metrics().getExchangesInFlight());
    }

    /** The deadline counts from the call: an executor that starts the task late leaves it less time. */
    @Test
    void timeWaitingForTheExecutorCountsAgainstTheDeadline() throws Exception {
        FakeMonitor server = server(FakeMonitor.reply(Replies.responseTime(1)));
        ConcurrentLinkedQueue<Runnable> held = new ConcurrentLinkedQueue<>();
        WynClient client = client(server.port(), b -> b.deadline(Duration.ofMillis(200)).executor(held::add));
        CompletableFuture<ResponseTimeResult> late = client.fetchAsync(ResultType.RESPONSE_TIME, responseTime());
        Thread.sleep(300);
        held.poll().run();
        assertInstanceOf(WynDeadlineException.class, failure(late, 1));
        assertEquals(0, server.connections(), "nothing was sent past the deadline");
    }

    @Test
    void beyondTheBoundTheFutureHasFailedAtOnceAndNothingIsSent() throws Exception {
        FakeMonitor server = server(FakeMonitor.stallAfter(new byte[0], 0));
        WynClient client = client(server.port(), b -> b.maxConcurrentExchanges(2).deadline(Duration.ofSeconds(30)));
        CompletableFuture<ResponseTimeResult> first = client.fetchAsync(ResultType.RESPONSE_TIME, responseTime());
        CompletableFuture<ResponseTimeResult> second = client.fetchAsync(ResultType.RESPONSE_TIME, responseTime());
        CompletableFuture<ResponseTimeResult> third = client.fetchAsync(ResultType.RESPONSE_TIME, responseTime());
        assertTrue(third.isCompletedExceptionally(), "failed before fetchAsync returned");
        WynBusyException busy = assertInstanceOf(WynBusyException.class, failure(third, 0));
        assertEquals(2, busy.limit());
        // The blocking calls share the bound.
        assertThrows(WynBusyException.class, () -> client.fetch(ResultType.RESPONSE_TIME, responseTime()));
        for (int i = 0; i < 500 && server.requests().size() < 2; i++) Thread.sleep(10);
        assertEquals(2, server.connections());
        assertEquals(2, client.metrics().getFailedBusy());
        first.cancel(true);
        second.cancel(true);
    }

    /**
     * Cancelling ends the exchange: its connection is closed at once, and
     * its place is free for the next request, which the server answers.
     * Completing the future in another way does the same.
     */
    @ParameterizedTest(name = "{0}")
    @ValueSource(strings = {"cancel", "complete", "completeExceptionally"})
    void endingTheFutureEndsTheExchangeAndFreesItsPlace(String how) throws Exception {
        AtomicInteger answered = new AtomicInteger();
        FakeMonitor server = server((s, request, out) -> {
            if (answered.getAndIncrement() == 0) s.awaitClose();  // the first gets no answer
            out.write(Replies.responseTime(2));
        });
        WynClient client = client(server.port(), b -> b.maxConcurrentExchanges(1).deadline(Duration.ofSeconds(30)));
        CompletableFuture<ResponseTimeResult> stalled = client.fetchAsync(ResultType.RESPONSE_TIME, responseTime());
        for (int i = 0; i < 500 && server.requests().isEmpty(); i++) Thread.sleep(10);
        assertEquals(1, server.requests().size());

        long start = System.nanoTime();
        switch (how) {
            case "cancel": assertTrue(stalled.cancel(true)); break;
            case "complete": stalled.complete(null); break;
            default: stalled.completeExceptionally(new java.util.concurrent.TimeoutException("the page gave up"));
        }
        // Its place is free at once: the next request is sent and answered, well before the deadline.
        assertEquals(0, client.metrics().getExchangesInFlight());
        assertEquals(2, client.fetch(ResultType.RESPONSE_TIME, responseTime()).entries().size());
        assertTrue(millisSince(start) < 5000, "took " + millisSince(start) + " ms");
        for (int i = 0; i < 500 && client.metrics().getExchangesFailed() == 0; i++) Thread.sleep(10);
        assertEquals(1, client.metrics().getExchangesFailed(), "the ended exchange counts as failed");
        assertEquals(2, server.connections());
    }

    /** A fetch ended before its executor ran it gives its place back at once, and sends nothing later. */
    @Test
    void aFetchEndedBeforeItRanSendsNothing() throws Exception {
        FakeMonitor server = server(FakeMonitor.reply(Replies.responseTime(1)));
        ConcurrentLinkedQueue<Runnable> held = new ConcurrentLinkedQueue<>();
        WynClient client = client(server.port(), b -> b.maxConcurrentExchanges(1).executor(held::add));
        CompletableFuture<ResponseTimeResult> waiting = client.fetchAsync(ResultType.RESPONSE_TIME, responseTime());
        assertTrue(waiting.cancel(false));
        assertEquals(0, client.metrics().getExchangesInFlight(), "the place is back");
        assertEquals(1, client.fetch(ResultType.RESPONSE_TIME, responseTime()).entries().size());
        held.poll().run();
        assertEquals(1, server.connections(), "the cancelled fetch sent nothing");
    }

    @Test
    void closingFailsTheFetchesUnderWayAndEndsTheClientsThreads() throws Exception {
        FakeMonitor server = server(FakeMonitor.stallAfter(new byte[0], 0));
        WynClient client = client(server.port(), b -> b.deadline(Duration.ofSeconds(30)));
        List<CompletableFuture<ResponseTimeResult>> pending = new ArrayList<>();
        for (int i = 0; i < 3; i++) pending.add(client.fetchAsync(ResultType.RESPONSE_TIME, responseTime()));
        for (int i = 0; i < 500 && server.requests().size() < 3; i++) Thread.sleep(10);
        assertTrue(LiveThreads.now().stream().anyMatch(t -> t.getName().startsWith("wyn-client-")));
        assertTrue(LiveThreads.now().stream().filter(t -> t.getName().startsWith("wyn-client-")).allMatch(Thread::isDaemon));

        long start = System.nanoTime();
        client.close();
        for (CompletableFuture<ResponseTimeResult> p : pending) {
            Throwable cause = failure(p, 5);
            assertInstanceOf(IOException.class, cause);
            assertTrue(cause.getMessage().contains("closed"), cause.getMessage());
        }
        assertTrue(millisSince(start) < 5000);
        WynClosedException after = assertInstanceOf(WynClosedException.class,
                failure(client.fetchAsync(ResultType.RESPONSE_TIME, responseTime()), 0));
        assertTrue(after.getMessage().contains("is closed"), after.getMessage());
        // The thread check after each test holds the pool's threads to closing.
    }

    /** A programming mistake is thrown where it is made, not put in the future. */
    @Test
    void aRequestOfAnotherTypeIsThrownAtOnce() throws Exception {
        FakeMonitor server = server(FakeMonitor.reply(Replies.responseTime(1)));
        WynClient client = client(server.port(), b -> b);
        assertThrows(IllegalArgumentException.class,
                () -> client.fetchAsync(ResultType.RELIABILITY, responseTime()));
        assertEquals(0, server.connections());
    }
}
