package example.frontend;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Collectors;
import java.util.stream.Stream;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;

import wyn.MapResult;
import wyn.Report;
import wyn.Wyn;
import wyn.report.ReportType;

/**
 * Every typed report interface against the real library, through the API
 * from a named package: a report object that has nothing but the interface's
 * methods (a dynamic proxy of it) receives every callback of its report
 * type, with the arguments in order. A method whose name or parameter types
 * differ from what the decoder looks up would leave the proxy without it,
 * and the decoding would fail.
 */
class TypedReportInterfacesTest {

    /** Records each call as name(arg,...) with texts quoted. */
    static final class Recorder implements InvocationHandler {
        final List<String> calls = new ArrayList<>();

        @Override
        public Object invoke(Object proxy, Method method, Object[] args) {
            if (method.getDeclaringClass() == Object.class) {
                switch (method.getName()) {
                    case "equals": return proxy == args[0];
                    case "hashCode": return System.identityHashCode(proxy);
                    default: return "Recorder";
                }
            }
            calls.add(method.getName() + "(" + Arrays.stream(args == null ? new Object[0] : args)
                    .map(a -> a instanceof String ? "\"" + a + "\"" : String.valueOf(a))
                    .collect(Collectors.joining(",")) + ")");
            return null;
        }
    }

    /** A zero-filled reply with its length word set and fields written at their offsets. */
    static final class Reply {
        private final ByteBuffer buf;

        Reply(int size) {
            buf = ByteBuffer.allocate(size).order(ByteOrder.LITTLE_ENDIAN);
            buf.putInt(0, size);
        }

        Reply i32(int offset, int value) {
            buf.putInt(offset, value);
            return this;
        }

        Reply text(int offset, String text) {
            byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
            for (int i = 0; i < bytes.length; i++) buf.put(offset + i, bytes[i]);
            return this;
        }

        byte[] bytes() {
            return buf.array();
        }
    }

    static final class Case {
        final int type;
        final byte[] reply;
        final List<String> expected;

        Case(int type, Reply reply, String... expected) {
            this.type = type;
            this.reply = reply.bytes();
            this.expected = Arrays.asList(expected);
        }

        @Override
        public String toString() {
            ReportType t = ReportType.of(type);
            return type + " " + t.reportName() + " " + t.reportInterface().getSimpleName();
        }
    }

    // The page report's first argument is the decoding time in UTC.
    private static final String ASCTIME =
            "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
            + "\\d\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n";

    static Stream<Case> cases() {
        List<Case> cases = new ArrayList<>();

        Reply page = new Reply(116 + 2 * 296).i32(20, 2)
                .i32(96, 100).i32(100, 200).i32(104, 400).i32(108, 800);
        page.text(116, "http://www.example.com/index.html").i32(116 + 260, 33)
                .i32(116 + 264, 41).i32(116 + 268, 9020)
                .i32(116 + 272, 11).i32(116 + 276, 12).i32(116 + 280, 13).i32(116 + 284, 14)
                .i32(116 + 288, 15);
        page.text(412, "https://shop.example.com/cart").i32(412 + 260, 29)
                .i32(412 + 264, 7).i32(412 + 268, 1400)
                .i32(412 + 272, 1).i32(412 + 276, 2).i32(412 + 280, 3).i32(412 + 284, 0)
                .i32(412 + 288, 1);
        cases.add(new Case(1, page,
                "setMaxBuckets(<time>,100,200,400,800)",
                "addPopPage(\"example.com/index.html\",41,9020,11,12,13,14,15)",
                "addPopPage(\"https://shop.example.com/cart\",7,1400,1,2,3,0,1)"));

        Reply stream = new Reply(116 + 2 * 320).i32(20, 2).i32(24, 0)
                .text(28, "2024-05-01 00:00:00").text(60, "2024-05-02 00:00:00")
                .i32(92, 3600).i32(96, 10).i32(100, 20).i32(104, 30).i32(108, 40);
        stream.text(116, "rtsp://media.example.com/live/news").text(116 + 256, "HD")
                .i32(116 + 260, 34);
        for (int v = 0; v < 13; v++) stream.i32(116 + 264 + 4 * v, 101 + v);
        stream.text(436, "rtsp://media.example.com/vod/trailer").text(436 + 256, "")
                .i32(436 + 260, 36);
        for (int v = 0; v < 13; v++) stream.i32(436 + 264 + 4 * v, -1 - v);
        cases.add(new Case(3, stream,
                "setData(\"2024-05-01 00:00:00\",\"2024-05-02 00:00:00\",3600,10,20,30,40)",
                "addVideoEntry(\"rtsp://media.example.com/live/news\",\"HD\","
                        + "101,102,103,104,105,106,107,108,109,110,111,112,113)",
                "addVideoEntry(\"rtsp://media.example.com/vod/trailer\",\"\","
                        + "-1,-2,-3,-4,-5,-6,-7,-8,-9,-10,-11,-12,-13)"));

        Reply reliability = new Reply(912 + 2 * 76).text(52, "London, UK").i32(308, 2)
                .i32(312, 48).i32(316, 3).i32(320, 300)
                .text(324, "2024-05-01 00:00").text(357, "2024-05-01 01:00")
                .text(390, "http://www.example.com/").i32(648, 23);
        reliability.text(912, "2024-05-01 00:00").text(912 + 33, "2024-05-01 00:02:13")
                .i32(912 + 68, 200);
        reliability.text(988, "2024-05-01 00:05").text(988 + 33, "2024-05-01 00:06:40")
                .i32(988 + 68, 503);
        cases.add(new Case(4, reliability,
                "setData(300,3,48,\"http://www.example.com/\",\"London, UK\","
                        + "\"2024-05-01 00:00\",\"2024-05-01 01:00\")",
                "addReliabilityEntry(\"2024-05-01 00:00\",\"2024-05-01 00:02:13\",200)",
                "addReliabilityEntry(\"2024-05-01 00:05\",\"2024-05-01 00:06:40\",503)"));

        // Types 5 and 6 share one layout; type 5 reads three fields of an entry.
        for (int type = 5; type <= 6; type++) {
            Reply r = new Reply(908 + 2 * 92).text(52, "S\u00e3o Paulo, BR").i32(308, 2)
                    .i32(312, 21).text(316, "2024-05-01 00:00").text(349, "2024-05-02 00:00")
                    .i32(384, 900).text(388, "http://www.example.org/news/").i32(644, 28);
            r.text(908, "2024-05-01 00:00").i32(908 + 68, 10).i32(908 + 72, 90)
                    .i32(908 + 76, 40).i32(908 + 80, 12).i32(908 + 84, 11);
            r.text(1000, "2024-05-01 01:00").i32(1000 + 68, 15).i32(1000 + 72, 300)
                    .i32(1000 + 76, 55).i32(1000 + 80, 12).i32(1000 + 84, 12);
            String header = "setData(900,21,\"http://www.example.org/news/\",\"S\u00e3o Paulo, BR\","
                    + "\"2024-05-01 00:00\",\"2024-05-02 00:00\")";
            cases.add(type == 5
                    ? new Case(5, r, header,
                            "addAvailabilityEntry(\"2024-05-01 00:00\",12,11)",
                            "addAvailabilityEntry(\"2024-05-01 01:00\",12,12)")
                    : new Case(6, r, header,
                            "addRsptimeEntry(\"2024-05-01 00:00\",10,90,40,12,11)",
                            "addRsptimeEntry(\"2024-05-01 01:00\",15,300,55,12,12)"));
        }

        Reply service = new Reply(912 + 2 * 80).text(52, "Tokyo, JP").i32(308, 2)
                .i32(312, 9970).i32(316, 0).text(320, "2024-04-01").text(353, "2024-05-01")
                .i32(388, 300).text(392, "https://api.example.net/v2/status").i32(648, 33);
        service.text(912, "2024-04-03 02:10").text(912 + 33, "2024-04-03 02:25")
                .i32(912 + 68, 900).i32(912 + 72, 3);
        service.text(992, "2024-04-19 23:55").text(992 + 33, "2024-04-20 00:05")
                .i32(992 + 68, 600).i32(992 + 72, 2);
        cases.add(new Case(7, service,
                "setData(300,0,9970,\"https://api.example.net/v2/status\",\"Tokyo, JP\","
                        + "\"2024-04-01\",\"2024-05-01\")",
                "addServiceabilityEntry(\"2024-04-03 02:10\",\"2024-04-03 02:25\",900,3)",
                "addServiceabilityEntry(\"2024-04-19 23:55\",\"2024-04-20 00:05\",600,2)"));

        Reply locations = new Reply(32 + 2 * 260).i32(20, 2).i32(24, 6)
                .text(32, "New York, US").text(292, "Frankfurt, DE");
        cases.add(new Case(8, locations,
                "setData(6)",
                "addLocationsEntry(\"New York, US\")",
                "addLocationsEntry(\"Frankfurt, DE\")"));

        Reply urls = new Reply(68 + 2 * 300).text(20, "alice").i32(52, 2).i32(56, 3600)
                .i32(60, 0);
        urls.text(68, "http://www.example.com/").text(68 + 256, "home").i32(68 + 288, 300)
                .i32(68 + 292, 0);
        urls.text(368, "https://shop.example.com/cart").i32(368 + 288, 600).i32(368 + 292, 4);
        cases.add(new Case(9, urls,
                "setData(\"alice\",3600,0)",
                "addGetallurlsEntry(\"http://www.example.com/\",\"home\",300,0)",
                "addGetallurlsEntry(\"https://shop.example.com/cart\",\"\",600,4)"));

        Reply alerts = new Reply(72 + 2 * 828).text(20, "alice").i32(52, 2).i32(56, 0)
                .i32(60, 2).i32(64, 3);
        alert(alerts, 72, "http://www.example.com/", "Example Telecom", "London, UK",
                "2024-05-01 10:15", 300, 503, 1200, 4, 0xFFFF);
        alert(alerts, 900, "https://shop.example.com/cart", "Transit One", "Tokyo, JP",
                "2024-05-01 11:00", 600, 0, 60, 1, 0);
        cases.add(new Case(12, alerts,
                "setData(\"alice\",0,3,2)",
                "addAlertEntry(\"London, UK\",\"http://www.example.com/\",\"2024-05-01 10:15\","
                        + "\"Example Telecom\",503,1200,4,300)",
                "addAlertEntry(\"Tokyo, JP\",\"https://shop.example.com/cart\",\"2024-05-01 11:00\","
                        + "\"Transit One\",0,60,1,600)"));

        for (int type = 13; type <= 14; type++) {
            Reply r = new Reply(400 + 2 * 536).text(20, "alice").i32(52, 2).i32(56, 0)
                    .i32(60, 97).text(64, "2024-05-01").text(97, "2024-05-02").i32(132, 86400)
                    .text(136, "http://www.example.com/");
            r.text(400, "London, UK").text(400 + 256, "Example Telecom").i32(400 + 512, 10)
                    .i32(400 + 516, 90).i32(400 + 520, 40).i32(400 + 524, 12).i32(400 + 528, 11);
            r.text(936, "Sydney, AU").text(936 + 256, "Southern Cross Net").i32(936 + 512, 80)
                    .i32(936 + 516, 700).i32(936 + 520, 210).i32(936 + 524, 12)
                    .i32(936 + 528, 12);
            cases.add(new Case(type, r,
                    "setData(\"2024-05-01\",\"2024-05-02\",\"http://www.example.com/\",86400,0,97)",
                    "addUrlByLocationEntry(\"London, UK\",\"Example Telecom\",40,10,90,12,11)",
                    "addUrlByLocationEntry(\"Sydney, AU\",\"Southern Cross Net\",210,80,700,12,12)"));
        }

        Reply segByLoc = new Reply(396 + 2 * 528).i32(52, 2).i32(56, 0)
                .text(60, "2024-05-01").text(93, "2024-05-02").i32(128, 3600)
                .text(132, "http://www.example.com/");
        segByLoc.text(396, "London, UK").text(396 + 256, "Example Telecom").i32(396 + 512, 120)
                .i32(396 + 516, 80).i32(396 + 520, 200);
        segByLoc.text(924, "Tokyo, JP").text(924 + 256, "Transit One").i32(924 + 512, 130)
                .i32(924 + 516, 260).i32(924 + 520, 390);
        cases.add(new Case(15, segByLoc,
                "setData(\"2024-05-01\",\"2024-05-02\",\"http://www.example.com/\",3600,0)",
                "addSegByLocEntry(\"London, UK\",\"Example Telecom\",120,80,200)",
                "addSegByLocEntry(\"Tokyo, JP\",\"Transit One\",130,260,390)"));

        Reply segments = new Reply(908 + 2 * 84).i32(52, 2).i32(56, 7)
                .text(60, "2024-05-01 00:00").text(93, "2024-05-01 02:00")
                .text(126, "http://www.example.com/").i32(388, 3600)
                .text(392, "Frankfurt, DE").text(648, "Rhein Carrier");
        segments.text(908, "2024-05-01 00:00").text(908 + 33, "2024-05-01 01:00")
                .i32(908 + 68, 110).i32(908 + 72, 60).i32(908 + 76, 170);
        segments.text(992, "2024-05-01 01:00").text(992 + 33, "2024-05-01 02:00")
                .i32(992 + 68, 105).i32(992 + 72, 75).i32(992 + 76, 180);
        cases.add(new Case(16, segments,
                "setData(\"2024-05-01 00:00\",\"2024-05-01 02:00\",\"http://www.example.com/\","
                        + "\"Frankfurt, DE\",\"Rhein Carrier\",3600,7)",
                "addSegmentEntry(\"2024-05-01 00:00\",\"2024-05-01 01:00\",110,60,170)",
                "addSegmentEntry(\"2024-05-01 01:00\",\"2024-05-01 02:00\",105,75,180)"));

        Reply overview = new Reply(80).i32(52, 1).i32(56, 2).i32(60, 3).i32(64, 4).i32(68, 5)
                .i32(72, 6).i32(76, 7);
        // webSrvProbCt, webSrvCt, locCt, netProbCt, appSrvCt, appSrvProbCt, healthIndex
        cases.add(new Case(17, overview, "setData(1,2,5,6,4,3,7)"));

        Reply byUrl = new Reply(400 + 2 * 288).text(20, "alice").i32(308, 2).i32(312, 0)
                .text(324, "2024-05-01").text(357, "2024-05-02").i32(392, 86400);
        byUrl.text(400, "http://www.example.com/").i32(400 + 260, 10).i32(400 + 264, 90)
                .i32(400 + 268, 40).i32(400 + 272, 12).i32(400 + 276, 11).i32(400 + 280, 91);
        byUrl.text(688, "https://shop.example.com/cart").i32(688 + 260, 20).i32(688 + 264, 900)
                .i32(688 + 268, 300).i32(688 + 272, 288).i32(688 + 276, 288)
                .i32(688 + 280, 100);
        cases.add(new Case(18, byUrl,
                "setData(\"2024-05-01\",\"2024-05-02\",86400,0)",
                "addByURLEntry(\"http://www.example.com/\",40,10,90,91,12,11)",
                "addByURLEntry(\"https://shop.example.com/cart\",300,20,900,100,288,288)"));

        Reply collector = new Reply(92).text(20, "collector-01").text(36, "4.2.1")
                .text(52, "2.0").i32(68, 300).i32(72, 3600).i32(76, 2592000).i32(80, 2)
                .i32(84, 6).i32(88, 14);
        cases.add(new Case(20, collector,
                "setData(\"collector-01\",\"4.2.1\",\"2.0\",300,3600,2592000,2,6,14)"));

        Reply consensus = new Reply(76 + 3 * 828).text(20, "alice").i32(52, 3).i32(56, 0)
                .i32(60, 3).i32(64, 1714557600).i32(68, 2).i32(72, 0x7FF);
        alert(consensus, 76, "http://www.example.com/", "Example Telecom", "London, UK",
                "2024-05-01 10:15", 300, 503, 1200, 4, 0x80);
        alert(consensus, 904, "https://shop.example.com/cart", "Transit One", "Tokyo, JP",
                "2024-05-01 11:00", 600, 0, 60, 1, 0x240);
        alert(consensus, 1732, "https://api.example.net/v2/status", "Rhein Carrier",
                "Frankfurt, DE", "2024-05-01 11:30", 300, 404, 30, 2, 0x300);
        cases.add(new Case(21, consensus,
                "setData(\"alice\",3,0,3,1714557600,2)",
                "addAlertEntry(\"http://www.example.com/\",\"Example Telecom\",\"London, UK\","
                        + "\"2024-05-01 10:15\",300,503,1200,4,1,0,0,0)",
                "addAlertEntry(\"https://shop.example.com/cart\",\"Transit One\",\"Tokyo, JP\","
                        + "\"2024-05-01 11:00\",600,0,60,1,0,1,1,0)",
                "addAlertEntry(\"https://api.example.net/v2/status\",\"Rhein Carrier\","
                        + "\"Frankfurt, DE\",\"2024-05-01 11:30\",300,404,30,2,0,0,0,0)"));
        return cases.stream();
    }

    private static void alert(Reply r, int at, String url, String isp, String location,
            String start, int sampleInterval, int latestStatusCode, int downTime, int count,
            int flags) {
        r.text(at, url).text(at + 260, isp).text(at + 516, location).text(at + 772, start)
                .i32(at + 808, sampleInterval).i32(at + 812, latestStatusCode)
                .i32(at + 816, downTime).i32(at + 820, count).i32(at + 824, flags);
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("cases")
    void interfaceReceivesEveryCallbackOfItsType(Case c) {
        Class<?> iface = ReportType.of(c.type).reportInterface();
        assertNotNull(iface, "report type " + c.type + " has an interface");
        Recorder recorder = new Recorder();
        Object report = Proxy.newProxyInstance(iface.getClassLoader(), new Class<?>[] {iface},
                recorder);

        MapResult result = decodeInto(c.reply, Report.of(c.type), report);

        assertEquals(MapResult.Status.DECODED, result.status(), result.toString());
        assertEquals(0, result.code());
        List<String> calls = new ArrayList<>();
        for (String call : recorder.calls) calls.add(call.replaceFirst("\"" + ASCTIME + "\"", "<time>"));
        assertEquals(c.expected, calls);
    }

    /** A report class written the ordinary way, as a front end would. */
    static final class ResponseTimeTable implements wyn.report.ResponseTimeReport {
        String url;
        int continueIdx = -1;
        final List<Integer> averages = new ArrayList<>();

        @Override
        public void setData(int sampleInterval, int continueIdx, String url, String location,
                String timeStampStart, String timeStampEnd) {
            this.url = url;
            this.continueIdx = continueIdx;
        }

        @Override
        public void addRsptimeEntry(String periodTimeStampStart, int minRespTime,
                int maxRespTime, int avgRespTime, int totalSampleCount, int goodSampleCount) {
            averages.add(avgRespTime);
        }
    }

    @Test
    void ordinaryImplementingClassIsCalledToo() {
        Case rt = cases().filter(c -> c.type == 6).findFirst().get();
        ResponseTimeTable table = new ResponseTimeTable();

        assertEquals(MapResult.Status.DECODED,
                Wyn.decode(rt.reply, Report.RESPONSE_TIME, table).status());

        assertEquals("http://www.example.org/news/", table.url);
        assertEquals(21, table.continueIdx);
        assertEquals(Arrays.asList(40, 55), table.averages);
    }

    /** The proxy, cast to the type's interface as a front end's own class would be. */
    private static <R> MapResult decodeInto(byte[] reply, Report<R> type, Object report) {
        return Wyn.decode(reply, type, type.reportInterface().cast(report));
    }

    @Test
    void reportNamesAndLengthsMatchTheRequestsTheLibraryBuilds() {
        for (ReportType type : ReportType.values()) {
            byte[] request = Wyn.request(type).build();
            int n = type.number();
            int expected = n <= 3 ? 32 : n >= 8 && n <= 11 || n == 19 ? 368 : 580;
            assertEquals(expected, request.length, type.toString());
            assertEquals(expected, ByteBuffer.wrap(request).order(ByteOrder.LITTLE_ENDIAN).getInt(0));
            String name = new String(request, 4, 16, StandardCharsets.US_ASCII);
            assertEquals(String.format("%-15s\0", type.reportName()), name, type.toString());
            assertEquals(type, Report.of(n).type());
        }
    }
}
