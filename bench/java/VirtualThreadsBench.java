import java.lang.reflect.Method;
import java.time.Duration;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Semaphore;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicLong;

import wyn.Report;
import wyn.ResultType;
import wyn.Wyn;
import wyn.WynClient;
import wyn.result.ResponseTimeResult;
import wyn.sample.SampleServer;

/**
 * Fetches per second through one client against the sample server (in this
 * JVM, on loopback), from virtual threads against platform threads, with
 * the same bound: the client's maxConcurrentExchanges and a fair semaphore
 * of that size in front of it, as a front end's bulkhead would be, so that
 * none is refused as busy.
 *
 * Variants, each a batch of --tasks fetches (type 6, a page of 10 entries):
 *   virtual        one virtual thread per fetch;
 *   platform       one platform thread per fetch;
 *   platform-pool  a pool of --pool platform threads (a container's
 *                  request threads) that the fetches queue for.
 * The variants take turns, round by round; each figure is the median of the
 * rounds. Needs a JDK with virtual threads (21 or later; bench/run.sh
 * --virtual-only runs it on JDK 25), found by reflection so that the
 * benchmarks still compile for Java 17.
 *
 * Options: --rounds N (default 9), --tasks T (default 2000), --bound B
 * (default 16), --pool P (default 200).
 */
public final class VirtualThreadsBench {
    private VirtualThreadsBench() {}

    public static void main(String[] args) throws Exception {
        int rounds = 9;
        int tasks = 2000;
        int bound = 16;
        int pool = 200;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--rounds": rounds = Integer.parseInt(args[++i]); break;
                case "--tasks": tasks = Integer.parseInt(args[++i]); break;
                case "--bound": bound = Integer.parseInt(args[++i]); break;
                case "--pool": pool = Integer.parseInt(args[++i]); break;
                default: throw new IllegalArgumentException("unknown option " + args[i]);
            }
        }
        final Method virtualExecutor;
        try {
            virtualExecutor = Executors.class.getMethod("newVirtualThreadPerTaskExecutor");
        } catch (NoSuchMethodException e) {
            System.out.println("no virtual threads in this JDK (" + System.getProperty("java.version") + ")");
            return;
        }
        final int poolSize = pool;
        final String[] names = {"virtual", "platform", "platform-pool"};
        final List<List<Double>> rates = new ArrayList<>();
        for (int v = 0; v < names.length; v++) rates.add(new ArrayList<>());
        final AtomicLong checksum = new AtomicLong();
        try (SampleServer server = SampleServer.start(0);
                WynClient client = WynClient.builder("127.0.0.1", server.port())
                        .deadline(Duration.ofSeconds(30)).maxConcurrentExchanges(bound).build()) {
            final Semaphore gate = new Semaphore(bound, true);
            final AtomicInteger failed = new AtomicInteger();
            final Runnable fetch = () -> {
                try {
                    gate.acquire();
                    try {
                        ResponseTimeResult page = client.fetch(ResultType.RESPONSE_TIME,
                                Wyn.request(Report.RESPONSE_TIME).user("alice").location("Frankfurt, DE")
                                        .url("https://shop.example.com/cart/checkout?step=2&currency=EUR")
                                        .scrollAmount(10));
                        checksum.addAndGet(page.entries().size());
                    } finally {
                        gate.release();
                    }
                } catch (Exception e) {
                    failed.incrementAndGet();
                }
            };
            System.out.println("JVM: " + System.getProperty("java.vm.name") + " " + System.getProperty("java.version")
                    + ", " + Runtime.getRuntime().availableProcessors() + " CPUs; " + tasks + " fetches a batch, bound "
                    + bound + ", pool " + pool + ", " + rounds + " rounds (+1 warm-up)");
            for (int round = 0; round <= rounds; round++) {
                for (int v = 0; v < names.length; v++) {
                    ExecutorService threads = v == 0 ? (ExecutorService) virtualExecutor.invoke(null)
                            : v == 1 ? Executors.newCachedThreadPool() : Executors.newFixedThreadPool(poolSize);
                    long start = System.nanoTime();
                    if (v == 1) {
                        // One new platform thread per fetch: the cached pool's threads are not reused
                        // within a batch, all being busy or waiting at the gate.
                        List<Thread> started = new ArrayList<>();
                        for (int i = 0; i < tasks; i++) {
                            Thread t = new Thread(fetch);
                            t.start();
                            started.add(t);
                        }
                        for (Thread t : started) t.join();
                    } else {
                        for (int i = 0; i < tasks; i++) threads.execute(fetch);
                    }
                    threads.shutdown();
                    if (!threads.awaitTermination(5, TimeUnit.MINUTES)) throw new IllegalStateException("stuck");
                    double seconds = (System.nanoTime() - start) / 1e9;
                    if (round > 0) rates.get(v).add(tasks / seconds);
                }
            }
            if (failed.get() != 0) System.out.println("FAILED fetches: " + failed.get());
        }
        System.out.println();
        System.out.println(String.format(Locale.ROOT, "%-18s %12s %12s %12s", "threads", "fetches/s", "min", "max"));
        for (int v = 0; v < names.length; v++) {
            List<Double> r = rates.get(v);
            Collections.sort(r);
            System.out.println(String.format(Locale.ROOT, "%-18s %12.0f %12.0f %12.0f",
                    names[v] + (v == 2 ? " " + poolSize : ""), r.get(r.size() / 2), r.get(0), r.get(r.size() - 1)));
        }
        System.out.println("checksum " + checksum.get());
    }
}
