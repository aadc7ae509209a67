package wyn.demo;

import java.io.DataInputStream;
import java.io.EOFException;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.net.SocketTimeoutException;
import java.util.concurrent.TimeUnit;

/**
 * A sample monitoring server inside the demo's own process: it listens on
 * 127.0.0.1 at a port the system picks, reads each request (framed by its
 * length word), and answers it from {@link SampleMonitor}.
 *
 * <p>One thread serves one connection at a time. The server stops when it
 * is closed, or by itself once it has had no request for the idle timeout;
 * either way its thread ends and its sockets are closed.
 */
public final class SampleServer implements AutoCloseable {
    private static final int ACCEPT_POLL_MILLIS = 200;

    private final SampleMonitor monitor = new SampleMonitor();
    private final ServerSocket listener;
    private final long idleTimeoutNanos;
    private final Thread thread;
    private volatile boolean closing;
    private volatile Socket client;
    private volatile long lastActivity = System.nanoTime();
    private volatile int requests;

    private SampleServer(long idleTimeoutMillis) throws IOException {
        listener = new ServerSocket(0, 4, InetAddress.getByName("127.0.0.1"));
        listener.setSoTimeout(ACCEPT_POLL_MILLIS);
        idleTimeoutNanos = TimeUnit.MILLISECONDS.toNanos(idleTimeoutMillis);
        thread = new Thread(this::serve, "wyn-sample-server");
        thread.setDaemon(true);  // never keeps the JVM alive, even if close() is skipped
    }

    /** Starts a server that stops by itself after {@code idleTimeoutMillis} without a request. */
    public static SampleServer start(long idleTimeoutMillis) throws IOException {
        SampleServer server = new SampleServer(idleTimeoutMillis);
        server.thread.start();
        return server;
    }

    public int port() {
        return listener.getLocalPort();
    }

    public InetAddress address() {
        return listener.getInetAddress();
    }

    /** Requests answered so far. */
    public int requests() {
        return requests;
    }

    public boolean isRunning() {
        return thread.isAlive();
    }

    private boolean idle() {
        return System.nanoTime() - lastActivity > idleTimeoutNanos;
    }

    private void serve() {
        try {
            while (!closing && !idle()) {
                Socket s;
                try {
                    s = listener.accept();
                } catch (SocketTimeoutException e) {
                    continue;
                }
                client = s;
                try {
                    serveConnection(s);
                } finally {
                    client = null;
                    closeQuietly(s);
                }
            }
        } catch (IOException e) {
            if (!closing) System.err.println("sample server: " + e.getMessage());
        } finally {
            closeQuietly(listener);
        }
    }

    private void serveConnection(Socket s) throws IOException {
        s.setSoTimeout(ACCEPT_POLL_MILLIS);
        s.setTcpNoDelay(true);
        DataInputStream in = new DataInputStream(s.getInputStream());
        OutputStream out = s.getOutputStream();
        byte[] word = new byte[4];
        while (!closing) {
            try {
                if (!readFully(in, word, 0, 4, true)) return;  // the client hung up
            } catch (SocketTimeoutException e) {
                if (idle()) return;
                continue;
            }
            lastActivity = System.nanoTime();
            int msgLen = Record.i32At(word, 0);
            if (msgLen != Request.SHORT && msgLen != Request.REPORT && msgLen != Request.MANAGEMENT) {
                System.err.println("sample server: no request is " + msgLen + " bytes long; closing");
                return;
            }
            byte[] msg = new byte[msgLen];
            System.arraycopy(word, 0, msg, 0, 4);
            readFully(in, msg, 4, msgLen - 4, false);
            Request request = Request.parse(msg);
            byte[] reply = monitor.answer(request);
            if (reply == null) {
                System.err.println("sample server: unknown report \"" + request.reportName + "\"; closing");
                return;
            }
            out.write(reply);
            out.flush();
            requests++;
            lastActivity = System.nanoTime();
        }
    }

    /**
     * Reads exactly {@code n} bytes. A timeout before the first byte of a
     * request propagates (the caller waits on); once a request has begun, the
     * rest must follow within the idle timeout. False on a clean end of
     * stream before the first byte, when {@code atStart}.
     */
    private boolean readFully(DataInputStream in, byte[] b, int off, int n, boolean atStart)
            throws IOException {
        int done = 0;
        while (done < n) {
            int r;
            try {
                r = in.read(b, off + done, n - done);
            } catch (SocketTimeoutException e) {
                if (done == 0 && atStart) throw e;
                if (closing || idle()) throw new EOFException("request cut short");
                continue;
            }
            if (r < 0) {
                if (done == 0 && atStart) return false;
                throw new EOFException("request cut short");
            }
            done += r;
        }
        return true;
    }

    /** Stops the server and waits for its thread to end. */
    @Override
    public void close() {
        closing = true;
        closeQuietly(listener);
        Socket s = client;
        if (s != null) closeQuietly(s);
        try {
            thread.join(TimeUnit.SECONDS.toMillis(5));
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    private static void closeQuietly(AutoCloseable c) {
        try {
            c.close();
        } catch (Exception ignored) {
            // closing anyway
        }
    }
}
