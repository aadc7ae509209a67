package wyn;

import java.util.ArrayList;
import java.util.List;
import java.util.Objects;

import wyn.report.ReportType;

/**
 * The fields of one request, named, and the request message they make.
 * {@link Wyn#request(ReportType)} starts one:
 *
 * <pre>{@code
 * byte[] message = Wyn.request(ReportType.RELIABILITY)
 *         .user("alice").location("London, UK").url("http://www.example.com/")
 *         .scrollAmount(20)
 *         .build();
 * }</pre>
 *
 * <p>Every field starts as 0 or the empty text; a text the report type does
 * not carry is ignored whatever it holds (the table of report types in docs/protocol.md
 * says which type carries which). A text the type carries is checked against
 * its field's width when it is set: the setter throws
 * {@link IllegalArgumentException}, naming the field, where the mistake is
 * made, not the call that sends the request.
 *
 * <p>A {@code Request} is a mutable builder, not a value: each setter changes
 * it and returns it. It may be kept and built again, for instance with the
 * next page's continuation index, but it is not thread-safe: do not share
 * one between threads (keep one per thread or per request). The client's
 * calls read its fields once, when they begin, so a request may be changed
 * as soon as the call has returned or, for
 * {@link WynClient#fetchAsync(ResultType, Request)}, as soon as it has
 * returned its future.
 */
public final class Request {
    /** The widths of the request layouts' text fields, in bytes of modified UTF-8. */
    private static final int USER_WIDTH = 32;
    private static final int LOCATION_WIDTH = 256;
    private static final int REPORT_URL_WIDTH = 260;
    private static final int MANAGEMENT_URL_WIDTH = 256;

    /**
     * The width of each text field a report type carries, by type number:
     * user, location and url; 0 for a text the type does not carry.
     */
    private static final int[][] WIDTHS = {
        {0, 0, 0},                                                  // no type 0
        {0, 0, 0}, {0, 0, 0}, {0, 0, 0},                            // 1 to 3: nothing past the header
        {USER_WIDTH, LOCATION_WIDTH, REPORT_URL_WIDTH},             // 4
        {USER_WIDTH, LOCATION_WIDTH, REPORT_URL_WIDTH},             // 5
        {USER_WIDTH, LOCATION_WIDTH, REPORT_URL_WIDTH},             // 6
        {USER_WIDTH, LOCATION_WIDTH, REPORT_URL_WIDTH},             // 7
        {USER_WIDTH, 0, 0}, {USER_WIDTH, 0, 0},                     // 8, 9
        {USER_WIDTH, 0, MANAGEMENT_URL_WIDTH},                      // 10
        {USER_WIDTH, 0, MANAGEMENT_URL_WIDTH},                      // 11
        {USER_WIDTH, 0, REPORT_URL_WIDTH},                          // 12
        {USER_WIDTH, LOCATION_WIDTH, REPORT_URL_WIDTH},             // 13
        {USER_WIDTH, LOCATION_WIDTH, REPORT_URL_WIDTH},             // 14
        {USER_WIDTH, LOCATION_WIDTH, REPORT_URL_WIDTH},             // 15
        {USER_WIDTH, LOCATION_WIDTH, REPORT_URL_WIDTH},             // 16
        {USER_WIDTH, 0, 0},                                         // 17
        {USER_WIDTH, LOCATION_WIDTH, 0},                            // 18
        {USER_WIDTH, 0, 0},                                         // 19
        {0, 0, 0},                                                  // 20: no text
        {USER_WIDTH, 0, REPORT_URL_WIDTH},                          // 21
    };
    private static final int USER = 0;
    private static final int LOCATION = 1;
    private static final int URL = 2;

    private final ReportType type;
    private int continueIdx;
    private int scrollAmount;
    private int reportParam;
    private String location = "";
    private String url = "";
    private String user = "";
    private boolean trace;

    Request(ReportType type) {
        this.type = Objects.requireNonNull(type, "type");
    }

    /** A builder of the same fields, which changes apart from this one. */
    Request copy() {
        Request r = new Request(type);
        r.continueIdx = continueIdx;
        r.scrollAmount = scrollAmount;
        r.reportParam = reportParam;
        r.location = location;
        r.url = url;
        r.user = user;
        r.trace = trace;
        return r;
    }

    /**
     * The report type of the request.
     *
     * @return the report type
     */
    public ReportType type() {
        return type;
    }

    /**
     * The page to ask for: 0 for the first, else the continuation index that
     * the previous page's header passed to the report object.
     *
     * @param continueIdx the continuation index
     * @return this builder
     */
    public Request continueIdx(int continueIdx) {
        this.continueIdx = continueIdx;
        return this;
    }

    /**
     * The number of entries per page the front end asks for; the server may
     * use it.
     *
     * @param scrollAmount entries per page
     * @return this builder
     */
    public Request scrollAmount(int scrollAmount) {
        this.scrollAmount = scrollAmount;
        return this;
    }

    /**
     * The report's further integer, sent by the types that carry it (4 to 7,
     * 13 to 18, 20 and 21).
     *
     * @param reportParam the value
     * @return this builder
     */
    public Request reportParam(int reportParam) {
        this.reportParam = reportParam;
        return this;
    }

    /**
     * The monitoring location. For types 5 and 6, "NOLOCATION" asks for all
     * locations together.
     *
     * @param location the location, at most 256 bytes in modified UTF-8
     * @return this builder
     * @throws IllegalArgumentException when the type carries a location and
     *     this one is longer than its field; the builder keeps its location
     */
    public Request location(String location) {
        this.location = fitted("location", LOCATION, location);
        return this;
    }

    /**
     * The monitored URL. For types 12 and 21, "NOURL" asks for all the
     * user's URLs.
     *
     * @param url the URL, at most 260 bytes in modified UTF-8 (256 for types
     *     10 and 11)
     * @return this builder
     * @throws IllegalArgumentException when the type carries a URL and this
     *     one is longer than its field; the builder keeps its URL
     */
    public Request url(String url) {
        this.url = fitted("url", URL, url);
        return this;
    }

    /**
     * The user. For types 8 and 9, "sysadmin" asks for all users.
     *
     * @param user the user name, at most 32 bytes in modified UTF-8
     * @return this builder
     * @throws IllegalArgumentException when the type carries a user and this
     *     one is longer than its field; the builder keeps its user
     */
    public Request user(String user) {
        this.user = fitted("user", USER, user);
        return this;
    }

    /** The text, when it fits its field in this type's layout or the type does not carry it. */
    private String fitted(String field, int which, String text) {
        Objects.requireNonNull(text, field);
        final int width = WIDTHS[type.number()][which];
        // A text is at most three bytes per char: only a long one needs measuring.
        if (width > 0 && (long) text.length() * 3 > width) {
            final long length = Texts.modifiedUtf8Length(text);
            if (length > width) {
                throw new IllegalArgumentException(refused() + ": " + tooLong(field, length, width));
            }
        }
        return text;
    }

    /**
     * The page asked for; with the other getters, for a front end or a test
     * that checks a request it was handed.
     *
     * @return the continuation index: 0 for the first page
     */
    public int continueIdx() {
        return continueIdx;
    }

    /**
     * The entries per page asked for.
     *
     * @return the scroll amount
     */
    public int scrollAmount() {
        return scrollAmount;
    }

    /**
     * The report's further integer.
     *
     * @return the report parameter
     */
    public int reportParam() {
        return reportParam;
    }

    /**
     * The monitoring location.
     *
     * @return the location; the empty text unless set
     */
    public String location() {
        return location;
    }

    /**
     * The monitored URL.
     *
     * @return the URL; the empty text unless set
     */
    public String url() {
        return url;
    }

    /**
     * The user.
     *
     * @return the user; the empty text unless set
     */
    public String user() {
        return user;
    }

    /**
     * Whether the request switches the library's trace on.
     *
     * @return true when {@link #trace(boolean)} asked for it
     */
    public boolean trace() {
        return trace;
    }

    /**
     * Whether to switch the library's trace on. Once one request has
     * switched it on, every call of every thread is traced until the process
     * ends.
     *
     * @param trace true to switch tracing on
     * @return this builder
     */
    public Request trace(boolean trace) {
        this.trace = trace;
        return this;
    }

    /**
     * The request message, ready to be sent as it is.
     *
     * @return a new array: 32 bytes for types 1 to 3, 368 for 8 to 11 and 19,
     *     580 for the others
     * @throws IllegalArgumentException when the library refuses a text that
     *     is longer than its field; the message names the field
     * @throws UnsatisfiedLinkError when the library cannot be loaded
     */
    public byte[] build() {
        byte[] message = Wyn.buildWYNRequest(type.number(), continueIdx, scrollAmount, reportParam,
                location, url, user, trace);
        if (message == null) throw new IllegalArgumentException(refusal());
        return message;
    }

    /** Why the library refused: the texts too long for their fields in this type's layout. */
    private String refusal() {
        final int[] widths = WIDTHS[type.number()];
        List<String> tooLong = new ArrayList<>();
        tooLong(tooLong, "user", user, widths[USER]);
        tooLong(tooLong, "location", location, widths[LOCATION]);
        tooLong(tooLong, "url", url, widths[URL]);
        return refused() + (tooLong.isEmpty() ? "; the trace file's \"Error: \" line says why"
                : ": " + String.join(", ", tooLong));
    }

    private String refused() {
        return "the library refused the request for report type " + type.number() + " ("
                + type.reportName() + ")";
    }

    private static void tooLong(List<String> out, String field, String text, int width) {
        long length = Texts.modifiedUtf8Length(text);
        if (width > 0 && length > width) out.add(tooLong(field, length, width));
    }

    private static String tooLong(String field, long length, int width) {
        return field + " is " + length + " bytes in modified UTF-8, longer than its " + width + "-byte field";
    }

    /** The request's fields, for logs; the texts are quoted. */
    @Override
    public String toString() {
        return "Request " + type.reportName() + " (" + type.number() + "): continueIdx=" + continueIdx
                + " scrollAmount=" + scrollAmount + " reportParam=" + reportParam + " location=\""
                + Texts.printable(location) + "\" url=\"" + Texts.printable(url) + "\" user=\""
                + Texts.printable(user) + "\"" + (trace ? " trace" : "");
    }
}
