package wyn.webtest;

import java.io.IOException;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;

/**
 * A monitoring server that has stalled: it accepts every connection (the
 * backlog and the accepting thread see to that) and never sends a byte.
 * Closing it closes every connection it holds.
 */
final class StalledServer implements AutoCloseable {
    private final ServerSocket socket;
    private final List<Socket> held = new CopyOnWriteArrayList<>();
    private final Thread acceptor;

    StalledServer() throws IOException {
        socket = new ServerSocket(0, 512, InetAddress.getByName("127.0.0.1"));
        acceptor = new Thread(() -> {
            try {
                while (true) held.add(socket.accept());
            } catch (IOException e) {
                // closed
            }
        }, "stalled-server");
        acceptor.setDaemon(true);
        acceptor.start();
    }

    int port() {
        return socket.getLocalPort();
    }

    /** The connections accepted so far. */
    int accepted() {
        return held.size();
    }

    @Override
    public void close() {
        try {
            socket.close();
        } catch (IOException e) {
            // closing anyway
        }
        for (Socket s : held) {
            try {
                s.close();
            } catch (IOException e) {
                // closing anyway
            }
        }
    }
}
