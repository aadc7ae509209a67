package wyn;

import java.util.Objects;

import wyn.report.AvailabilityAlertReport;
import wyn.report.AvailabilityByLocationReport;
import wyn.report.AvailabilityReport;
import wyn.report.ByUrlReport;
import wyn.report.CollectorInfoReport;
import wyn.report.ConsensusAlertReport;
import wyn.report.LocationListReport;
import wyn.report.OverviewReport;
import wyn.report.PopPageReport;
import wyn.report.ReliabilityReport;
import wyn.report.ReportType;
import wyn.report.ResponseTimeReport;
import wyn.report.SegmentByLocationReport;
import wyn.report.SegmentReport;
import wyn.report.ServiceabilityReport;
import wyn.report.StreamReport;
import wyn.report.UrlListReport;

/**
 * A report type together with the interface its report object implements,
 * so that the compiler checks a report object against the type it is
 * decoded for:
 *
 * <pre>{@code
 * MapResult r = Wyn.decode(reply, Report.RESPONSE_TIME, new ResponseTimeTable());
 * }</pre>
 *
 * compiles only when {@code ResponseTimeTable} implements
 * {@link ResponseTimeReport}. The four types whose replies call no method
 * (2, 10, 11 and 19) are {@code Report<Void>} and are decoded without a
 * report object, with {@link Wyn#decode(byte[], Report)}.
 *
 * <p>One constant per report type, named as {@link ReportType} names it.
 *
 * @param <R> the report interface of the type, or {@link Void}
 */
public final class Report<R> {
    /** Type 1, "POP_PAGE_REPORT". */
    public static final Report<PopPageReport> POP_PAGE =
            new Report<>(ReportType.POP_PAGE, PopPageReport.class, Dispatch.POP_PAGE);
    /** Type 2, "POP_AUDIOREPORT": its reply is accepted and never read. */
    public static final Report<Void> POP_AUDIO =
            new Report<>(ReportType.POP_AUDIO, Void.class, null);
    /** Type 3, "POP_VIDEOREPORT". */
    public static final Report<StreamReport> POP_VIDEO =
            new Report<>(ReportType.POP_VIDEO, StreamReport.class, Dispatch.STREAM);
    /** Type 4, "RELABL_REPORT". */
    public static final Report<ReliabilityReport> RELIABILITY =
            new Report<>(ReportType.RELIABILITY, ReliabilityReport.class, Dispatch.RELIABILITY);
    /** Type 5, "AVALBL_REPORT". */
    public static final Report<AvailabilityReport> AVAILABILITY =
            new Report<>(ReportType.AVAILABILITY, AvailabilityReport.class, Dispatch.AVAILABILITY);
    /** Type 6, "AV_RESPTIME_REP". */
    public static final Report<ResponseTimeReport> RESPONSE_TIME =
            new Report<>(ReportType.RESPONSE_TIME, ResponseTimeReport.class,
                    Dispatch.RESPONSE_TIME);
    /** Type 7, "SVCABL_REPORT". */
    public static final Report<ServiceabilityReport> SERVICEABILITY =
            new Report<>(ReportType.SERVICEABILITY, ServiceabilityReport.class,
                    Dispatch.SERVICEABILITY);
    /** Type 8, "WYNH_GETALLLOCS". */
    public static final Report<LocationListReport> ALL_LOCATIONS =
            new Report<>(ReportType.ALL_LOCATIONS, LocationListReport.class,
                    Dispatch.ALL_LOCATIONS);
    /** Type 9, "WYNH_GETALLURLS". */
    public static final Report<UrlListReport> ALL_URLS =
            new Report<>(ReportType.ALL_URLS, UrlListReport.class, Dispatch.ALL_URLS);
    /** Type 10, "WYNH_ADD_URLS": the result carries the server's return code. */
    public static final Report<Void> ADD_URL = new Report<>(ReportType.ADD_URL, Void.class, null);
    /** Type 11, "WYNH_REM_URLS": the result carries the server's return code. */
    public static final Report<Void> REMOVE_URL =
            new Report<>(ReportType.REMOVE_URL, Void.class, null);
    /** Type 12, "ALERT_REPORT". */
    public static final Report<AvailabilityAlertReport> AVAILABILITY_ALERTS =
            new Report<>(ReportType.AVAILABILITY_ALERTS, AvailabilityAlertReport.class,
                    Dispatch.AVAILABILITY_ALERTS);
    /** Type 13, "AVA_LOC_REPORT". */
    public static final Report<AvailabilityByLocationReport> AVAILABILITY_BY_LOCATION =
            new Report<>(ReportType.AVAILABILITY_BY_LOCATION, AvailabilityByLocationReport.class,
                    Dispatch.AVAILABILITY_BY_LOCATION);
    /** Type 14, "AVA_LOC_REPORT": the same request and reply as type 13. */
    public static final Report<AvailabilityByLocationReport> AVAILABILITY_BY_LOCATION_2 =
            new Report<>(ReportType.AVAILABILITY_BY_LOCATION_2, AvailabilityByLocationReport.class,
                    Dispatch.AVAILABILITY_BY_LOCATION);
    /** Type 15, "SEG_RT_LOC_REP". */
    public static final Report<SegmentByLocationReport> SEGMENTS_BY_LOCATION =
            new Report<>(ReportType.SEGMENTS_BY_LOCATION, SegmentByLocationReport.class,
                    Dispatch.SEGMENTS_BY_LOCATION);
    /** Type 16, "SEG_RT_REP". */
    public static final Report<SegmentReport> SEGMENTS =
            new Report<>(ReportType.SEGMENTS, SegmentReport.class, Dispatch.SEGMENTS);
    /** Type 17, "OVERVIEW_REPORT". */
    public static final Report<OverviewReport> OVERVIEW =
            new Report<>(ReportType.OVERVIEW, OverviewReport.class, Dispatch.OVERVIEW);
    /** Type 18, "USER_URLS_REPRT". */
    public static final Report<ByUrlReport> BY_URL =
            new Report<>(ReportType.BY_URL, ByUrlReport.class, Dispatch.BY_URL);
    /** Type 19, "WYNH_REM_USER": the request can be built; the library decodes no reply for it. */
    public static final Report<Void> REMOVE_USER =
            new Report<>(ReportType.REMOVE_USER, Void.class, null);
    /** Type 20, "COLLECTOR_INFO". */
    public static final Report<CollectorInfoReport> COLLECTOR_INFO =
            new Report<>(ReportType.COLLECTOR_INFO, CollectorInfoReport.class,
                    Dispatch.COLLECTOR_INFO);
    /** Type 21, "BUS_ALERTS_REP". */
    public static final Report<ConsensusAlertReport> CONSENSUS_ALERTS =
            new Report<>(ReportType.CONSENSUS_ALERTS, ConsensusAlertReport.class,
                    Dispatch.CONSENSUS_ALERTS);

    private static final Report<?>[] BY_NUMBER = {
        null, POP_PAGE, POP_AUDIO, POP_VIDEO, RELIABILITY, AVAILABILITY, RESPONSE_TIME,
        SERVICEABILITY, ALL_LOCATIONS, ALL_URLS, ADD_URL, REMOVE_URL, AVAILABILITY_ALERTS,
        AVAILABILITY_BY_LOCATION, AVAILABILITY_BY_LOCATION_2, SEGMENTS_BY_LOCATION, SEGMENTS,
        OVERVIEW, BY_URL, REMOVE_USER, COLLECTOR_INFO, CONSENSUS_ALERTS,
    };

    private final ReportType type;
    private final Class<R> reportInterface;
    /** Makes the calls of a described reply; null for the types that call none. */
    final Dispatch<R> dispatch;

    private Report(ReportType type, Class<R> reportInterface, Dispatch<R> dispatch) {
        Class<?> expected = type.reportInterface() == null ? Void.class : type.reportInterface();
        if (expected != reportInterface) {
            throw new AssertionError(type + " is decoded into " + expected + ", not " + reportInterface);
        }
        this.type = type;
        this.reportInterface = reportInterface;
        this.dispatch = dispatch;
    }

    /**
     * The constant of a report type.
     *
     * @param type the report type
     * @return its constant
     */
    public static Report<?> of(ReportType type) {
        return BY_NUMBER[Objects.requireNonNull(type, "type").number()];
    }

    /**
     * The constant of a report type number.
     *
     * @param number the report type, 1 to 21
     * @return its constant
     * @throws IllegalArgumentException for any other number
     */
    public static Report<?> of(int number) {
        return of(ReportType.of(number));
    }

    /**
     * The report type.
     *
     * @return the report type
     */
    public ReportType type() {
        return type;
    }

    /**
     * The report type number that the native methods take.
     *
     * @return 1 to 21
     */
    public int number() {
        return type.number();
    }

    /**
     * The interface a report object of this type implements.
     *
     * @return the interface, or {@code Void.class} for the types whose
     *     replies call no method (2, 10, 11 and 19)
     */
    public Class<R> reportInterface() {
        return reportInterface;
    }

    /**
     * Whether a reply of this type calls methods on a report object.
     *
     * @return false for types 2, 10, 11 and 19
     */
    public boolean hasReportObject() {
        return reportInterface != Void.class;
    }

    /** The constant's name, for example {@code "RESPONSE_TIME"}. */
    @Override
    public String toString() {
        return type.name();
    }
}
