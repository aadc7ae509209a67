import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.CyclicBarrier;

/**
 * Eight threads call buildWYNRequest and mapData at once with tracing on.
 * Prints "calls=N" and "mismatches=N", then the first mismatches.
 */
public final class ConcurrencyMain {
    private ConcurrencyMain() {}

    public static void main(String[] args) throws Exception {
        final List<String> mismatches = Collections.synchronizedList(new ArrayList<>());
        final String opened = ConcurrencyPlan.opener().run();
        if (opened != null) mismatches.add("main: " + opened);
        final int[] calls = new int[ConcurrencyPlan.THREADS];
        final CyclicBarrier start = new CyclicBarrier(ConcurrencyPlan.THREADS);
        List<Thread> threads = new ArrayList<>();
        for (int t = 0; t < ConcurrencyPlan.THREADS; t++) {
            final int thread = t;
            final List<ConcurrencyPlan.Op> ops = ConcurrencyPlan.ops(thread);
            Thread th = new Thread(() -> {
                try {
                    start.await();
                } catch (Exception e) {
                    throw new IllegalStateException(e);
                }
                for (ConcurrencyPlan.Op op : ops) {
                    String problem;
                    try {
                        problem = op.run();
                    } catch (Throwable e) {
                        problem = op.name + ": " + e;
                    }
                    if (problem != null) mismatches.add("thread " + thread + ": " + problem);
                    calls[thread]++;
                }
            }, "caller-" + t);
            threads.add(th);
            th.start();
        }
        int total = 0;
        for (int t = 0; t < threads.size(); t++) {
            threads.get(t).join();
            total += calls[t];
        }
        System.out.println("calls=" + total);
        System.out.println("mismatches=" + mismatches.size());
        synchronized (mismatches) {
            for (String m : mismatches.subList(0, Math.min(20, mismatches.size()))) System.out.println(m);
        }
    }
}
