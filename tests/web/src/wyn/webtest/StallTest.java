package wyn.webtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;

import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Test;

/**
 * A monitoring server that stalls for the whole deadline (15 s) while 200
 * report requests ask it at once: the front end waits on as many exchanges
 * as it allows (16, well below the container's 200 threads) and answers the
 * others at once with 503 and Retry-After, so the pages that do not ask the
 * server stay fast. The index's latency meanwhile is printed (it goes to
 * bench/RESULTS.md); the test fails only far beyond the 100 ms aimed at.
 * And a server that answers every request slowly, always with a further
 * page: "all pages" keeps one deadline for the whole page, and asks for
 * nothing more once its client has gone.
 */
@Order(6)
class StallTest {
    static final int REPORT_REQUESTS = 200;
    static final int INDEX_REQUESTS = 200;

    /**
     * Each exchange takes 0.3 s of its 1 s deadline; the page's deadline is
     * 2.5 s, so it starts a further exchange only while one can still end in
     * time: about five pages, then the page says why it stopped and links
     * the next page.
     */
    @Test
    void allPagesKeepOneDeadlineForTheWholePage() throws Exception {
        WebFixture fixture = WebFixture.get();
        Http http = fixture.http("sysadmin");
        String app = WebFixture.SHORT_PAGES;
        assertEquals(200, http.get(app + "/").status);
        int before = fixture.fault.slowRequests();
        long t0 = System.nanoTime();
        Http.Page page = http.get(app + "/report?type=6&all=1&user=" + FaultServer.SLOW_PAGES);
        long millis = (System.nanoTime() - t0) / 1_000_000;
        int asked = fixture.fault.slowRequests() - before;
        assertEquals(200, page.status, page.toString());
        assertTrue(page.body.contains("(the report goes on: the page&#39;s time of 2.5 s is up; <a id=\"next\""),
                page.toString());
        // pages while 1 s fits into what is left of 2.5 s; the forms' two lists do not fit any more
        int most = (WebFixture.PAGE_DEADLINE_MILLIS - 1000) / FaultServer.SLOW_MILLIS + 1;
        assertTrue(asked >= 2 && asked <= most, asked + " exchanges");
        assertTrue(page.body.contains("<p id=\"result\">" + asked + " entries in all " + asked + " pages."),
                page.toString());
        assertTrue(millis < WebFixture.PAGE_DEADLINE_MILLIS + 2000, "the page took " + millis + " ms");
    }

    /**
     * The same server, a page deadline of a minute, and a client that gives
     * up after a second: the front end notices at the next page it would ask
     * for, and asks for no more.
     */
    @Test
    void allPagesStopsWhenItsClientHasGone() throws Exception {
        WebFixture fixture = WebFixture.get();
        Http http = fixture.http("sysadmin");
        String app = WebFixture.LONG_PAGES;
        assertEquals(200, http.get(app + "/").status);
        int before = fixture.fault.slowRequests();
        http.getAndLeave(app + "/report?type=6&all=1&user=" + FaultServer.SLOW_PAGES, java.time.Duration.ofSeconds(1));
        int atTimeout = fixture.fault.slowRequests() - before;
        Thread.sleep(10 * FaultServer.SLOW_MILLIS);
        int after = fixture.fault.slowRequests() - before;
        // The first byte after the client went may still be taken by the connection: one more page, then
        // the next byte is refused.
        assertTrue(after - atTimeout <= 3, atTimeout + " exchanges when the client went, " + after + " 3 s later");
    }

    @Test
    void pagesThatDoNotAskTheServerStayFastWhileItStalls() throws Exception {
        WebFixture fixture = WebFixture.get();
        Http http = fixture.http();
        String stalled = WebFixture.STALLED;
        assertEquals(200, http.get(stalled + "/").status);  // logged in before the stall
        int acceptedBefore = fixture.stalled.accepted();

        ExecutorService pool = Executors.newFixedThreadPool(REPORT_REQUESTS);
        List<Future<long[]>> reports = new ArrayList<>();
        long[] index = new long[INDEX_REQUESTS];
        try {
            for (int i = 0; i < REPORT_REQUESTS; i++) {
                reports.add(pool.submit(() -> {
                    long t0 = System.nanoTime();
                    Http.Page page = http.get(stalled + "/report?type=9");
                    boolean retry = page.status == 503 && "2".equals(page.retryAfter);
                    return new long[] {page.status, (System.nanoTime() - t0) / 1_000_000, retry ? 1 : 0};
                }));
            }
            // The stall is on once the front end waits on its bound of exchanges.
            long until = System.nanoTime() + 10_000_000_000L;
            while (fixture.stalled.accepted() - acceptedBefore < 16 && System.nanoTime() < until) Thread.sleep(10);
            assertEquals(16, fixture.stalled.accepted() - acceptedBefore, "exchanges under way with the stalled server");

            for (int i = 0; i < INDEX_REQUESTS; i++) {
                long t0 = System.nanoTime();
                Http.Page page = http.get(stalled + "/");
                index[i] = System.nanoTime() - t0;
                assertEquals(200, page.status, page.toString());
                assertEquals("index", page.kind());
            }
            int held = 0;
            int refused = 0;
            long longest = 0;
            for (Future<long[]> f : reports) {
                long[] r = f.get(60, TimeUnit.SECONDS);
                if (r[0] == 504) {
                    held++;
                    longest = Math.max(longest, r[1]);
                } else if (r[0] == 503 && r[2] == 1) {
                    refused++;
                } else {
                    throw new AssertionError("a report during the stall answered HTTP " + r[0]);
                }
            }
            Arrays.sort(index);
            double p50 = index[INDEX_REQUESTS / 2 - 1] / 1e6;
            double p99 = index[(int) Math.ceil(0.99 * INDEX_REQUESTS) - 1] / 1e6;
            System.out.printf("stall: %d report requests during a %d s stall: %d waited for the deadline"
                    + " (longest %d ms), %d answered 503 with Retry-After at once; index during the stall:"
                    + " %d requests, latency ms p50 %.2f, p99 %.2f, max %.2f%n", REPORT_REQUESTS,
                    WebFixture.STALL_DEADLINE_MILLIS / 1000, held, longest, refused, INDEX_REQUESTS, p50, p99,
                    index[INDEX_REQUESTS - 1] / 1e6);
            assertEquals(REPORT_REQUESTS, held + refused);
            assertEquals(16, held, "the front end waits on more exchanges than its bound");
            assertTrue(longest < WebFixture.STALL_DEADLINE_MILLIS * 3 / 2, "the deadline was not kept: " + longest);
            // The aim is 100 ms; only far beyond it is the test's failure rather than the machine's load.
            assertTrue(p99 < 1000, "index p99 " + p99 + " ms during the stall");
        } finally {
            pool.shutdownNow();
        }
    }
}
