package wyn;

import java.util.Objects;

import wyn.report.ReportType;

/**
 * What became of one reply: decoded, refused, or a status reply in place of
 * the report.
 *
 * <p>{@link Wyn#decode(byte[], Report, Object)} returns one. Its
 * {@link #code()} is the int that {@code WYNreport.mapData} returns for the
 * same reply; the int constants of this class name those ints for code that
 * calls the native methods directly. The API tells apart what that int does
 * not: whether a result of the URL add and remove reports (types 10 and 11)
 * is the server's own return code or a status reply, and whether a result of
 * 1 came from a refused reply or from a status reply with an unknown code.
 *
 * <p>Instances are immutable and may be shared between threads.
 */
public final class MapResult {
    /** {@code mapData}: the reply was decoded, every method call has been made. */
    public static final int OK = 0;
    /**
     * {@code mapData}: not decoded. An empty reply, a report type without a
     * decoder (19), a reply that does not hold the layout its length and
     * count announce (no method is called then), or a status reply with an
     * unknown code. The "Error: " lines of the trace file tell which.
     */
    public static final int FAILED = 1;
    /** {@code mapData}: status reply "URL_NOT_FOUND": the server does not monitor that URL. */
    public static final int URL_NOT_FOUND = 2;
    /** {@code mapData}: status reply "FAIL_BAD_CONTIX": a continuation index the server did not issue. */
    public static final int FAIL_BAD_CONTIX = 3;
    /** {@code mapData}: status reply "LOC_NOT_FOUND": the server knows no such location. */
    public static final int LOC_NOT_FOUND = 4;
    /** {@code mapData}: status reply "USER_NOT_FOUND": the server knows no such user. */
    public static final int USER_NOT_FOUND = 5;

    /** What became of a reply. */
    public enum Status {
        /**
         * Decoded: the report object has received every call. For report
         * types 10 and 11, the server answered; see
         * {@link MapResult#serverReturnCode()}.
         */
        DECODED(OK),
        /** Not decoded; see {@link MapResult#FAILED}. */
        FAILED(MapResult.FAILED),
        /** Status reply "URL_NOT_FOUND". */
        URL_NOT_FOUND(MapResult.URL_NOT_FOUND),
        /** Status reply "FAIL_BAD_CONTIX". */
        FAIL_BAD_CONTIX(MapResult.FAIL_BAD_CONTIX),
        /** Status reply "LOC_NOT_FOUND". */
        LOC_NOT_FOUND(MapResult.LOC_NOT_FOUND),
        /** Status reply "USER_NOT_FOUND". */
        USER_NOT_FOUND(MapResult.USER_NOT_FOUND);

        private final int code;

        Status(int code) {
            this.code = code;
        }

        /**
         * The int {@code mapData} returns for this status (not for a decoded
         * reply of types 10 and 11, whose int is the server's return code).
         *
         * @return 0 to 5
         */
        public int code() {
            return code;
        }

        /**
         * The status of a status reply's result.
         *
         * @param code a result of {@code mapData} for a 28-byte reply, 1 to 5
         * @return the status; {@link #FAILED} for any other value
         */
        static Status ofStatusReply(int code) {
            return code >= URL_NOT_FOUND.code && code <= USER_NOT_FOUND.code ? values()[code] : FAILED;
        }
    }

    private final ReportType reportType;
    private final Status status;
    private final int code;
    private final String statusCode;
    private final String notOfType;

    MapResult(ReportType reportType, Status status, int code, String statusCode) {
        this(reportType, status, code, statusCode, null);
    }

    MapResult(ReportType reportType, Status status, int code, String statusCode, String notOfType) {
        this.reportType = Objects.requireNonNull(reportType, "reportType");
        this.status = Objects.requireNonNull(status, "status");
        this.code = code;
        this.statusCode = statusCode;
        this.notOfType = notOfType;
    }

    /**
     * The report type the reply was decoded for.
     *
     * @return the report type
     */
    public ReportType reportType() {
        return reportType;
    }

    /**
     * What became of the reply.
     *
     * @return the status
     */
    public Status status() {
        return status;
    }

    /**
     * The int {@code WYNreport.mapData} returns for this reply: 0 to 5 as
     * the constants of this class name them; for a decoded reply of types 10
     * and 11, the server's return code.
     *
     * @return the result as an int
     */
    public int code() {
        return code;
    }

    /**
     * Whether the reply was decoded: {@code status() == Status.DECODED}.
     *
     * @return true when every method call has been made
     */
    public boolean isDecoded() {
        return status == Status.DECODED;
    }

    /**
     * Whether the server sent a 28-byte status reply instead of the report,
     * whatever its code.
     *
     * @return true for a status reply
     */
    public boolean isStatusReply() {
        return statusCode != null;
    }

    /**
     * The code of a status reply as the server sent it: its 15 bytes up to
     * the first zero byte, each byte as the character of the same value.
     * Known codes carry their trailing spaces ("URL_NOT_FOUND  ").
     *
     * @return the code, or null when the reply was not a status reply
     */
    public String statusCode() {
        return statusCode;
    }

    /**
     * The server's return code of a URL add or remove reply (report types 10
     * and 11): 0 when the server did what was asked.
     *
     * @return the return code
     * @throws IllegalStateException when the reply is not a decoded reply
     *     of type 10 or 11
     */
    public int serverReturnCode() {
        if (!isDecoded() || !returnsServerCode(reportType)) {
            throw new IllegalStateException("no server return code in " + this);
        }
        return code;
    }

    /**
     * Why the reply cannot be of the report type it was decoded for, when
     * that is why it was refused: it carries another report type's name, or
     * (a type whose replies carry no name) it has a length that no reply of
     * the type has. For example {@code "it is named \"RELABL_REPORT  \", the
     * name of report type 4 (RELABL_REPORT)"}.
     *
     * @return the reason, or null for any other result
     */
    public String notOfType() {
        return notOfType;
    }

    static boolean returnsServerCode(ReportType type) {
        return type == ReportType.ADD_URL || type == ReportType.REMOVE_URL;
    }

    @Override
    public boolean equals(Object o) {
        if (!(o instanceof MapResult)) return false;
        MapResult r = (MapResult) o;
        return reportType == r.reportType && status == r.status && code == r.code
                && Objects.equals(statusCode, r.statusCode)
                && Objects.equals(notOfType, r.notOfType);
    }

    @Override
    public int hashCode() {
        return Objects.hash(reportType, status, code, statusCode, notOfType);
    }

    /**
     * For logs: the report type, the status and what else the result holds,
     * for example {@code "AV_RESPTIME_REP (6): URL_NOT_FOUND, status reply"}.
     */
    @Override
    public String toString() {
        StringBuilder s = new StringBuilder(reportType.reportName()).append(" (")
                .append(reportType.number()).append("): ").append(status);
        if (isDecoded() && returnsServerCode(reportType)) s.append(", server return code ").append(code);
        if (statusCode != null) {
            s.append(", status reply \"").append(Texts.printable(statusCode)).append('"');
        }
        if (notOfType != null) s.append(", not of the type: ").append(notOfType);
        return s.toString();
    }

    /**
     * A short text for an int that {@code mapData} returned (not for types
     * 10 and 11, whose int is the server's return code).
     *
     * @param result the int
     * @return "decoded", "failed", the status code's name, or "result N"
     */
    public static String describe(int result) {
        switch (result) {
            case OK: return "decoded";
            case FAILED: return "failed";
            case URL_NOT_FOUND: return "URL_NOT_FOUND";
            case FAIL_BAD_CONTIX: return "FAIL_BAD_CONTIX";
            case LOC_NOT_FOUND: return "LOC_NOT_FOUND";
            case USER_NOT_FOUND: return "USER_NOT_FOUND";
            default: return "result " + result;
        }
    }
}
