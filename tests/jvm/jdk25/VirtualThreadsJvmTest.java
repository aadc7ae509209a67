import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Semaphore;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;

import jdk.jfr.Recording;
import jdk.jfr.consumer.RecordedEvent;
import jdk.jfr.consumer.RecordedFrame;
import jdk.jfr.consumer.RecordingFile;

import org.junit.jupiter.api.Test;

import wyn.Report;
import wyn.ResultType;
import wyn.Wyn;
import wyn.WynClient;
import wyn.result.ResponseTimeResult;
import wyn.sample.SampleServer;

/**
 * Virtual threads through one client: 2,000 of them, each fetching a
 * report from the sample server, with no more exchanges at once than the
 * client's bound (a fair semaphore of the same size, as a front end's
 * bulkhead would be, so that none is refused as busy). Every fetch must
 * end with the report within the client's deadline, and all of them within
 * a minute. Meanwhile the
 * Flight Recorder records every pinned virtual thread, however short: a
 * virtual thread that blocks while it holds its carrier takes the carrier
 * from all the others. None may block pinned; the library's native calls
 * (the decode) never block, so they show no pinning either.
 *
 * <p>Compiled and run on JDK 25 only (tests/jvm/run.sh): the jar itself
 * stays a Java 8 jar.
 */
class VirtualThreadsJvmTest {
    private static final int THREADS = 2000;
    private static final int BOUND = 16;
    /** Fetches before the recording: over the JDK's count for customizing a method handle (127). */
    private static final int WARM_UP = 500;
    /** The client's deadline for each exchange (its default): none may end in a WynDeadlineException. */
    private static final Duration DEADLINE = Duration.ofSeconds(10);
    /** For all the fetches together: each takes about a millisecond on loopback, 16 at a time. */
    private static final Duration ALL_WITHIN = Duration.ofSeconds(60);

    @Test
    void twoThousandVirtualThreadsFetchThroughOneClientUnpinned() throws Exception {
        final Path jfr = Files.createTempFile("wyn-virtual", ".jfr");
        final ConcurrentLinkedQueue<Throwable> failures = new ConcurrentLinkedQueue<>();
        final AtomicInteger fetched = new AtomicInteger();
        try (SampleServer server = SampleServer.start(ALL_WITHIN.toMillis());
                WynClient client = WynClient.builder("127.0.0.1", server.port()).deadline(DEADLINE)
                        .maxConcurrentExchanges(BOUND).build();
                Recording recording = new Recording()) {
            final Semaphore bound = new Semaphore(BOUND, true);
            final Runnable fetch = () -> {
                try {
                    bound.acquire();
                    try {
                        final ResponseTimeResult page = client.fetch(ResultType.RESPONSE_TIME,
                                Wyn.request(Report.RESPONSE_TIME).user("alice").location("Frankfurt, DE")
                                        .url("https://shop.example.com/cart/checkout?step=2&currency=EUR")
                                        .scrollAmount(10));
                        if (page.entries().isEmpty()) throw new AssertionError("a page without entries");
                        fetched.incrementAndGet();
                    } finally {
                        bound.release();
                    }
                } catch (Throwable t) {
                    failures.add(t);
                }
            };
            // A few hundred fetches first, as a front end has served before the load comes: the
            // classes of the way are loaded and initialized, and the JDK has customized the
            // method handles that reach the native methods. Virtual threads that meet a class
            // being initialized by another thread, or a method handle being customized, wait
            // pinned, once (the JVM's doing, not the library's).
            final ExecutorService warmUp = Executors.newVirtualThreadPerTaskExecutor();
            for (int i = 0; i < WARM_UP; i++) warmUp.execute(fetch);
            warmUp.shutdown();
            assertTrue(warmUp.awaitTermination(ALL_WITHIN.toMillis(), TimeUnit.MILLISECONDS), "the warm-up");
            assertEquals(WARM_UP, fetched.getAndSet(0), "the warm-up's fetches: " + failures);

            recording.enable("jdk.VirtualThreadPinned").withThreshold(Duration.ZERO).withStackTrace();
            recording.start();
            final ExecutorService threads = Executors.newVirtualThreadPerTaskExecutor();
            final long start = System.nanoTime();
            for (int i = 0; i < THREADS; i++) threads.execute(fetch);
            threads.shutdown();
            final boolean ended = threads.awaitTermination(ALL_WITHIN.toMillis(), TimeUnit.MILLISECONDS);
            final long tookMillis = TimeUnit.NANOSECONDS.toMillis(System.nanoTime() - start);
            threads.shutdownNow();
            recording.stop();
            recording.dump(jfr);
            assertTrue(ended, "the fetches did not end within " + ALL_WITHIN + ": " + fetched + " done");
            if (!failures.isEmpty()) throw new AssertionError(failures.size() + " fetches failed", failures.peek());
            assertEquals(THREADS, fetched.get());
            System.out.println("VirtualThreadsJvmTest: " + THREADS + " fetches on virtual threads in " + tookMillis
                    + " ms, bound " + BOUND);
        }

        final List<String> pinned = new ArrayList<>();
        for (RecordedEvent e : RecordingFile.readAllEvents(jfr)) {
            if (!e.getEventType().getName().equals("jdk.VirtualThreadPinned")) continue;
            final StringBuilder where = new StringBuilder(e.getDuration().toNanos() / 1000 + " us, "
                    + (e.hasField("pinnedReason") ? e.getString("pinnedReason") : "") + ", "
                    + (e.hasField("blockingOperation") ? e.getString("blockingOperation") : "") + ":");
            if (e.getStackTrace() != null) {
                for (RecordedFrame f : e.getStackTrace().getFrames()) {
                    where.append("\n    ").append(f.getMethod().getType().getName()).append('.')
                            .append(f.getMethod().getName()).append(f.isJavaFrame() ? "" : " (native)");
                }
            }
            pinned.add(where.toString());
        }
        Files.delete(jfr);
        assertEquals(List.of(), pinned, "virtual threads that blocked while pinned");
    }
}
