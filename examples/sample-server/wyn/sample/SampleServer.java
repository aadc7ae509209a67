package wyn.sample;

import java.io.DataInputStream;
import java.io.EOFException;
import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.net.SocketTimeoutException;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.Semaphore;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.Consumer;

/**
 * A sample monitoring server: it listens on 127.0.0.1, reads each request
 * (framed by its length word), and answers it from {@link SampleMonitor}.
 *
 * <p>The demo runs it inside its own process on a port the system picks;
 * {@code scripts/sample-server.sh --port N} runs it alone (see
 * {@link #main(String[])}) for developing a front end against it.
 *
 * <p>Each connection is served by a thread of its own, up to
 * {@link #MAX_CONNECTIONS} at once; further clients wait until one closes.
 * The server stops when it is closed or, when it has an idle timeout, by
 * itself once it has had no request for that long; either way its threads
 * end and its sockets are closed.
 */
public final class SampleServer implements AutoCloseable {
    /** The server's own return code for adding a URL that is monitored already. */
    public static final int RC_ALREADY_MONITORED = SampleMonitor.RC_ALREADY_MONITORED;
    /** Connections served at once. */
    static final int MAX_CONNECTIONS = 16;
    private static final int POLL_MILLIS = 200;

    private final SampleMonitor monitor = new SampleMonitor();
    private final ServerSocket listener;
    private final long idleTimeoutNanos;
    private final Consumer<String> requestLog;
    private final Thread acceptor;
    private final Semaphore slots = new Semaphore(MAX_CONNECTIONS);
    private final Set<Socket> clients = ConcurrentHashMap.newKeySet();
    private final Set<Thread> connectionThreads = ConcurrentHashMap.newKeySet();
    private final AtomicInteger connectionsSoFar = new AtomicInteger();
    private final AtomicInteger requests = new AtomicInteger();
    private volatile boolean closing;
    private volatile long lastActivity = System.nanoTime();

    private SampleServer(int port, long idleTimeoutMillis, Consumer<String> requestLog)
            throws IOException {
        listener = new ServerSocket(port, 50, InetAddress.getByName("127.0.0.1"));
        listener.setSoTimeout(POLL_MILLIS);
        idleTimeoutNanos = TimeUnit.MILLISECONDS.toNanos(idleTimeoutMillis);
        this.requestLog = requestLog;
        acceptor = new Thread(this::serve, "wyn-sample-server");
        acceptor.setDaemon(true);  // never keeps the JVM alive, even if close() is skipped
    }

    /**
     * Starts a server on a port the system picks that stops by itself after
     * {@code idleTimeoutMillis} without a request.
     */
    public static SampleServer start(long idleTimeoutMillis) throws IOException {
        return start(0, idleTimeoutMillis, null);
    }

    /**
     * Starts a server.
     *
     * @param port the port on 127.0.0.1; 0 lets the system pick one
     * @param idleTimeoutMillis stop after this long without a request; 0 never
     * @param requestLog receives one line per request answered, or null
     */
    public static SampleServer start(int port, long idleTimeoutMillis, Consumer<String> requestLog)
            throws IOException {
        SampleServer server = new SampleServer(port, idleTimeoutMillis, requestLog);
        server.acceptor.start();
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
        return requests.get();
    }

    public boolean isRunning() {
        if (acceptor.isAlive()) return true;
        for (Thread t : connectionThreads) {
            if (t.isAlive()) return true;
        }
        return false;
    }

    private boolean idle() {
        return idleTimeoutNanos > 0 && System.nanoTime() - lastActivity > idleTimeoutNanos;
    }

    private void serve() {
        try {
            while (!closing && !idle()) {
                if (!slots.tryAcquire(POLL_MILLIS, TimeUnit.MILLISECONDS)) continue;
                Socket s;
                try {
                    s = listener.accept();
                } catch (SocketTimeoutException e) {
                    slots.release();
                    continue;
                } catch (IOException e) {
                    slots.release();
                    throw e;
                }
                Thread t = new Thread(() -> serveClient(s),
                        "wyn-sample-connection-" + connectionsSoFar.incrementAndGet());
                t.setDaemon(true);
                clients.add(s);
                connectionThreads.add(t);
                t.start();
            }
        } catch (IOException e) {
            if (!closing) System.err.println("sample server: " + e.getMessage());
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } finally {
            closeQuietly(listener);
            for (Socket s : clients) closeQuietly(s);
            for (Thread t : connectionThreads) joinQuietly(t);
        }
    }

    private void serveClient(Socket s) {
        try {
            serveConnection(s);
        } catch (IOException e) {
            // the client went away or sent a broken request: only its connection ends
        } finally {
            closeQuietly(s);
            clients.remove(s);
            connectionThreads.remove(Thread.currentThread());
            slots.release();
        }
    }

    private void serveConnection(Socket s) throws IOException {
        s.setSoTimeout(POLL_MILLIS);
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
            if (msgLen != ReceivedRequest.SHORT && msgLen != ReceivedRequest.REPORT
                    && msgLen != ReceivedRequest.MANAGEMENT) {
                System.err.println("sample server: no request is " + msgLen + " bytes long; closing");
                return;
            }
            byte[] msg = new byte[msgLen];
            System.arraycopy(word, 0, msg, 0, 4);
            readFully(in, msg, 4, msgLen - 4, false);
            ReceivedRequest request = ReceivedRequest.parse(msg);
            byte[] reply = monitor.answer(request);
            if (reply == null) {
                System.err.println("sample server: unknown report \"" + request.reportName + "\"; closing");
                return;
            }
            out.write(reply);
            out.flush();
            requests.incrementAndGet();
            lastActivity = System.nanoTime();
            if (requestLog != null) requestLog.accept(describe(request, reply));
        }
    }

    /** One line of the request log: what was asked and what went back. */
    static String describe(ReceivedRequest r, byte[] reply) {
        StringBuilder line = new StringBuilder(String.format("%-15s", r.reportName));
        if (!r.user.isEmpty()) line.append(" user=\"").append(r.user).append('"');
        if (!r.location.isEmpty()) line.append(" location=\"").append(r.location).append('"');
        if (!r.url.isEmpty()) line.append(" url=\"").append(r.url).append('"');
        if (r.continueIdx != 0) line.append(" continueIdx=").append(r.continueIdx);
        line.append(" -> ");
        if (reply.length == 28) {
            line.append("status ").append(Record.textAt(reply, 4, 16).trim());
        } else {
            line.append(reply.length).append(" bytes");
        }
        return line.toString();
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

    /** Stops the server and waits for its threads to end. */
    @Override
    public void close() {
        closing = true;
        closeQuietly(listener);
        for (Socket s : clients) closeQuietly(s);
        joinQuietly(acceptor);
        List<Thread> left = new ArrayList<>(connectionThreads);
        for (Thread t : left) joinQuietly(t);
    }

    private static void joinQuietly(Thread t) {
        try {
            t.join(TimeUnit.SECONDS.toMillis(5));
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

    private static int usage(PrintStream out, int status) {
        out.println("usage: scripts/sample-server.sh [--port N] [--quiet]");
        out.println("  --port N   listen on 127.0.0.1:N (default 0: a port the system picks)");
        out.println("  --quiet    print no line per request");
        return status;
    }

    /**
     * Runs the sample server alone until the process is interrupted
     * (Ctrl-C) or terminated: {@code [--port N] [--quiet]}. It prints the
     * address it listens on, then one line per request answered.
     */
    public static void main(String[] args) {
        int status = runAlone(args);
        // Stopped by the shutdown hook: the JVM is exiting with the signal's status already.
        if (status >= 0) System.exit(status);
    }

    static int runAlone(String[] args) {
        int port = 0;
        boolean quiet = false;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--port":
                    if (++i == args.length) return usage(System.err, 2);
                    try {
                        port = Integer.parseInt(args[i]);
                    } catch (NumberFormatException e) {
                        port = -1;
                    }
                    if (port < 0 || port > 65535) {
                        System.err.println("sample server: --port takes 0 to 65535, not " + args[i]);
                        return 2;
                    }
                    break;
                case "--quiet": quiet = true; break;
                case "-h":
                case "--help": return usage(System.out, 0);
                default:
                    System.err.println("sample server: unknown argument " + args[i]);
                    return usage(System.err, 2);
            }
        }
        PrintStream out = System.out;
        SampleServer server;
        try {
            server = start(port, 0, quiet ? null : line -> {
                synchronized (out) {
                    out.println(line);
                }
            });
        } catch (IOException e) {
            System.err.println("sample server: cannot listen on 127.0.0.1:" + port + ": " + e.getMessage());
            return 1;
        }
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            server.close();
            int n = server.requests();
            out.println("Sample monitoring server stopped after " + n + (n == 1 ? " request" : " requests"));
            out.flush();
        }, "wyn-sample-server-stop"));
        out.println("Sample monitoring server listening on 127.0.0.1:" + server.port()
                + " (Ctrl-C stops it)");
        out.flush();
        try {
            server.acceptor.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        // Closed by the shutdown hook, or else the listener failed (the reason
        // went to standard error).
        return server.closing ? -1 : 1;
    }
}
