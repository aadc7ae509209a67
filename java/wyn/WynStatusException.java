package wyn;

import java.util.Objects;

import wyn.report.ReportType;

/**
 * The monitoring server said no: it answered with a status reply (a 28-byte
 * reply in place of the report), or, to adding or removing a URL (report
 * types 10 and 11), with a return code other than 0. {@link WynClient}
 * throws it for every such answer, whatever the report type, and for status
 * codes it does not know too.
 *
 * <p>What the server sent is in {@link #result()}: a status reply's code as
 * sent ({@link #statusCode()}) and its meaning ({@link #status()}), or the
 * server's return code ({@link #serverReturnCode()}). A servlet answers the
 * four known status codes as "not found" (HTTP 404).
 */
public class WynStatusException extends WynException {
    private static final long serialVersionUID = 1L;

    /** The report type of the request. */
    private final ReportType reportType;
    /** The status as {@link MapResult} tells it. */
    private final MapResult.Status status;
    /** What {@code mapData} returned: the status's number, or the server's return code. */
    private final int code;
    /** A status reply's code as sent; null for a server return code. */
    private final String statusCode;

    /**
     * The server's answer.
     *
     * @param result a status reply's result, or a decoded result of type 10
     *     or 11 whose server return code is not 0
     * @throws IllegalArgumentException for any other result
     */
    public WynStatusException(MapResult result) {
        super(message(result));
        this.reportType = result.reportType();
        this.status = result.status();
        this.code = result.code();
        this.statusCode = result.statusCode();
    }

    /** The same, for a reply from the server at {@code server} (host:port). */
    WynStatusException(MapResult result, String server) {
        super(message(result) + " (server " + server + ")");
        this.reportType = result.reportType();
        this.status = result.status();
        this.code = result.code();
        this.statusCode = result.statusCode();
    }

    /**
     * A status reply with a known code, as the server would send it: for a
     * test double of {@link WynOperations} that answers as the server does.
     *
     * @param reportType the report type of the request
     * @param status {@code URL_NOT_FOUND}, {@code FAIL_BAD_CONTIX},
     *     {@code LOC_NOT_FOUND} or {@code USER_NOT_FOUND}
     * @throws IllegalArgumentException for {@code DECODED} or {@code FAILED}
     */
    public WynStatusException(ReportType reportType, MapResult.Status status) {
        this(statusReply(reportType, status));
    }

    private static MapResult statusReply(ReportType reportType, MapResult.Status status) {
        Objects.requireNonNull(reportType, "reportType");
        Objects.requireNonNull(status, "status");
        if (MapResult.Status.ofStatusReply(status.code()) != status) {
            throw new IllegalArgumentException(status + " is not the status of a status reply");
        }
        // As sent: the name, padded with spaces to its 15 bytes.
        final StringBuilder code = new StringBuilder(status.name());
        while (code.length() < 15) code.append(' ');
        return new MapResult(reportType, status, status.code(), code.toString());
    }

    private static String message(MapResult result) {
        Objects.requireNonNull(result, "result");
        final ReportType type = result.reportType();
        final String about = RefusedReplyException.about(type);
        if (result.isStatusReply()) {
            return about + (isKnown(result) ? ": status reply " + result.status()
                    : ": status reply with the unknown code \"" + Texts.printable(result.statusCode()) + "\"");
        }
        if (result.isDecoded() && MapResult.returnsServerCode(type) && result.code() != MapResult.OK) {
            return about + ": the server's return code is " + result.code() + " (0: done)";
        }
        throw new IllegalArgumentException("not a status reply or a server return code: " + result);
    }

    private static boolean isKnown(MapResult result) {
        return result.isStatusReply() && result.status() != MapResult.Status.FAILED;
    }

    /**
     * What {@link Wyn#decode(byte[], Report)} made of the server's answer.
     *
     * @return the result
     */
    public MapResult result() {
        return new MapResult(reportType, status, code, statusCode);
    }

    /**
     * The report type of the request the server said no to.
     *
     * @return the report type
     */
    public ReportType reportType() {
        return reportType;
    }

    /**
     * Whether the server sent a status reply (rather than a return code).
     *
     * @return true for a status reply, known code or not
     */
    public boolean isStatusReply() {
        return statusCode != null;
    }

    /**
     * The meaning of a status reply's code.
     *
     * @return {@code URL_NOT_FOUND}, {@code FAIL_BAD_CONTIX} (a continuation
     *     index the server did not issue, or no longer knows: start again at
     *     the first page), {@code LOC_NOT_FOUND} or {@code USER_NOT_FOUND};
     *     {@code FAILED} for a status code the library does not know, or
     *     for a server return code
     */
    public MapResult.Status status() {
        return isStatusReply() ? status : MapResult.Status.FAILED;
    }

    /**
     * Whether this is a status reply with a code the library does not know
     * ({@link #statusCode()} holds it as sent).
     *
     * @return true for an unknown status code
     */
    public boolean isUnknownStatus() {
        return isStatusReply() && status == MapResult.Status.FAILED;
    }

    /**
     * A status reply's code as the server sent it: its 15 bytes up to the
     * first zero byte, each byte as the character of the same value; known
     * codes carry their trailing spaces ("URL_NOT_FOUND  ").
     *
     * @return the code, or null for a server return code
     */
    public String statusCode() {
        return statusCode;
    }

    /**
     * The server's return code to adding or removing a URL (report types 10
     * and 11); the sample server sends 7 when the URL is monitored already.
     *
     * @return the return code, not 0
     * @throws IllegalStateException for a status reply
     */
    public int serverReturnCode() {
        if (isStatusReply()) throw new IllegalStateException("a status reply has no server return code: " + this);
        return code;
    }
}
