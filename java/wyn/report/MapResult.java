package wyn.report;

/**
 * What the result of {@code WYNreport.mapData} means.
 *
 * <p>For report types 10 and 11 (add and remove a URL) the result is the
 * server's own return code instead, 0 when the server did what was asked.
 */
public final class MapResult {
    /** The reply was decoded: every method call has been made. */
    public static final int OK = 0;
    /**
     * Nothing or only part of it was delivered: an empty reply, an invalid
     * report type, a reply that does not hold the layout its length and
     * count announce, a status reply with an unknown code, or a report object
     * whose method is missing or threw (its exception is then pending).
     * The "Error: " lines of the trace file tell which.
     */
    public static final int FAILED = 1;
    /** Status reply "URL_NOT_FOUND": the server does not monitor that URL. */
    public static final int URL_NOT_FOUND = 2;
    /** Status reply "FAIL_BAD_CONTIX": a continuation index the server did not issue. */
    public static final int FAIL_BAD_CONTIX = 3;
    /** Status reply "LOC_NOT_FOUND": the server knows no such location. */
    public static final int LOC_NOT_FOUND = 4;
    /** Status reply "USER_NOT_FOUND": the server knows no such user. */
    public static final int USER_NOT_FOUND = 5;

    private MapResult() {}

    /** A short text for a result of {@code mapData} (not for types 10 and 11). */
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
