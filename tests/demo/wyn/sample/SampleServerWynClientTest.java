package wyn.sample;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.time.Duration;
import java.time.LocalDateTime;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Consumer;
import java.util.stream.Collectors;
import java.util.stream.Stream;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

import wyn.MapResult;
import wyn.Request;
import wyn.ResultType;
import wyn.Wyn;
import wyn.WynClient;
import wyn.WynStatusException;
import wyn.report.ReportType;
import wyn.result.AvailabilityAlertResult;
import wyn.result.AvailabilityByLocationResult;
import wyn.result.AvailabilityResult;
import wyn.result.ByUrlResult;
import wyn.result.CollectorInfoResult;
import wyn.result.ConsensusAlertResult;
import wyn.result.ListResult;
import wyn.result.LocationListResult;
import wyn.result.OverviewResult;
import wyn.result.PopPageResult;
import wyn.result.ReliabilityResult;
import wyn.result.ResponseTimeResult;
import wyn.result.SegmentByLocationResult;
import wyn.result.SegmentResult;
import wyn.result.ServiceabilityResult;
import wyn.result.StreamResult;
import wyn.result.UrlListResult;

/**
 * The client against the sample monitoring server, through the library:
 * every report type as its immutable result, long reports followed page by
 * page, URLs added and removed, and each refusal as its status.
 */
class SampleServerWynClientTest {
    private static final String HOME = "http://www.example.com/";
    private static final String CHECKOUT = "https://shop.example.com/cart/checkout?step=2&currency=EUR";
    private static final List<String> LOCATIONS = Arrays.asList("New York, US", "London, UK", "Frankfurt, DE",
            "S\u00e3o Paulo, BR", "Tokyo, JP", "Sydney, AU");
    private static final DateTimeFormatter STAMP = DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss");

    private SampleServer server;
    private WynClient client;

    @BeforeEach
    void start() throws IOException {
        server = SampleServer.start(30_000);
        client = WynClient.builder(server.address().getHostAddress(), server.port())
                .deadline(Duration.ofSeconds(20)).build();
    }

    @AfterEach
    void stop() {
        client.close();
        server.close();
        assertFalse(server.isRunning());
    }

    private static Request request(ReportType type) {
        return Wyn.request(type).user("alice").location("London, UK").url(HOME).scrollAmount(100);
    }

    /** A time stamp as the sample server writes it. */
    private static void assertStamp(String text) {
        LocalDateTime.parse(text, STAMP);
    }

    @TestFactory
    Stream<DynamicTest> everyReportTypeComesAsItsResult() {
        List<DynamicTest> tests = new ArrayList<>();
        tests.add(test(ResultType.POP_PAGE, Wyn.request(ReportType.POP_PAGE), (PopPageResult r) -> {
            assertEquals(6, r.entries().size());
            assertEquals(Arrays.asList(100, 250, 500, 1000),
                    Arrays.asList(r.bucket1Max(), r.bucket2Max(), r.bucket3Max(), r.bucket4Max()));
            for (PopPageResult.Entry e : r.entries()) {
                assertEquals(e.useCount(), e.bucket1Count() + e.bucket2Count() + e.bucket3Count()
                        + e.bucket4Count() + e.bucket5Count(), e.toString());
            }
            assertEquals("example.com/", r.entries().get(0).displayUrl());
        }));
        tests.add(test(ResultType.POP_VIDEO, Wyn.request(ReportType.POP_VIDEO), (StreamResult r) -> {
            assertEquals(Arrays.asList("HD", "SD", "AUD"),
                    r.entries().stream().map(StreamResult.Entry::entryTag).collect(Collectors.toList()));
            assertEquals(13, r.entries().get(0).values().size());
            assertEquals(3600, r.reportInterval());
        }));
        tests.add(test(ResultType.RELIABILITY, request(ReportType.RELIABILITY), (ReliabilityResult r) -> {
            assertEquals(HOME, r.url());
            assertEquals("London, UK", r.location());
            assertEquals(12, r.totalCount());
            assertEquals(12, r.entries().size());
            assertEquals(300, r.sampleInterval());
            for (ReliabilityResult.Entry e : r.entries()) {
                assertStamp(e.intervalTimeStamp());
                assertTrue(Arrays.asList(200, 503, 504).contains(e.statusCode()), e.toString());
            }
        }));
        tests.add(test(ResultType.AVAILABILITY, request(ReportType.AVAILABILITY).location("NOLOCATION"),
                (AvailabilityResult r) -> {
                    assertEquals("All locations", r.location(), "NOLOCATION asks for all of them");
                    assertEquals(24, r.entries().size());
                    for (AvailabilityResult.Entry e : r.entries()) {
                        assertEquals(72, e.totalSampleCount(), "12 samples from each of 6 locations");
                        assertTrue(e.goodSampleCount() <= e.totalSampleCount());
                    }
                }));
        tests.add(test(ResultType.RESPONSE_TIME, request(ReportType.RESPONSE_TIME).location("Frankfurt, DE"),
                (ResponseTimeResult r) -> {
                    assertEquals("Frankfurt, DE", r.location());
                    assertEquals(24, r.entries().size());
                    for (ResponseTimeResult.Entry e : r.entries()) {
                        assertTrue(e.minRespTime() <= e.avgRespTime() && e.avgRespTime() <= e.maxRespTime(),
                                e.toString());
                    }
                }));
        tests.add(test(ResultType.SERVICEABILITY, request(ReportType.SERVICEABILITY), (ServiceabilityResult r) -> {
            assertTrue(r.avgServiceableTime() > 9000 && r.avgServiceableTime() <= 10000, r.toString());
            for (ServiceabilityResult.Entry e : r.entries()) {
                assertEquals(LocalDateTime.parse(e.downTimeStampStart(), STAMP).plusSeconds(e.downTime()),
                        LocalDateTime.parse(e.downTimeStampEnd(), STAMP), "down time in seconds");
            }
        }));
        tests.add(test(ResultType.ALL_LOCATIONS, Wyn.request(ReportType.ALL_LOCATIONS).user("sysadmin"),
                (LocationListResult r) -> {
                    assertEquals(LOCATIONS, r.entries());
                    assertEquals(0, r.returnCode());
                }));
        tests.add(test(ResultType.ALL_URLS, Wyn.request(ReportType.ALL_URLS).user("alice"), (UrlListResult r) -> {
            assertEquals("alice", r.user());
            assertEquals(Arrays.asList("home", "checkout", "api", ""),
                    r.entries().stream().map(UrlListResult.Entry::alias).collect(Collectors.toList()));
            assertEquals(60, r.entries().get(2).sampleInterval());
        }));
        tests.add(test(ResultType.AVAILABILITY_ALERTS, request(ReportType.AVAILABILITY_ALERTS).url("NOURL"),
                (AvailabilityAlertResult r) -> {
                    assertEquals("alice", r.user());
                    assertEquals(r.totalCount(), r.entries().size());
                    for (AvailabilityAlertResult.Entry e : r.entries()) {
                        assertTrue(LOCATIONS.contains(e.location()), e.toString());
                        assertEquals(e.count() * e.sampleInterval(), e.downTime(), e.toString());
                    }
                }));
        for (ResultType<?, AvailabilityByLocationResult> t : Arrays.asList(ResultType.AVAILABILITY_BY_LOCATION,
                ResultType.AVAILABILITY_BY_LOCATION_2)) {
            tests.add(test(t, request(t.type()), (AvailabilityByLocationResult r) -> {
                assertEquals(HOME, r.url());
                assertEquals(LOCATIONS, r.entries().stream().map(AvailabilityByLocationResult.Entry::location)
                        .collect(Collectors.toList()));
                assertTrue(r.avgPctAvailable() > 0 && r.avgPctAvailable() <= 100);
                assertEquals(86400, r.reportInterval());
            }));
        }
        tests.add(test(ResultType.SEGMENTS_BY_LOCATION, request(ReportType.SEGMENTS_BY_LOCATION).url(CHECKOUT),
                (SegmentByLocationResult r) -> {
                    assertEquals(CHECKOUT, r.url());
                    for (SegmentByLocationResult.Entry e : r.entries()) {
                        assertEquals(e.avgRespTime(), e.serverRespTime() + e.networkRespTime(), e.toString());
                    }
                }));
        tests.add(test(ResultType.SEGMENTS, request(ReportType.SEGMENTS).location("S\u00e3o Paulo, BR"),
                (SegmentResult r) -> {
                    assertEquals("S\u00e3o Paulo, BR", r.location());
                    assertEquals("Transit One", r.ispName());
                    assertEquals(3600, r.periodInterval());
                    assertEquals(24, r.entries().size());
                }));
        tests.add(test(ResultType.OVERVIEW, Wyn.request(ReportType.OVERVIEW).user("alice"), (OverviewResult r) -> {
            assertEquals(4, r.webServerCount());
            assertEquals(6, r.locationCount());
            assertTrue(r.healthIndex() >= 0 && r.healthIndex() <= 100);
        }));
        tests.add(test(ResultType.BY_URL, Wyn.request(ReportType.BY_URL).user("alice").scrollAmount(100),
                (ByUrlResult r) -> {
                    assertEquals(4, r.entries().size());
                    for (ByUrlResult.Entry e : r.entries()) {
                        assertEquals(e.goodSampleCount() * 100 / e.totalSampleCount(), e.pctAvailable(), e.toString());
                    }
                }));
        tests.add(test(ResultType.COLLECTOR_INFO, Wyn.request(ReportType.COLLECTOR_INFO), (CollectorInfoResult r) -> {
            assertEquals("wyn-sample-01", r.collectorId());
            assertEquals("4.2.1", r.collectorVersion());
            assertEquals(30 * 86400, r.reportHistoryInterval());
            assertEquals(6, r.locationCount());
        }));
        tests.add(test(ResultType.CONSENSUS_ALERTS, request(ReportType.CONSENSUS_ALERTS).url("NOURL"),
                (ConsensusAlertResult r) -> {
                    assertEquals(r.entryCount(), r.entries().size());
                    assertEquals(0, r.reportTime().getEpochSecond() % 86400, "midnight UTC");
                }));
        return tests.stream();
    }

    /** One report type: its result, and what that must hold of the sample server's data. */
    private <T> DynamicTest test(ResultType<?, T> type, Request request, Consumer<T> check) {
        return DynamicTest.dynamicTest("type " + type.type().number() + " (" + type.type().reportName() + ")",
                () -> check.accept(client.fetch(type, request)));
    }

    /** The 24 hours of a response-time report in pages of ten, each page asked with the index the last one issued. */
    @Test
    void aLongReportComesPageByPage() throws Exception {
        Request request = request(ReportType.RESPONSE_TIME).location("Frankfurt, DE").scrollAmount(10);
        List<ResponseTimeResult> pages;
        try (Stream<ResponseTimeResult> s = client.pages(ResultType.RESPONSE_TIME, request, 50)) {
            pages = s.collect(Collectors.toList());
        }
        assertEquals(Arrays.asList(10, 10, 4), pages.stream().map(p -> p.entries().size())
                .collect(Collectors.toList()));
        assertEquals(Arrays.asList(11, 21, 0), pages.stream().map(ListResult::continueIdx)
                .collect(Collectors.toList()));
        List<String> hours = pages.stream().flatMap(p -> p.entries().stream())
                .map(e -> e.periodTimeStampStart().substring(11, 13)).collect(Collectors.toList());
        List<String> expected = new ArrayList<>();
        for (int h = 0; h < 24; h++) expected.add(String.format("%02d", h));
        assertEquals(expected, hours, "every hour once, in order");

        // Two pages only, as asked: the last one says the report goes on.
        List<ResponseTimeResult> two = client.pages(ResultType.RESPONSE_TIME, request, 2).collect(Collectors.toList());
        assertEquals(2, two.size());
        assertTrue(two.get(1).hasNextPage());
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        "unknown user       | mallory | London, UK | http://www.example.com/     | 0   | USER_NOT_FOUND",
        "unknown URL        | alice   | London, UK | http://unknown.example.net/ | 0   | URL_NOT_FOUND",
        "unknown location   | alice   | Atlantis   | http://www.example.com/     | 0   | LOC_NOT_FOUND",
        "never issued index | alice   | London, UK | http://www.example.com/     | 999 | FAIL_BAD_CONTIX",
    })
    void eachRefusalIsItsStatus(String why, String user, String location, String url, int continueIdx,
            MapResult.Status status) {
        WynStatusException e = assertThrows(WynStatusException.class, () -> client.fetch(ResultType.RELIABILITY,
                Wyn.request(ReportType.RELIABILITY).user(user).location(location).url(url).continueIdx(continueIdx)));
        assertEquals(status, e.status());
        assertFalse(e.isUnknownStatus());
        assertEquals(ReportType.RELIABILITY, e.reportType());
    }

    @Test
    void aUrlAddedIsListedAndARemovedOneIsGone() throws Exception {
        String feed = "https://blog.example.org/feed.xml";
        client.addUrl("alice", feed);
        assertTrue(urlsOf("alice").contains(feed));
        WynStatusException twice = assertThrows(WynStatusException.class, () -> client.addUrl("alice", feed));
        assertEquals(SampleMonitor.RC_ALREADY_MONITORED, twice.serverReturnCode());

        client.removeUrl("alice", feed);
        assertFalse(urlsOf("alice").contains(feed));
        WynStatusException gone = assertThrows(WynStatusException.class, () -> client.removeUrl("alice", feed));
        assertEquals(MapResult.Status.URL_NOT_FOUND, gone.status());

        client.removeUser("guest");
        assertEquals(MapResult.Status.USER_NOT_FOUND,
                assertThrows(WynStatusException.class, () -> urlsOf("guest")).status());
        assertEquals(MapResult.Status.USER_NOT_FOUND,
                assertThrows(WynStatusException.class, () -> client.removeUser("guest")).status());
    }

    private List<String> urlsOf(String user) throws IOException {
        return client.fetch(ResultType.ALL_URLS, Wyn.request(ReportType.ALL_URLS).user(user)).entries().stream()
                .map(UrlListResult.Entry::url).collect(Collectors.toList());
    }
}
