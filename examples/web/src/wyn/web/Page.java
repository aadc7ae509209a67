package wyn.web;

import java.util.Collections;
import java.util.EnumSet;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.Set;
import java.util.function.Function;

import wyn.Report;
import wyn.Request;
import wyn.table.Labels;
import wyn.table.Reports;
import wyn.table.TableReport;

/**
 * The report pages: one per report type that has a reply to show, with the
 * request fields its type carries, their defaults, and the report class its
 * reply is decoded into.
 */
final class Page<R> {
    /** A request field, by its query parameter. */
    enum Field {
        USER("user", "User"),
        LOCATION("location", "Location"),
        URL("url", "URL"),
        PARAM("param", "Report parameter"),
        SCROLL("scroll", "Entries per page"),
        CONTINUE("continue", "Continuation index");

        final String parameter;
        final String label;

        Field(String parameter, String label) {
            this.parameter = parameter;
            this.label = label;
        }
    }

    static final String ALICE = "alice";
    static final String FRANKFURT = "Frankfurt, DE";
    static final String HOME = "http://www.example.com/";
    static final String DEFAULT_SCROLL = "10";
    /** The server's word, in a URL field, for every URL of the user. */
    static final String EVERY_URL = "NOURL";

    private static final Set<Field> PAGING = EnumSet.of(Field.CONTINUE, Field.SCROLL);
    private static final Set<Field> PER_URL = EnumSet.of(Field.CONTINUE, Field.SCROLL, Field.USER,
            Field.LOCATION, Field.URL, Field.PARAM);

    private static final Map<Integer, Page<?>> PAGES = new LinkedHashMap<>();

    /** The report types of one URL from one location, which link to one another. */
    static final int[] PER_URL_TYPES = {6, 5, 4, 7, 16, 13, 15};

    static {
        add(new Page<>(Report.POP_PAGE, "Most requested pages", PAGING, Reports.PopPage::new));
        add(new Page<>(Report.POP_AUDIO, "Audio streams", PAGING, null));
        add(new Page<>(Report.POP_VIDEO, "Video streams", PAGING, Reports.Stream::new));
        add(new Page<>(Report.RELIABILITY, "Reliability", PER_URL, Reports.Reliability::new)
                .chart(ReportCharts.RELIABILITY));
        add(new Page<>(Report.AVAILABILITY, "Availability", PER_URL, Reports.Availability::new)
                .chart(ReportCharts.AVAILABILITY));
        add(new Page<>(Report.RESPONSE_TIME, "Response time", PER_URL, Reports.ResponseTime::new)
                .chart(ReportCharts.RESPONSE_TIME));
        add(new Page<>(Report.SERVICEABILITY, "Serviceability", PER_URL, Reports.Serviceability::new)
                .chart(ReportCharts.SERVICEABILITY));
        add(new Page<>(Report.ALL_LOCATIONS, "Monitoring locations", EnumSet.of(Field.USER),
                Reports.LocationList::new));
        add(new Page<>(Report.ALL_URLS, "Monitored URLs", EnumSet.of(Field.USER), Reports.UrlList::new));
        add(new Page<>(Report.AVAILABILITY_ALERTS, "Availability alerts",
                EnumSet.of(Field.CONTINUE, Field.SCROLL, Field.USER, Field.URL),
                Reports.AvailabilityAlerts::new).defaultUrl(EVERY_URL).chart(ReportCharts.ALERTS));
        add(new Page<>(Report.AVAILABILITY_BY_LOCATION, "Availability by location", PER_URL,
                Reports.AvailabilityByLocation::new));
        add(new Page<>(Report.AVAILABILITY_BY_LOCATION_2, "Availability by location (alternate)", PER_URL,
                Reports.AvailabilityByLocation::new));
        add(new Page<>(Report.SEGMENTS_BY_LOCATION, "Network segments by location", PER_URL,
                Reports.SegmentsByLocation::new));
        add(new Page<>(Report.SEGMENTS, "Network segments", PER_URL, Reports.Segments::new)
                .chart(ReportCharts.SEGMENTS));
        add(new Page<>(Report.OVERVIEW, "Overview",
                EnumSet.of(Field.CONTINUE, Field.SCROLL, Field.USER, Field.PARAM), Reports.Overview::new));
        add(new Page<>(Report.BY_URL, "Statistics by URL",
                EnumSet.of(Field.CONTINUE, Field.SCROLL, Field.USER, Field.LOCATION, Field.PARAM),
                Reports.ByUrl::new).defaultLocation(""));
        add(new Page<>(Report.COLLECTOR_INFO, "Collector", EnumSet.of(Field.CONTINUE, Field.SCROLL, Field.PARAM),
                Reports.CollectorInfo::new));
        add(new Page<>(Report.CONSENSUS_ALERTS, "Consensus alerts",
                EnumSet.of(Field.CONTINUE, Field.SCROLL, Field.USER, Field.URL, Field.PARAM),
                Reports.ConsensusAlerts::new).defaultUrl(EVERY_URL).chart(ReportCharts.ALERTS));
    }

    /**
     * The report types that have no user and show the whole server's data
     * (its most requested pages, its streams, its collector and the count of
     * every user's URLs): for administrators, and for viewers only where the
     * context parameter {@value #SERVER_WIDE_PARAMETER} is {@code true}.
     */
    static final Set<Integer> SERVER_WIDE = Set.of(1, 2, 3, 20);
    static final String SERVER_WIDE_PARAMETER = "wyn.web.serverWideReportsForViewers";

    private static void add(Page<?> page) {
        PAGES.put(page.report.number(), page);
    }

    /** The page of a report type; null for the types without one (10, 11 and 19 are forms). */
    static Page<?> of(int type) {
        return PAGES.get(type);
    }

    static Iterable<Page<?>> all() {
        return Collections.unmodifiableCollection(PAGES.values());
    }

    final Report<R> report;
    final String title;
    final Set<Field> fields;
    private final Function<Labels, ? extends R> reportObject;
    private String defaultLocation = FRANKFURT;
    /** The chart of the report's entries over time; null for a report without one. */
    ReportCharts.Of chart;
    private String defaultUrl = HOME;

    private Page(Report<R> report, String title, Set<Field> fields,
            Function<Labels, ? extends R> reportObject) {
        this.report = report;
        this.title = title;
        this.fields = Collections.unmodifiableSet(fields);
        this.reportObject = reportObject;
    }

    private Page<R> chart(ReportCharts.Of chart) {
        this.chart = chart;
        return this;
    }

    private Page<R> defaultLocation(String location) {
        this.defaultLocation = location;
        return this;
    }

    private Page<R> defaultUrl(String url) {
        this.defaultUrl = url;
        return this;
    }

    /** The value a field has when the query leaves it out (the user: the logged-in user's own name). */
    String defaultValue(Field field) {
        switch (field) {
            case USER: return "";
            case LOCATION: return defaultLocation;
            case URL: return defaultUrl;
            case SCROLL: return DEFAULT_SCROLL;
            default: return "0";
        }
    }

    /**
     * Whether the report takes {@link #EVERY_URL} for its URL unless asked
     * for one: the form shows that as an empty field, and an empty one asks
     * for it.
     */
    boolean everyUrlByDefault() {
        return EVERY_URL.equals(defaultUrl);
    }

    /** Whether this report shows the whole server's data rather than one user's. */
    boolean serverWide() {
        return SERVER_WIDE.contains(report.number());
    }

    /** The page's heading: the report's name in words, "Response time". */
    String heading() {
        return title;
    }

    /** The protocol's name of the report and its type, for support: "AV_RESPTIME_REP, type 6". */
    String code() {
        return report.type().reportName() + ", type " + report.number();
    }

    /**
     * Asks the monitoring server for the page's report.
     *
     * @return the table of the reply; null for the types whose replies call
     *     no method (the audio report)
     * @throws Problem for anything but a report
     */
    TableReport fetch(Monitor monitor, Request request) throws Problem {
        if (!report.hasReportObject()) {
            monitor.perform(request);
            return null;
        }
        // The web pages' labels name their units.
        R target = reportObject.apply(Labels.DETAILED);
        monitor.fetchInto(report, request, target);
        return (TableReport) target;
    }

    /** Asks for a further page of the report into the table of the pages before. */
    @SuppressWarnings("unchecked")
    void fetchMore(Monitor monitor, Request request, TableReport table) throws Problem {
        monitor.fetchInto(report, request, (R) table);
    }
}
