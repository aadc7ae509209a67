package wyn;

import java.net.SocketTimeoutException;
import java.time.Duration;

/**
 * An exchange with the monitoring server that did not end within its
 * deadline: the connection, the request and the whole reply together took
 * longer than {@link WynClient.Builder#deadline(java.time.Duration)} allows,
 * for instance because the server answers slowly or sends its reply a few
 * bytes at a time. The connection has been closed. A servlet answers it as
 * a gateway time-out (HTTP 504).
 *
 * <p>It is a {@link SocketTimeoutException}, as a time-out of the socket
 * would be, so it is not a {@link WynException}. The inherited
 * {@link #bytesTransferred} holds what {@link #bytesReceived()} says (at
 * most {@link Integer#MAX_VALUE}).
 */
public class WynDeadlineException extends SocketTimeoutException {
    private static final long serialVersionUID = 1L;

    /** The deadline of the exchange, in milliseconds. */
    private final long deadlineMillis;
    /** Bytes of the reply that had come. */
    private final long bytesReceived;

    /**
     * An exchange past its deadline.
     *
     * @param message the message, which names the server and the deadline
     * @param deadlineMillis the deadline of the exchange, in milliseconds
     * @param bytesReceived bytes of the reply that had come, the length word
     *     included
     */
    public WynDeadlineException(String message, long deadlineMillis, long bytesReceived) {
        super(message);
        this.deadlineMillis = deadlineMillis;
        this.bytesReceived = bytesReceived;
        this.bytesTransferred = (int) Math.max(0, Math.min(Integer.MAX_VALUE, bytesReceived));
    }

    /**
     * The deadline the exchange did not keep.
     *
     * @return the deadline, in milliseconds from the start of the exchange
     */
    public long deadlineMillis() {
        return deadlineMillis;
    }

    /**
     * The deadline the exchange did not keep.
     *
     * @return the deadline, from the start of the exchange
     */
    public Duration deadline() {
        return Duration.ofMillis(deadlineMillis);
    }

    /**
     * How much of the reply had come when the deadline passed.
     *
     * @return bytes received, the length word included; 0 when none came
     */
    public long bytesReceived() {
        return bytesReceived;
    }
}
