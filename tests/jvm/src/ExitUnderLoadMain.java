import java.util.concurrent.CountDownLatch;

import wyntest.TestReply;

/**
 * Six threads decode 8 MiB type 2 replies with tracing on (each reply is a
 * dump of half a million lines) while the main thread calls System.exit
 * after 300 ms. The VM does not stop threads that are inside native code:
 * they go on writing trace lines while the library is told that the process
 * detaches it.
 */
public final class ExitUnderLoadMain {
    static final int THREADS = 6;
    static final int REPLY_SIZE = 8 << 20;

    private ExitUnderLoadMain() {}

    public static void main(String[] args) throws Exception {
        WYNservlet.buildWYNRequest(1, 0, 0, 0, "", "", "", true);
        final byte[] reply = new TestReply(REPLY_SIZE).bytes();
        final CountDownLatch started = new CountDownLatch(THREADS);
        for (int t = 0; t < THREADS; t++) {
            Thread thread = new Thread(() -> {
                started.countDown();
                while (true) {
                    if (WYNreport.mapData(reply, null, 2) != 0) throw new AssertionError("type 2 reply refused");
                }
            }, "decoder-" + t);
            thread.setDaemon(true);
            thread.start();
        }
        started.await();
        Thread.sleep(300);
        System.out.println("exiting");
        System.exit(0);
    }
}
