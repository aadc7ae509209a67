package wyn;

import java.io.IOException;

/**
 * What the library itself finds wrong with an exchange: the server said no
 * ({@link WynStatusException}), the library refused its reply
 * ({@link RefusedReplyException}, {@link ReplyLengthException}), the client
 * had no room for another exchange ({@link WynBusyException}) or was closed
 * ({@link WynClosedException}). A front end that answers them all alike
 * catches this one type; one that tells them apart catches each.
 *
 * <p>Failures of the connection itself keep the classes the JDK gives them
 * ({@link java.net.ConnectException}, {@link java.io.EOFException}, ...),
 * and an exchange past its deadline is a {@link WynDeadlineException}, a
 * {@link java.net.SocketTimeoutException} as a time-out of the socket would
 * be: every failure of an exchange is an {@link IOException}.
 */
public class WynException extends IOException {
    private static final long serialVersionUID = 1L;

    /**
     * A failure with a message.
     *
     * @param message what went wrong, naming the report type and the server
     *     where they are known
     */
    public WynException(String message) {
        super(message);
    }

    /**
     * A failure with a message and a cause.
     *
     * @param message what went wrong
     * @param cause the failure beneath it, or null
     */
    public WynException(String message, Throwable cause) {
        super(message, cause);
    }
}
