package wyn;

import wyn.report.ReportType;

/**
 * A reply's length word that no reply can have: below 4 (the word counts its
 * own four bytes) or above the most the caller accepts. The stream is out of
 * step with the server's replies, or the peer is not the monitoring server;
 * nothing more can be read from it. A servlet answers such a failure as a
 * bad gateway (HTTP 502) and closes the connection.
 *
 * <p>{@link #length()} is the length word as read.
 */
public class ReplyLengthException extends RefusedReplyException {
    private static final long serialVersionUID = 1L;

    /** The most the caller accepted. */
    private final int maxLength;

    /**
     * A refused length word.
     *
     * @param message the message, which names the length word
     * @param lengthWord the length word as read
     * @param maxLength the most the caller accepted
     */
    public ReplyLengthException(String message, int lengthWord, int maxLength) {
        super(message, null, lengthWord, message);
        this.maxLength = maxLength;
    }

    /**
     * The same refusal, for a reply read for a report type (null: none) from
     * the server at {@code server} (host:port).
     */
    ReplyLengthException(ReportType reportType, ReplyLengthException e, String server) {
        super((reportType == null ? "" : about(reportType) + ": ") + e.getMessage() + " (server " + server + ")",
                reportType, e.lengthWord(), e.reason());
        this.maxLength = e.maxLength;
        initCause(e);
    }

    /** The same refusal, for a reply read for a report type. */
    ReplyLengthException(ReportType reportType, ReplyLengthException e) {
        super(about(reportType) + ": " + e.getMessage(), reportType, e.lengthWord(), e.reason());
        this.maxLength = e.maxLength;
        initCause(e);
    }

    /**
     * The length word as read: the first four bytes of the reply,
     * little-endian and signed.
     *
     * @return the length word
     */
    public int lengthWord() {
        return length();
    }

    /**
     * The most the caller accepted.
     *
     * @return the maximum reply length in bytes
     */
    public int maxLength() {
        return maxLength;
    }
}
