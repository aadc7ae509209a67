package wyn.demo;

import java.io.DataInputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.Socket;

/**
 * The front end's side of the connection: sends a request built by the
 * library and receives one reply, framed by the reply's length word as the
 * library reads it.
 */
final class ReportClient implements AutoCloseable {
    /** No reply of the sample server comes near this; a larger length word is a broken stream. */
    static final int MAX_REPLY = 1 << 20;
    private static final int CONNECT_TIMEOUT_MILLIS = 5000;
    private static final int READ_TIMEOUT_MILLIS = 10000;

    private final Library library;
    private final Socket socket;
    private final DataInputStream in;
    private final OutputStream out;

    ReportClient(Library library, InetAddress address, int port) throws IOException {
        this.library = library;
        socket = new Socket();
        try {
            socket.connect(new InetSocketAddress(address, port), CONNECT_TIMEOUT_MILLIS);
            socket.setSoTimeout(READ_TIMEOUT_MILLIS);
            socket.setTcpNoDelay(true);
            in = new DataInputStream(socket.getInputStream());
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
        byte[] word = new byte[4];
        in.readFully(word);
        int length = library.bufLength(word);
        if (length < 4 || length > MAX_REPLY) {
            throw new IOException("reply length word " + length + " is out of range");
        }
        byte[] reply = new byte[length];
        System.arraycopy(word, 0, reply, 0, 4);
        in.readFully(reply, 4, length - 4);
        return reply;
    }

    @Override
    public void close() throws IOException {
        socket.close();
    }
}
