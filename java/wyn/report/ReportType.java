package wyn.report;

/**
 * The 21 report types: the number that {@code buildWYNRequest} and
 * {@code mapData} take, the report name the request carries, and the
 * interface a report object of that type implements. {@code wyn.Report}
 * pairs each with its interface as a type parameter, for the compiler.
 */
public enum ReportType {
    /** Page performance, "POP_PAGE_REPORT": {@link PopPageReport}. */
    POP_PAGE(1, "POP_PAGE_REPORT", PopPageReport.class),
    /** The audio report: its reply is accepted and never read. */
    POP_AUDIO(2, "POP_AUDIOREPORT", null),
    /** Streams, "POP_VIDEOREPORT": {@link StreamReport}. */
    POP_VIDEO(3, "POP_VIDEOREPORT", StreamReport.class),
    /** Reliability of one URL from one location, "RELABL_REPORT": {@link ReliabilityReport}. */
    RELIABILITY(4, "RELABL_REPORT", ReliabilityReport.class),
    /** Availability of one URL, "AVALBL_REPORT": {@link AvailabilityReport}. */
    AVAILABILITY(5, "AVALBL_REPORT", AvailabilityReport.class),
    /** Response times of one URL, "AV_RESPTIME_REP": {@link ResponseTimeReport}. */
    RESPONSE_TIME(6, "AV_RESPTIME_REP", ResponseTimeReport.class),
    /** Down periods of one URL, "SVCABL_REPORT": {@link ServiceabilityReport}. */
    SERVICEABILITY(7, "SVCABL_REPORT", ServiceabilityReport.class),
    /** The monitoring locations, "WYNH_GETALLLOCS": {@link LocationListReport}. */
    ALL_LOCATIONS(8, "WYNH_GETALLLOCS", LocationListReport.class),
    /** The URLs a user monitors, "WYNH_GETALLURLS": {@link UrlListReport}. */
    ALL_URLS(9, "WYNH_GETALLURLS", UrlListReport.class),
    /** Adds a URL to the user's list; {@code mapData} returns the server's return code. */
    ADD_URL(10, "WYNH_ADD_URLS", null),
    /** Removes a URL from the user's list; {@code mapData} returns the server's return code. */
    REMOVE_URL(11, "WYNH_REM_URLS", null),
    /** Availability alerts of one user, "ALERT_REPORT": {@link AvailabilityAlertReport}. */
    AVAILABILITY_ALERTS(12, "ALERT_REPORT", AvailabilityAlertReport.class),
    /** Availability of one URL by location, "AVA_LOC_REPORT": {@link AvailabilityByLocationReport}. */
    AVAILABILITY_BY_LOCATION(13, "AVA_LOC_REPORT", AvailabilityByLocationReport.class),
    /** The same request and reply as type 13. */
    AVAILABILITY_BY_LOCATION_2(14, "AVA_LOC_REPORT", AvailabilityByLocationReport.class),
    /** Network segments of one URL by location, "SEG_RT_LOC_REP": {@link SegmentByLocationReport}. */
    SEGMENTS_BY_LOCATION(15, "SEG_RT_LOC_REP", SegmentByLocationReport.class),
    /** Network segments of one URL from one location, "SEG_RT_REP": {@link SegmentReport}. */
    SEGMENTS(16, "SEG_RT_REP", SegmentReport.class),
    /** Overview of one user's monitoring, "OVERVIEW_REPORT": {@link OverviewReport}. */
    OVERVIEW(17, "OVERVIEW_REPORT", OverviewReport.class),
    /** Statistics of each of a user's URLs, "USER_URLS_REPRT": {@link ByUrlReport}. */
    BY_URL(18, "USER_URLS_REPRT", ByUrlReport.class),
    /** Removes a user. The request can be built; the library decodes no reply for it. */
    REMOVE_USER(19, "WYNH_REM_USER", null),
    /** The collector's settings and counts, "COLLECTOR_INFO": {@link CollectorInfoReport}. */
    COLLECTOR_INFO(20, "COLLECTOR_INFO", CollectorInfoReport.class),
    /** Consensus alerts of one user, "BUS_ALERTS_REP": {@link ConsensusAlertReport}. */
    CONSENSUS_ALERTS(21, "BUS_ALERTS_REP", ConsensusAlertReport.class);

    private final int number;
    private final String reportName;
    private final Class<?> reportInterface;

    ReportType(int number, String reportName, Class<?> reportInterface) {
        this.number = number;
        this.reportName = reportName;
        this.reportInterface = reportInterface;
    }

    /**
     * The report type number, which the native methods take.
     *
     * @return 1 to 21
     */
    public int number() {
        return number;
    }

    /**
     * The report name, without the spaces that fill it to 15 characters in a
     * record.
     *
     * @return the report name, for example "RELABL_REPORT"
     */
    public String reportName() {
        return reportName;
    }

    /**
     * The interface a report object for this type implements.
     *
     * @return the interface, or null for the types whose replies call no
     *     method (2, 10, 11 and 19)
     */
    public Class<?> reportInterface() {
        return reportInterface;
    }

    /**
     * The report type of a number.
     *
     * @param number the report type number, 1 to 21
     * @return the report type
     * @throws IllegalArgumentException for any other number
     */
    public static ReportType of(int number) {
        if (number < 1 || number > values().length) {
            throw new IllegalArgumentException("no report type " + number);
        }
        return values()[number - 1];
    }
}
