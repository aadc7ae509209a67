package wyn;

import java.util.Objects;
import java.util.Optional;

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
import wyn.result.AvailabilityAlertResult;
import wyn.result.AvailabilityByLocationResult;
import wyn.result.AvailabilityResult;
import wyn.result.ByUrlResult;
import wyn.result.CollectorInfoResult;
import wyn.result.ConsensusAlertResult;
import wyn.result.LocationListResult;
import wyn.result.OverviewResult;
import wyn.result.PopPageResult;
import wyn.result.ReliabilityResult;
import wyn.result.ResponseTimeResult;
import wyn.result.ResultCollector;
import wyn.result.SegmentByLocationResult;
import wyn.result.SegmentResult;
import wyn.result.ServiceabilityResult;
import wyn.result.StreamResult;
import wyn.result.UrlListResult;

/**
 * A report type together with the immutable result ({@link wyn.result}) that
 * {@link WynClient#fetch(ResultType, Request)} returns for it, so that the
 * compiler knows the result's class:
 *
 * <pre>{@code
 * ResponseTimeResult page = client.fetch(ResultType.RESPONSE_TIME, request);
 * }</pre>
 *
 * <p>One constant per report type whose reply calls a report object, named as
 * {@link Report} and {@link ReportType} name it. The types 2, 10, 11 and 19
 * have no result: {@link WynClient#perform(Request)} sends them.
 *
 * <p>{@link #request()} starts a request of the same type, so that the type
 * is named once:
 *
 * <pre>{@code
 * ResultType<?, ResponseTimeResult> type = ResultType.RESPONSE_TIME;
 * ResponseTimeResult page = client.fetch(type, type.request().user("alice").url(url));
 * }</pre>
 *
 * @param <R> the report interface of the type
 * @param <T> the result class
 */
public final class ResultType<R, T> {
    /** A factory of collectors, which the constants take as a constructor reference. */
    private interface Collectors<R, T> {
        ResultCollector<R, T> make();
    }

    /** Type 1, "POP_PAGE_REPORT". */
    public static final ResultType<PopPageReport, PopPageResult> POP_PAGE =
            new ResultType<>(Report.POP_PAGE, PopPageResult.Collector::new);
    /** Type 3, "POP_VIDEOREPORT". */
    public static final ResultType<StreamReport, StreamResult> POP_VIDEO =
            new ResultType<>(Report.POP_VIDEO, StreamResult.Collector::new);
    /** Type 4, "RELABL_REPORT". */
    public static final ResultType<ReliabilityReport, ReliabilityResult> RELIABILITY =
            new ResultType<>(Report.RELIABILITY, ReliabilityResult.Collector::new);
    /** Type 5, "AVALBL_REPORT". */
    public static final ResultType<AvailabilityReport, AvailabilityResult> AVAILABILITY =
            new ResultType<>(Report.AVAILABILITY, AvailabilityResult.Collector::new);
    /** Type 6, "AV_RESPTIME_REP". */
    public static final ResultType<ResponseTimeReport, ResponseTimeResult> RESPONSE_TIME =
            new ResultType<>(Report.RESPONSE_TIME, ResponseTimeResult.Collector::new);
    /** Type 7, "SVCABL_REPORT". */
    public static final ResultType<ServiceabilityReport, ServiceabilityResult> SERVICEABILITY =
            new ResultType<>(Report.SERVICEABILITY, ServiceabilityResult.Collector::new);
    /** Type 8, "WYNH_GETALLLOCS". */
    public static final ResultType<LocationListReport, LocationListResult> ALL_LOCATIONS =
            new ResultType<>(Report.ALL_LOCATIONS, LocationListResult.Collector::new);
    /** Type 9, "WYNH_GETALLURLS". */
    public static final ResultType<UrlListReport, UrlListResult> ALL_URLS =
            new ResultType<>(Report.ALL_URLS, UrlListResult.Collector::new);
    /** Type 12, "ALERT_REPORT". */
    public static final ResultType<AvailabilityAlertReport, AvailabilityAlertResult> AVAILABILITY_ALERTS =
            new ResultType<>(Report.AVAILABILITY_ALERTS, AvailabilityAlertResult.Collector::new);
    /** Type 13, "AVA_LOC_REPORT". */
    public static final ResultType<AvailabilityByLocationReport, AvailabilityByLocationResult>
            AVAILABILITY_BY_LOCATION = new ResultType<>(Report.AVAILABILITY_BY_LOCATION,
                    AvailabilityByLocationResult.Collector::new);
    /** Type 14, "AVA_LOC_REPORT": the same request and reply as type 13. */
    public static final ResultType<AvailabilityByLocationReport, AvailabilityByLocationResult>
            AVAILABILITY_BY_LOCATION_2 = new ResultType<>(Report.AVAILABILITY_BY_LOCATION_2,
                    AvailabilityByLocationResult.Collector::new);
    /** Type 15, "SEG_RT_LOC_REP". */
    public static final ResultType<SegmentByLocationReport, SegmentByLocationResult> SEGMENTS_BY_LOCATION =
            new ResultType<>(Report.SEGMENTS_BY_LOCATION, SegmentByLocationResult.Collector::new);
    /** Type 16, "SEG_RT_REP". */
    public static final ResultType<SegmentReport, SegmentResult> SEGMENTS =
            new ResultType<>(Report.SEGMENTS, SegmentResult.Collector::new);
    /** Type 17, "OVERVIEW_REPORT". */
    public static final ResultType<OverviewReport, OverviewResult> OVERVIEW =
            new ResultType<>(Report.OVERVIEW, OverviewResult.Collector::new);
    /** Type 18, "USER_URLS_REPRT". */
    public static final ResultType<ByUrlReport, ByUrlResult> BY_URL =
            new ResultType<>(Report.BY_URL, ByUrlResult.Collector::new);
    /** Type 20, "COLLECTOR_INFO". */
    public static final ResultType<CollectorInfoReport, CollectorInfoResult> COLLECTOR_INFO =
            new ResultType<>(Report.COLLECTOR_INFO, CollectorInfoResult.Collector::new);
    /** Type 21, "BUS_ALERTS_REP". */
    public static final ResultType<ConsensusAlertReport, ConsensusAlertResult> CONSENSUS_ALERTS =
            new ResultType<>(Report.CONSENSUS_ALERTS, ConsensusAlertResult.Collector::new);

    private static final ResultType<?, ?>[] BY_NUMBER = {
        null, POP_PAGE, null, POP_VIDEO, RELIABILITY, AVAILABILITY, RESPONSE_TIME, SERVICEABILITY,
        ALL_LOCATIONS, ALL_URLS, null, null, AVAILABILITY_ALERTS, AVAILABILITY_BY_LOCATION,
        AVAILABILITY_BY_LOCATION_2, SEGMENTS_BY_LOCATION, SEGMENTS, OVERVIEW, BY_URL, null,
        COLLECTOR_INFO, CONSENSUS_ALERTS,
    };

    private final Report<R> report;
    private final Collectors<R, T> collectors;

    private ResultType(Report<R> report, Collectors<R, T> collectors) {
        this.report = report;
        this.collectors = collectors;
    }

    /**
     * The constant of a report type.
     *
     * @param type the report type
     * @return its constant, or null for the types without a result (2, 10,
     *     11 and 19)
     * @deprecated the one lookup of the API that answers null; use
     *     {@link #find(ReportType)}, which says the same with an
     *     {@link Optional}
     */
    @Deprecated
    public static ResultType<?, ?> of(ReportType type) {
        return BY_NUMBER[Objects.requireNonNull(type, "type").number()];
    }

    /**
     * The constant of a report type, if the type has a result.
     *
     * @param type the report type
     * @return its constant; empty for the types without a result (2, 10,
     *     11 and 19)
     */
    public static Optional<ResultType<?, ?>> find(ReportType type) {
        return Optional.ofNullable(BY_NUMBER[Objects.requireNonNull(type, "type").number()]);
    }

    /**
     * Starts a request of this report type, as
     * {@link Wyn#request(Report) Wyn.request(report())} does: a request
     * started here cannot be of another type than the one it is fetched
     * with.
     *
     * @return a builder whose fields are 0 and empty texts
     */
    public Request request() {
        return new Request(report.type());
    }

    /**
     * The report type with its report interface.
     *
     * @return the report type
     */
    public Report<R> report() {
        return report;
    }

    /**
     * The report type.
     *
     * @return the report type
     */
    public ReportType type() {
        return report.type();
    }

    /**
     * A new collecting report object of this type, for
     * {@link Wyn#decode(byte[], Report, Object)}; see {@link ResultCollector}.
     *
     * @return a collector that has received nothing yet
     */
    public ResultCollector<R, T> collector() {
        return collectors.make();
    }

    /** The constant's name, for example {@code "RESPONSE_TIME"}. */
    @Override
    public String toString() {
        return report.toString();
    }
}
