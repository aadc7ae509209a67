package example.frontend;

import java.io.DataInputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.net.SocketException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * A monitoring server that misbehaves as told, for the client's tests: it
 * listens on 127.0.0.1 at a port the system picks, reads each connection's
 * request (framed by its length word) and answers it as its {@link Answer}
 * says: at once, a byte at a time (and perhaps then no more), not at all,
 * cut short, or with a length
 * word that lies. Its threads are named "fake-monitor" and end when it is
 * closed.
 */
final class FakeMonitor implements AutoCloseable {
    /** How the server answers one request on its connection. */
    interface Answer {
        void answer(FakeMonitor server, byte[] request, OutputStream out)
                throws IOException, InterruptedException;
    }

    private final ServerSocket listener;
    private final Answer answer;
    private final Thread acceptor;
    private final Set<Socket> sockets = ConcurrentHashMap.newKeySet();
    private final Set<Thread> threads = ConcurrentHashMap.newKeySet();
    private final List<byte[]> requests = Collections.synchronizedList(new ArrayList<>());
    private final AtomicInteger connections = new AtomicInteger();
    /** Released when the server closes: answers that wait for it end then. */
    private final CountDownLatch closing = new CountDownLatch(1);

    FakeMonitor(Answer answer) throws IOException {
        this.answer = answer;
        listener = new ServerSocket(0, 50, InetAddress.getLoopbackAddress());
        acceptor = new Thread(this::accept, "fake-monitor");
        acceptor.setDaemon(true);
        acceptor.start();
    }

    int port() {
        return listener.getLocalPort();
    }

    /** Connections accepted so far. */
    int connections() {
        return connections.get();
    }

    /** The requests read so far, in order. */
    List<byte[]> requests() {
        synchronized (requests) {
            return new ArrayList<>(requests);
        }
    }

    private void accept() {
        try {
            while (true) {
                Socket s = listener.accept();
                connections.incrementAndGet();
                sockets.add(s);
                Thread t = new Thread(() -> serve(s), "fake-monitor-" + connections.get());
                t.setDaemon(true);
                threads.add(t);
                t.start();
            }
        } catch (IOException e) {
            // closed
        }
    }

    private void serve(Socket s) {
        try (Socket socket = s) {
            DataInputStream in = new DataInputStream(socket.getInputStream());
            byte[] word = new byte[4];
            in.readFully(word);
            int length = (word[0] & 0xFF) | (word[1] & 0xFF) << 8 | (word[2] & 0xFF) << 16 | (word[3] & 0xFF) << 24;
            byte[] request = Arrays.copyOf(word, length);
            in.readFully(request, 4, length - 4);
            requests.add(request);
            try {
                answer.answer(this, request, socket.getOutputStream());
            } catch (Reset e) {
                // No linger: the close sends a reset, and the client's read fails with it.
                socket.setSoLinger(true, 0);
                return;
            }
            socket.getOutputStream().flush();
            // Keep the connection until the client has read what it wants and closes it.
            while (in.read() >= 0) {
                // nothing more is asked on a connection
            }
        } catch (IOException | InterruptedException e) {
            // the client went away, or the server is closing
        } finally {
            sockets.remove(s);
        }
    }

    /** Waits until the server closes; for answers that never come. */
    void awaitClose() throws InterruptedException {
        closing.await();
    }

    @Override
    public void close() throws InterruptedException {
        closing.countDown();
        try {
            listener.close();
        } catch (IOException e) {
            // closing anyway
        }
        for (Socket s : sockets) {
            try {
                s.close();
            } catch (IOException e) {
                // closing anyway
            }
        }
        acceptor.join(5000);
        for (Thread t : threads) {
            t.interrupt();
            t.join(5000);
        }
    }

    // ------------------------------------------------------------- answers

    /** The reply, all at once. */
    static Answer reply(byte[] reply) {
        return (server, request, out) -> out.write(reply);
    }

    /** The reply one byte at a time, a byte every {@code everyMillis}. */
    static Answer trickle(byte[] reply, long everyMillis) {
        return (server, request, out) -> {
            for (byte b : reply) {
                out.write(b);
                out.flush();
                Thread.sleep(everyMillis);
            }
        };
    }

    /**
     * The reply a byte every {@code everyMillis} for {@code forMillis}, then
     * nothing more until the server closes.
     */
    static Answer trickleThenStall(byte[] reply, long everyMillis, long forMillis) {
        return (server, request, out) -> {
            final long end = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(forMillis);
            for (int i = 0; i < reply.length && System.nanoTime() < end; i++) {
                out.write(reply[i]);
                out.flush();
                Thread.sleep(everyMillis);
            }
            server.awaitClose();
        };
    }

    /** The first {@code n} bytes of the reply, then nothing until the server closes. */
    static Answer stallAfter(byte[] reply, int n) {
        return (server, request, out) -> {
            out.write(reply, 0, n);
            out.flush();
            server.awaitClose();
        };
    }

    /** The first {@code n} bytes of the reply, then the connection closes. */
    static Answer closeAfter(byte[] reply, int n) {
        return (server, request, out) -> {
            out.write(reply, 0, n);
            out.flush();
            throw new SocketException("closing after " + n + " bytes");
        };
    }

    /** Thrown by an answer to end its connection with a reset. */
    private static final class Reset extends IOException {
        private static final long serialVersionUID = 1L;
    }

    /** The first {@code n} bytes of the reply, then a reset of the connection. */
    static Answer resetAfter(byte[] reply, int n) {
        return (server, request, out) -> {
            out.write(reply, 0, n);
            out.flush();
            throw new Reset();
        };
    }

    /** Waits for {@code go}, then replies. */
    static Answer after(CountDownLatch go, byte[] reply) {
        return (server, request, out) -> {
            go.await(30, TimeUnit.SECONDS);
            out.write(reply);
        };
    }
}
