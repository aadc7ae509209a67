package wyn.report;

/**
 * The 21 report types: the number that {@code buildWYNRequest} and
 * {@code mapData} take, the report name the request carries, and the
 * interface a report object of that type implements.
 */
public enum ReportType {
    POP_PAGE(1, "POP_PAGE_REPORT", PopPageReport.class),
    /** The audio report: its reply is accepted and never read. */
    POP_AUDIO(2, "POP_AUDIOREPORT", null),
    POP_VIDEO(3, "POP_VIDEOREPORT", StreamReport.class),
    RELIABILITY(4, "RELABL_REPORT", ReliabilityReport.class),
    AVAILABILITY(5, "AVALBL_REPORT", AvailabilityReport.class),
    RESPONSE_TIME(6, "AV_RESPTIME_REP", ResponseTimeReport.class),
    SERVICEABILITY(7, "SVCABL_REPORT", ServiceabilityReport.class),
    ALL_LOCATIONS(8, "WYNH_GETALLLOCS", LocationListReport.class),
    ALL_URLS(9, "WYNH_GETALLURLS", UrlListReport.class),
    /** Adds a URL to the user's list; {@code mapData} returns the server's return code. */
    ADD_URL(10, "WYNH_ADD_URLS", null),
    /** Removes a URL from the user's list; {@code mapData} returns the server's return code. */
    REMOVE_URL(11, "WYNH_REM_URLS", null),
    AVAILABILITY_ALERTS(12, "ALERT_REPORT", AvailabilityAlertReport.class),
    AVAILABILITY_BY_LOCATION(13, "AVA_LOC_REPORT", AvailabilityByLocationReport.class),
    /** The same request and reply as type 13. */
    AVAILABILITY_BY_LOCATION_2(14, "AVA_LOC_REPORT", AvailabilityByLocationReport.class),
    SEGMENTS_BY_LOCATION(15, "SEG_RT_LOC_REP", SegmentByLocationReport.class),
    SEGMENTS(16, "SEG_RT_REP", SegmentReport.class),
    OVERVIEW(17, "OVERVIEW_REPORT", OverviewReport.class),
    BY_URL(18, "USER_URLS_REPRT", ByUrlReport.class),
    /** Removes a user. The request can be built; the library decodes no reply for it. */
    REMOVE_USER(19, "WYNH_REM_USER", null),
    COLLECTOR_INFO(20, "COLLECTOR_INFO", CollectorInfoReport.class),
    CONSENSUS_ALERTS(21, "BUS_ALERTS_REP", ConsensusAlertReport.class);

    private final int number;
    private final String reportName;
    private final Class<?> reportInterface;

    ReportType(int number, String reportName, Class<?> reportInterface) {
        this.number = number;
        this.reportName = reportName;
        this.reportInterface = reportInterface;
    }

    /** The report type number, 1 to 21. */
    public int number() {
        return number;
    }

    /** The report name, without the spaces that fill it to 15 characters in a record. */
    public String reportName() {
        return reportName;
    }

    /** The interface a report object for this type implements, or null when no method is called. */
    public Class<?> reportInterface() {
        return reportInterface;
    }

    /** The report type of a number. */
    public static ReportType of(int number) {
        if (number < 1 || number > values().length) {
            throw new IllegalArgumentException("no report type " + number);
        }
        return values()[number - 1];
    }
}
