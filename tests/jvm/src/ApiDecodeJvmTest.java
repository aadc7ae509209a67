import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicReference;
import java.util.logging.Level;
import java.util.logging.Logger;
import java.util.stream.IntStream;
import java.util.stream.Stream;

import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

import wyn.MapResult;
import wyn.Report;
import wyn.Wyn;
import wyn.report.AvailabilityByLocationReport;
import wyn.report.LocationListReport;

import wyntest.TestData;
import wyntest.TestLayouts;
import wyntest.TestReply;
import wyntest.TestReport;
import wyntest.TestReports;

/**
 * The packaged API's decode (one native call that describes the reply, the
 * calls made in Java) against mapData, the contract: the same result and the
 * same calls with the same texts for every layout and every kind of text,
 * an exception of the report object reaching the caller, replies not of the
 * type refused, and another thread changing the array while it is decoded.
 * Tracing stays off in this JVM; ApiTraceJvmTest runs the trace file's
 * scenarios in JVMs of their own.
 */
class ApiDecodeJvmTest {
    private static Level level;

    /** The refusals below log warnings that only clutter the test's output. */
    @BeforeAll
    static void quiet() {
        level = Logger.getLogger(Wyn.LOGGER_NAME).getLevel();
        Logger.getLogger(Wyn.LOGGER_NAME).setLevel(Level.OFF);
    }

    @AfterAll
    static void loud() {
        Logger.getLogger(Wyn.LOGGER_NAME).setLevel(level);
    }

    /** Decodes through the API into a recorder; returns its calls and the result's code, last. */
    @SuppressWarnings("unchecked")
    static List<String> viaApi(byte[] reply, int type) {
        Report<Object> kind = (Report<Object>) Report.of(type);
        TypedRecorder[] recorder = new TypedRecorder[1];
        List<String> out = new ArrayList<>();
        MapResult r;
        if (kind.hasReportObject()) {
            r = Wyn.decode(reply, kind, TypedRecorder.of(kind, recorder));
            out.addAll(recorder[0].calls());
        } else {
            r = Wyn.decode(reply, (Report<Void>) (Report<?>) kind);
        }
        out.add("code " + r.code());
        return out;
    }

    static List<String> viaMapData(byte[] reply, int type) {
        TestReport report = TestReports.forType(type);
        int code = WYNreport.mapData(reply, report, type);
        List<String> out = new ArrayList<>(report.calls());
        out.add("code " + code);
        return out;
    }

    @TestFactory
    Stream<DynamicTest> everyLayoutDecodesAsMapDataDoes() {
        List<DynamicTest> tests = new ArrayList<>();
        for (int type : TestLayouts.DECODED_TYPES) {
            for (TestLayouts.Texts texts : TestLayouts.Texts.values()) {
                for (int[] shape : new int[][] {{0, 0}, {1, 1}, {3, 3}, {2, 3}}) {
                    TestLayouts.Sample s = TestLayouts.sample(type, shape[0], shape[1], texts);
                    tests.add(DynamicTest.dynamicTest(s + ", " + texts + ", count " + shape[1], () -> {
                        List<String> expected = new ArrayList<>(s.calls);
                        expected.add("code " + s.result);
                        assertEquals(expected, viaApi(s.reply, type), "the layout's calls");
                        assertEquals(viaMapData(s.reply, type), viaApi(s.reply, type), "mapData's calls");
                    }));
                }
            }
        }
        return tests.stream();
    }

    /** Longer than the window the library reads a long reply through. */
    @Test
    void aLongReplyDecodesWhole() {
        for (int type : new int[] {1, 3, 6, 13, 21}) {
            TestLayouts.Sample s = TestLayouts.sample(type, 200, 200, TestLayouts.Texts.BAD_UTF8);
            assertTrue(s.reply.length > 16384, s.toString());
            assertEquals(viaMapData(s.reply, type), viaApi(s.reply, type), s.toString());
        }
    }

    static Stream<Arguments> sharedTexts() {
        return TestData.texts().stream().map(Arguments::of);
    }

    /** The texts of tests/data/texts.txt: each kind of text, made in Java or natively. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("sharedTexts")
    void aTextArrivesAsMapDataMakesIt(String name, byte[] text, String expected) {
        byte[] reply = new TestReply(32 + 260).text(4, "WYNH_GETALLLOCS").i32(20, 1).raw(32, text).bytes();
        assertEquals(List.of("setData(0)", TestReport.call("addLocationsEntry", expected), "code 0"),
                viaApi(reply, 8));
        // Two texts to an entry, the first of them a different kind.
        byte[] two = new TestReply(400 + 536).text(4, "AVA_LOC_REPORT").i32(52, 1).raw(400, text)
                .text(656, "\u00e9t\u00e9").bytes();
        assertEquals(viaMapData(two, 13), viaApi(two, 13));
    }

    @Test
    void aReportMethodThatThrowsEndsTheDecodeAndReachesTheCaller() {
        byte[] reply = TestLayouts.sample(6, 3).reply;
        for (int at = 1; at <= 4; at++) {
            TypedRecorder[] recorder = new TypedRecorder[1];
            Object report = TypedRecorder.of(Report.RESPONSE_TIME, recorder, at);
            TestReport.CallbackFailure e = assertThrows(TestReport.CallbackFailure.class,
                    () -> Wyn.decode(reply, Report.RESPONSE_TIME, Report.RESPONSE_TIME.reportInterface().cast(report)));
            assertSame(recorder[0].thrown, e, "the report's own exception");
            assertEquals(at, recorder[0].calls().size(), "no call after the one that threw");
        }
        // The thread's next decode is whole.
        assertEquals(viaMapData(reply, 6), viaApi(reply, 6));
    }

    /** A report method that decodes another reply gets it whole, and its caller's goes on. */
    @Test
    void aReportMethodMayDecodeAnotherReply() {
        byte[] outer = TestLayouts.sample(8, 3).reply;
        byte[] inner = TestLayouts.sample(6, 2, 2, TestLayouts.Texts.BAD_UTF8).reply;
        List<String> seen = new ArrayList<>();
        Wyn.decode(outer, Report.ALL_LOCATIONS, new LocationListReport() {
            @Override
            public void setData(int returnCode) {
                seen.add("setData " + returnCode);
            }

            @Override
            public void addLocationsEntry(String location) {
                seen.add(location);
                seen.add(String.join(";", viaApi(inner, 6)));
            }
        });
        List<String> expected = new ArrayList<>();
        List<String> outerCalls = viaMapData(outer, 8);
        expected.add("setData 10024");
        String innerCalls = String.join(";", viaMapData(inner, 6));
        for (int k = 1; k <= 3; k++) {
            String call = outerCalls.get(k);
            expected.add(call.substring("addLocationsEntry(\"".length(), call.length() - 2));
            expected.add(innerCalls);
        }
        assertEquals(expected, seen);
    }

    /**
     * A reply that cannot be of the type: refused before any call, where
     * mapData decodes it by the type alone.
     */
    @Test
    void aReplyOfAnotherTypeIsRefusedBeforeAnyCall() {
        byte[] responseTimes = TestLayouts.sample(6, 2).reply;
        byte[] named = Arrays.copyOf(responseTimes, responseTimes.length);
        System.arraycopy("AV_RESPTIME_REP".getBytes(java.nio.charset.StandardCharsets.US_ASCII), 0, named, 4, 15);
        assertEquals(List.of("code 1"), viaApi(named, 4), "a type 6 reply as type 4");
        assertEquals(List.of("code 1"), viaApi(named, 7), "a type 6 reply as type 7");
        assertEquals(viaMapData(named, 6), viaApi(named, 6), "as type 6 itself");

        byte[] overview = TestLayouts.sample(17, 0).reply;
        byte[] longer = new TestReply(81).raw(0, overview).reportLen(81).bytes();
        assertEquals(List.of("code 1"), viaApi(longer, 17), "81 bytes as type 17");
        assertEquals(2, viaMapData(longer, 17).size(), "mapData decodes it all the same");
        assertEquals(List.of("code 1"), viaApi(responseTimes, 17), "a type 6 reply as type 17");
    }

    /**
     * Another thread changing the reply while it is decoded: texts may come
     * out changed, but nothing else does, and nothing breaks.
     */
    @Test
    void anotherThreadChangingTheTextsChangesTextsAlone() throws Exception {
        for (int entries : new int[] {3, 200}) {  // read whole, and a window at a time
            TestLayouts.Sample s = TestLayouts.sample(13, entries);
            List<String> intsOnly = stripTexts(s.calls);
            byte[] reply = s.reply.clone();
            TestLayouts.Layout l = s.layout;
            int[] textAt = IntStream.range(0, entries)
                    .flatMap(k -> IntStream.of(l.firstEntry + k * l.entrySize, l.firstEntry + k * l.entrySize + 256))
                    .toArray();
            AtomicBoolean stop = new AtomicBoolean();
            Thread changer = new Thread(() -> {
                byte[] values = {'x', (byte) 0xE9, 0, (byte) 0xC3, (byte) 0x80, (byte) 0xF0};
                for (int i = 0; !stop.get(); i++) {
                    int at = textAt[i % textAt.length] + i % 7;
                    reply[at] = values[i % values.length];
                }
            });
            changer.start();
            try {
                for (int i = 0; i < 300; i++) {
                    TypedRecorder[] recorder = new TypedRecorder[1];
                    MapResult r = Wyn.decode(reply, Report.AVAILABILITY_BY_LOCATION,
                            TypedRecorder.of(Report.AVAILABILITY_BY_LOCATION, recorder));
                    assertEquals(MapResult.Status.DECODED, r.status());
                    assertEquals(intsOnly, stripTexts(recorder[0].calls()));
                }
            } finally {
                stop.set(true);
                changer.join();
            }
        }
    }

    /** The same with every byte fair game, the length word and the count too. */
    @Test
    void anotherThreadChangingAnyByteBreaksNothing() throws Exception {
        byte[] reply = TestLayouts.sample(13, 200).reply.clone();
        AtomicBoolean stop = new AtomicBoolean();
        AtomicReference<Throwable> failure = new AtomicReference<>();
        Thread changer = new Thread(() -> {
            java.util.SplittableRandom random = new java.util.SplittableRandom(7);
            while (!stop.get()) reply[random.nextInt(random.nextBoolean() ? 64 : reply.length)] = (byte) random.nextInt();
        });
        changer.start();
        try {
            for (int i = 0; i < 2000; i++) {
                AvailabilityByLocationReport report = new AvailabilityByLocationReport() {
                    @Override
                    public void setData(String start, String end, String url, int interval, int continueIdx,
                            int avgPctAvailable) {}

                    @Override
                    public void addUrlByLocationEntry(String location, String ispName, int avgRespTime,
                            int minRespTime, int maxRespTime, int totalSampleCount, int goodSampleCount) {}
                };
                try {
                    Wyn.decode(reply, Report.AVAILABILITY_BY_LOCATION, report);
                } catch (Throwable t) {
                    failure.compareAndSet(null, t);
                }
            }
        } finally {
            stop.set(true);
            changer.join();
        }
        assertNull(failure.get());
    }

    private static List<String> stripTexts(List<String> calls) {
        List<String> out = new ArrayList<>();
        for (String c : calls) out.add(c.replaceAll("\"([^\"\\\\]|\\\\.)*\"", "T"));
        return out;
    }
}
