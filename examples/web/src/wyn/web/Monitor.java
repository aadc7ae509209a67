package wyn.web;

import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.ConnectException;
import java.net.InetSocketAddress;
import java.net.NoRouteToHostException;
import java.net.Socket;
import java.net.SocketTimeoutException;
import java.net.UnknownHostException;

import jakarta.servlet.ServletContext;

import wyn.ReplyLengthException;
import wyn.Wyn;

/**
 * The monitoring server as the front end reaches it: one connection per
 * request, with a connect and a read timeout, one request sent and one reply
 * read, framed by its length word.
 *
 * <p>Set by the web application's context parameters (in Tomcat, a
 * {@code <Parameter>} of the context's context.xml):
 * {@value #HOST_PARAMETER}, {@value #PORT_PARAMETER},
 * {@value #CONNECT_TIMEOUT_PARAMETER} and {@value #READ_TIMEOUT_PARAMETER}.
 */
final class Monitor {
    static final String HOST_PARAMETER = "wyn.monitor.host";
    static final String PORT_PARAMETER = "wyn.monitor.port";
    static final String CONNECT_TIMEOUT_PARAMETER = "wyn.monitor.connectTimeoutMillis";
    static final String READ_TIMEOUT_PARAMETER = "wyn.monitor.readTimeoutMillis";

    /** No reply of the monitoring server comes near this; a larger length word is a broken stream. */
    static final int MAX_REPLY = 4 * 1024 * 1024;

    private final String host;
    private final int port;
    private final int connectTimeoutMillis;
    private final int readTimeoutMillis;

    private Monitor(String host, int port, int connectTimeoutMillis, int readTimeoutMillis) {
        this.host = host;
        this.port = port;
        this.connectTimeoutMillis = connectTimeoutMillis;
        this.readTimeoutMillis = readTimeoutMillis;
    }

    /** The monitoring server the context's parameters name; refuses to start without one. */
    static Monitor of(ServletContext context) {
        String host = context.getInitParameter(HOST_PARAMETER);
        if (host == null || host.isEmpty()) host = "127.0.0.1";
        return new Monitor(host, number(context, PORT_PARAMETER, -1, 1, 65535),
                number(context, CONNECT_TIMEOUT_PARAMETER, 2000, 1, 600_000),
                number(context, READ_TIMEOUT_PARAMETER, 10_000, 1, 600_000));
    }

    private static int number(ServletContext context, String name, int otherwise, int min, int max) {
        String value = context.getInitParameter(name);
        if (value == null && otherwise >= 0) return otherwise;
        try {
            int n = Integer.parseInt(value == null ? "" : value.trim());
            if (n >= min && n <= max) return n;
        } catch (NumberFormatException e) {
            // reported below
        }
        throw new IllegalStateException("context parameter " + name + " must be a number from " + min
                + " to " + max + ", not " + (value == null ? "missing" : "\"" + value + "\""));
    }

    String address() {
        return host + ":" + port;
    }

    /**
     * Sends one request and returns the whole reply.
     *
     * @throws Problem 503 when the server cannot be reached or closes the
     *     connection before the reply is whole, 504 when it does not answer
     *     in time, 502 when its length word is one no reply can have
     */
    byte[] exchange(byte[] request) throws Problem {
        try (Socket socket = new Socket()) {
            try {
                socket.connect(new InetSocketAddress(host, port), connectTimeoutMillis);
            } catch (ConnectException | NoRouteToHostException | UnknownHostException
                    | SocketTimeoutException e) {
                throw new Problem(503, "Monitoring server unavailable",
                        "The monitoring server at " + address() + " cannot be reached. Try again later.", e);
            }
            socket.setSoTimeout(readTimeoutMillis);
            socket.setTcpNoDelay(true);
            OutputStream out = socket.getOutputStream();
            InputStream in = socket.getInputStream();
            out.write(request);
            out.flush();
            return Wyn.readReply(in, MAX_REPLY);
        } catch (SocketTimeoutException e) {
            throw new Problem(504, "Monitoring server too slow",
                    "The monitoring server at " + address() + " did not answer within "
                            + readTimeoutMillis + " ms. Try again later.", e);
        } catch (ReplyLengthException e) {
            throw new Problem(502, "Bad reply from the monitoring server",
                    "The monitoring server at " + address() + " sent a reply whose length word ("
                            + e.lengthWord() + ") no reply can have; the connection was closed.", e);
        } catch (EOFException e) {
            throw new Problem(503, "Monitoring server unavailable",
                    "The monitoring server at " + address()
                            + " closed the connection before its reply was complete. Try again later.", e);
        } catch (IOException e) {
            throw new Problem(503, "Monitoring server unavailable",
                    "The connection to the monitoring server at " + address()
                            + " failed. Try again later.", e);
        }
    }
}
