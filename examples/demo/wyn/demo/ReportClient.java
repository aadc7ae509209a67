package wyn.demo;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.Socket;

import wyn.Wyn;

/**
 * The front end's side of the connection: sends a request built by the
 * library and receives one reply, framed by its length word.
 */
final class ReportClient implements AutoCloseable {
    /** No reply of the sample server comes near this; a larger length word is a broken stream. */
    static final int MAX_REPLY = 1 << 20;
    private static final int CONNECT_TIMEOUT_MILLIS = 5000;
    private static final int READ_TIMEOUT_MILLIS = 10000;

    private final Socket socket;
    private final InputStream in;
    private final OutputStream out;

    ReportClient(InetAddress address, int port) throws IOException {
        socket = new Socket();
        try {
            socket.connect(new InetSocketAddress(address, port), CONNECT_TIMEOUT_MILLIS);
            socket.setSoTimeout(READ_TIMEOUT_MILLIS);
            socket.setTcpNoDelay(true);
            in = socket.getInputStream();
            out = socket.getOutputStream();
        } catch (IOException e) {
            socket.close();
            throw e;
        }
    }

    /** Sends one request and returns the whole reply. */
    byte[] exchange(byte[] request) throws IOException {
        out.write(request);
        out.flush();
        return Wyn.readReply(in, MAX_REPLY);
    }

    @Override
    public void close() throws IOException {
        socket.close();
    }
}
