package wyn.webtest;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicInteger;

import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Test;

/**
 * 16 concurrent HTTP clients on loopback, 200 requests each over all report
 * pages; every answer is checked. Throughput and latency are printed (they go
 * to bench/RESULTS.md), never asserted.
 */
@Order(4)
class LoadTest {
    static final int CLIENTS = 16;
    static final int REQUESTS = 200;

    @Test
    void sixteenClientsGetEveryPageRight() throws Exception {
        String base = WebFixture.get().base;
        // Warm up: one round over every page, so that the figures are of a running front end.
        Http warm = Clients.client();
        for (int n = 0; n < Clients.TYPES.size(); n++) warm.get(Clients.path(0, n));

        long[][] latency = new long[CLIENTS][REQUESTS];
        AtomicInteger errors = new AtomicInteger();
        List<String> firstErrors = Collections.synchronizedList(new ArrayList<>());
        CountDownLatch start = new CountDownLatch(1);
        List<Thread> threads = new ArrayList<>();
        for (int c = 0; c < CLIENTS; c++) {
            final int client = c;
            Thread t = new Thread(() -> {
                try {
                    // Each client logs in before the start: the figures are of pages, not of logins.
                    Http http = Clients.client();
                    http.get("/");
                    start.await();
                    for (int n = 0; n < REQUESTS; n++) {
                        long t0 = System.nanoTime();
                        String wrong;
                        try {
                            Http.Page r = http.get(Clients.path(client, n));
                            latency[client][n] = System.nanoTime() - t0;
                            wrong = Clients.judge(client, n, r.status, r.body);
                        } catch (java.io.IOException e) {
                            latency[client][n] = System.nanoTime() - t0;
                            wrong = e.toString();
                        }
                        if (wrong != null) {
                            errors.incrementAndGet();
                            if (firstErrors.size() < 10) firstErrors.add("client " + client + ": " + wrong);
                        }
                    }
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                } catch (Exception e) {
                    errors.incrementAndGet();
                    firstErrors.add("client " + client + ": " + e);
                }
            }, "load-client-" + c);
            threads.add(t);
            t.start();
        }
        long t0 = System.nanoTime();
        start.countDown();
        for (Thread t : threads) t.join(300_000);
        double seconds = (System.nanoTime() - t0) / 1e9;

        long[] all = Arrays.stream(latency).flatMapToLong(Arrays::stream).sorted().toArray();
        int total = CLIENTS * REQUESTS;
        System.out.printf("load: %d clients x %d requests = %d in %.2f s: %.0f requests/s;"
                + " latency ms p50 %.2f, p90 %.2f, p99 %.2f, max %.2f; errors %d%n",
                CLIENTS, REQUESTS, total, seconds, total / seconds, ms(all, 0.50), ms(all, 0.90), ms(all, 0.99),
                all[all.length - 1] / 1e6, errors.get());
        assertEquals(0, errors.get(), String.join("\n", firstErrors));
    }

    private static double ms(long[] sorted, double q) {
        return sorted[Math.min(sorted.length - 1, (int) Math.ceil(q * sorted.length) - 1)] / 1e6;
    }
}
