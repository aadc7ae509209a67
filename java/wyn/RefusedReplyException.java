package wyn;

import wyn.report.ReportType;

/**
 * A reply the library refuses: it cannot be a reply of the report type it
 * was asked for, or it does not hold what its length and counts announce.
 * No report method has been called for it. The connection it came on is
 * out of step with the server or the peer is not the monitoring server; a
 * servlet answers it as a bad gateway (HTTP 502).
 *
 * <p>The message names the report type, the reply's length and the reason.
 */
public class RefusedReplyException extends WynException {
    private static final long serialVersionUID = 1L;

    /** The report type the reply was read for; null when the caller did not say. */
    private final ReportType reportType;
    /** The reply's length in bytes, as its length word says. */
    private final int length;
    /** Why the library refused it. */
    private final String reason;

    /**
     * A refused reply.
     *
     * @param reportType the report type the reply was read for, or null
     * @param length the reply's length in bytes, as its length word says
     * @param reason why it was refused
     */
    public RefusedReplyException(ReportType reportType, int length, String reason) {
        this(message(reportType, length, reason), reportType, length, reason);
    }

    /**
     * A refused reply with a message of its own.
     *
     * @param message the message, which names the length and the reason
     * @param reportType the report type the reply was read for, or null
     * @param length the reply's length in bytes, as its length word says
     * @param reason why it was refused
     */
    protected RefusedReplyException(String message, ReportType reportType, int length, String reason) {
        super(message);
        this.reportType = reportType;
        this.length = length;
        this.reason = reason;
    }

    /** The same, for a reply from the server at {@code server} (host:port). */
    RefusedReplyException(ReportType reportType, int length, String reason, String server) {
        this(message(reportType, length, reason) + " (server " + server + ")", reportType, length, reason);
    }

    private static String message(ReportType type, int length, String reason) {
        return (type == null ? "" : about(type) + ": ") + "the library refused a reply of " + length
                + " bytes: " + reason;
    }

    static String about(ReportType type) {
        return "report type " + type.number() + " (" + type.reportName() + ")";
    }

    /**
     * The report type the reply was read for.
     *
     * @return the report type; null when the reply was read without one
     *     ({@link Wyn#readReply(java.io.InputStream, int)} alone)
     */
    public ReportType reportType() {
        return reportType;
    }

    /**
     * The reply's length, as its length word says.
     *
     * @return the length in bytes, the length word's own four included
     */
    public int length() {
        return length;
    }

    /**
     * Why the library refused the reply.
     *
     * @return the reason, a sentence without the type and the length
     */
    public String reason() {
        return reason;
    }
}
