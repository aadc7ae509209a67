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
 * says which type carries which). A builder may be kept and built again, for
 * instance with the next page's continuation index. It is not thread-safe:
 * use one per thread or per request.
 */
public final class Request {
    /** The widths of the request layouts' text fields, in bytes of modified UTF-8. */
    private static final int USER_WIDTH = 32;
    private static final int LOCATION_WIDTH = 256;
    private static final int REPORT_URL_WIDTH = 260;
    private static final int MANAGEMENT_URL_WIDTH = 256;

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
     */
    public Request location(String location) {
        this.location = Objects.requireNonNull(location, "location");
        return this;
    }

    /**
     * The monitored URL. For types 12 and 21, "NOURL" asks for all the
     * user's URLs.
     *
     * @param url the URL, at most 260 bytes in modified UTF-8 (256 for types
     *     10 and 11)
     * @return this builder
     */
    public Request url(String url) {
        this.url = Objects.requireNonNull(url, "url");
        return this;
    }

    /**
     * The user. For types 8 and 9, "sysadmin" asks for all users.
     *
     * @param user the user name, at most 32 bytes in modified UTF-8
     * @return this builder
     */
    public Request user(String user) {
        this.user = Objects.requireNonNull(user, "user");
        return this;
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
        boolean management = type.number() >= 8 && type.number() <= 11 || type.number() == 19;
        List<String> tooLong = new ArrayList<>();
        tooLong(tooLong, "user", user, USER_WIDTH);
        if (!management) tooLong(tooLong, "location", location, LOCATION_WIDTH);
        tooLong(tooLong, "url", url, management ? MANAGEMENT_URL_WIDTH : REPORT_URL_WIDTH);
        return "the library refused the request for report type " + type.number() + " ("
                + type.reportName() + ")"
                + (tooLong.isEmpty() ? "; the trace file's \"Error: \" line says why"
                        : ": " + String.join(", ", tooLong));
    }

    private static void tooLong(List<String> out, String field, String text, int width) {
        long length = Texts.modifiedUtf8Length(text);
        if (length > width) {
            out.add(field + " is " + length + " bytes in modified UTF-8, longer than its " + width
                    + "-byte field");
        }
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
