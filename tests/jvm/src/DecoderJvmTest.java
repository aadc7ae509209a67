import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.time.Instant;
import java.time.LocalDateTime;
import java.time.ZoneOffset;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import java.util.stream.IntStream;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;

import wyntest.TestData;
import wyntest.TestLayouts;
import wyntest.TestReply;
import wyntest.TestReport;
import wyntest.TestReports;
import wyntest.TestUrlBreaks;

/**
 * Replies decoded end to end into report objects that have exactly the
 * methods of their report type: whole call sequences, Java exceptions from
 * callbacks, missing methods and texts that are not modified UTF-8.
 */
class DecoderJvmTest {

    /** Decodes the sample and checks the result, the whole call sequence and that the reply is unchanged. */
    static void assertDecodes(TestLayouts.Sample s) {
        final byte[] reply = s.reply.clone();
        final TestReport report = s.report();
        assertEquals(s.result, WYNreport.mapData(reply, report, s.type), "result of " + s);
        assertEquals(s.calls, report.calls(), "calls for " + s);
        assertArrayEquals(s.reply, reply, "the reply is left as it was");
    }

    private static Stream<Integer> types() {
        return IntStream.of(TestLayouts.DECODED_TYPES).boxed();
    }

    private static Stream<Integer> typesWithCallbacks() {
        return types().filter(t -> t != 10 && t != 11);
    }

    private static Stream<Integer> typesWithEntries() {
        return types().filter(t -> TestLayouts.layout(t).hasEntries());
    }

    @TestFactory
    Stream<DynamicTest> everyLayoutDeliversHeaderThenEntriesInOrder() {
        return types().map(t -> DynamicTest.dynamicTest("type " + t,
                () -> assertDecodes(TestLayouts.sample(t, 3))));
    }

    @TestFactory
    Stream<DynamicTest> aCountOfZeroOrBelowGivesTheHeaderCallOnly() {
        return typesWithEntries().flatMap(t -> Stream.of(0, -5, Integer.MIN_VALUE).map(count ->
                DynamicTest.dynamicTest("type " + t + " count " + count, () -> {
                    TestLayouts.Sample s = TestLayouts.sample(t, 1, count, TestLayouts.Texts.PLAIN);
                    assertEquals(1, s.calls.size());
                    assertDecodes(s);
                })));
    }

    @Test
    void overviewValuesArriveInTheirCallbackOrder() {
        TestReply r = new TestReply(80);
        for (int i = 0; i < 7; i++) r.i32(52 + 4 * i, i + 1);
        TestReport report = TestReports.forType(17);
        assertEquals(0, WYNreport.mapData(r.bytes(), report, 17));
        assertEquals(List.of("setData(1,2,5,6,4,3,7)"), report.calls());
    }

    @ParameterizedTest(name = "type {0} reportrc {1}")
    @CsvSource({"10,0", "10,7", "11,3", "11,-2"})
    void urlAddAndRemoveReturnTheServersCodeAndCallNothing(int type, int reportrc) {
        TestReport report = TestReports.forType(type);
        assertEquals(reportrc, WYNreport.mapData(new TestReply(64).i32(60, reportrc).bytes(), report, type));
        assertEquals(List.of(), report.calls());
    }

    @ParameterizedTest(name = "flags {0}")
    @CsvSource({"0x80,1,0,0,0", "0x240,0,1,1,0", "0x140,0,1,0,1", "0x300,0,0,0,0", "0x3C0,1,1,1,1",
            "0xFFFFFC3F,0,0,0,0", "-1,1,1,1,1"})
    void consensusAlertFlagsCountBits200And100OnlyUnderBit40(String flags, int b80, int b40, int b240, int b140) {
        TestLayouts.Sample s = TestLayouts.sample(21, 1);
        final byte[] reply = s.reply.clone();
        setInt(reply, 76 + 824, (int) Long.decode(flags).longValue());
        TestReport report = TestReports.forType(21);
        assertEquals(0, WYNreport.mapData(reply, report, 21));
        final String call = report.calls().get(1);
        assertTrue(call.endsWith("," + b80 + "," + b40 + "," + b240 + "," + b140 + ")"), call);
    }

    @Test
    void types13And14DecodeAlike() {
        TestLayouts.Sample s = TestLayouts.sample(13, 2);
        TestReport as13 = TestReports.forType(13);
        TestReport as14 = TestReports.forType(14);
        assertEquals(0, WYNreport.mapData(s.reply, as13, 13));
        assertEquals(0, WYNreport.mapData(s.reply, as14, 14));
        assertEquals(as13.calls(), as14.calls());
    }

    /** Types 1 and 3: an entry with a URL length below 10 ends the list; the result stays 0. */
    @TestFactory
    Stream<DynamicTest> aShortUrlLengthEndsTheList() {
        return Stream.of(1, 3).flatMap(t -> Stream.of(10, 9, 0, -1, Integer.MIN_VALUE).map(urlLen ->
                DynamicTest.dynamicTest("type " + t + " entry 3 of 5 urlLen " + urlLen, () -> {
                    TestLayouts.Sample s = TestLayouts.sample(t, 5);
                    final byte[] reply = s.reply.clone();
                    setInt(reply, s.layout.firstEntry + 2 * s.layout.entrySize + s.layout.urlLenAt, urlLen);
                    TestReport report = s.report();
                    assertEquals(0, WYNreport.mapData(reply, report, t));
                    // Header and entries 1 and 2, or all five when the length passes.
                    assertEquals(s.calls.subList(0, urlLen >= 10 ? 6 : 3), report.calls());
                })));
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
            "www.abcdefghijk|abcdefghijk",
            "HTTP://WWW.abcdefghijk|abcdefghijk",
            "http://wwwxample.com/a|wwwxample.com/a",
            "http://example.com/index.html|example.com/index.html",
            // 35 characters after the prefix: no break; 36: one pass.
            "http://www.abcdefghijabcdefghijabcdefghijabcde|abcdefghijabcdefghijabcdefghijabcde",
            "http://www.abcdefghijabcdefghijabcdefghijabcdef|abcdefghijabcdefghijabcdefghijabcd<br>ef",
            // Exact match at a window end: the segment ends just before it.
            "abcdefghijabcdefghijabcdefghijabcd/efghij|abcdefghijabcdefghijabcdefghijabcd<br>/efghij",
            // The 69-character text with one '.' at position 1: no trailing break.
            "a.cdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghi"
                    + "|a<br>.cdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghi",
    })
    void pageUrlsReachTheReportAsDisplayText(String url, String display) {
        assertEquals(display, TestUrlBreaks.display(url), "the tests' own model");
        TestReport report = decodePage(url);
        assertEquals(TestReport.quote(display), firstArgument(report.calls().get(1)));
    }

    @Test
    void pageUrlsOfEveryLengthAndShapeReachTheReportAsDisplayText() {
        final String word = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        List<String> urls = new ArrayList<>();
        // The worked example: 82 characters, breaks only at 4, 12, 16 and 24 after the prefix.
        urls.add("http://www.abcd.efghijk.mno/qrstuvw/" + word.substring(0, 46));
        urls.add(word + word); // 124 characters, hard cuts only
        urls.add((word + word).substring(0, 70)); // 70 characters: 34, 35 and 1
        StringBuilder long300 = new StringBuilder();
        while (long300.length() < 300) long300.append("abc/def.gh=ij?");
        urls.add(long300.substring(0, 300));
        urls.add("http://www.example.com/cgi-bin/report?user=someone&location=somewhere&page=2&sort=asc");
        for (String url : urls) {
            TestReport report = decodePage(url);
            assertEquals(TestReport.quote(TestUrlBreaks.display(url)), firstArgument(report.calls().get(1)), url);
        }
        assertEquals(79, TestUrlBreaks.display(urls.get(0)).length(), "the worked example's display length");
    }

    @Test
    void thePageReportTimeIsTheCurrentTimeInUtc() {
        TestReports.PopPage report = (TestReports.PopPage) decodePage("http://example.com/");
        assertEquals("setMaxBuckets(\"<time>\",10096,10100,10104,10108)", report.calls().get(0));
        final String time = report.lastTime;
        assertEquals(25, time.length());
        LocalDateTime stamp = LocalDateTime.parse(time.trim(),
                DateTimeFormatter.ofPattern("EEE MMM dd HH:mm:ss yyyy", Locale.ENGLISH));
        Duration off = Duration.between(stamp.toInstant(ZoneOffset.UTC), Instant.now()).abs();
        assertTrue(off.getSeconds() < 60, "the time text shows UTC: " + time);
    }

    private static TestReport decodePage(String url) {
        TestLayouts.Sample s = TestLayouts.sample(1, 1);
        final byte[] reply = s.reply.clone();
        final byte[] text = url.getBytes(StandardCharsets.US_ASCII);
        Arrays.fill(reply, 116, 116 + 260, (byte) 0);
        System.arraycopy(text, 0, reply, 116, Math.min(text.length, 259));
        TestReport report = s.report();
        assertEquals(0, WYNreport.mapData(reply, report, 1));
        assertEquals(2, report.calls().size());
        return report;
    }

    private static String firstArgument(String call) {
        // addPopPage("...",n,...): the quoted text up to the quote before the first int.
        return call.substring(call.indexOf('(') + 1, call.lastIndexOf('"') + 1);
    }

    static void setInt(byte[] b, int offset, int value) {
        b[offset] = (byte) value;
        b[offset + 1] = (byte) (value >>> 8);
        b[offset + 2] = (byte) (value >>> 16);
        b[offset + 3] = (byte) (value >>> 24);
    }

    /** A callback that throws: the exception reaches mapData's caller and no further call is made. */
    @TestFactory
    Stream<DynamicTest> aThrowingCallbackEndsTheDecoding() {
        return typesWithCallbacks().flatMap(t -> {
            final TestLayouts.Sample s = TestLayouts.sample(t, 3);
            final int calls = s.calls.size();
            return IntStream.of(1, 2, calls).distinct().filter(n -> n <= calls).mapToObj(n ->
                    DynamicTest.dynamicTest("type " + t + " call " + n + " of " + calls + " throws", () -> {
                        TestReport report = s.report().throwingAt(n);
                        TestReport.CallbackFailure thrown = assertThrows(TestReport.CallbackFailure.class,
                                () -> WYNreport.mapData(s.reply, report, t));
                        assertSame(report.thrown(), thrown, "the callback's own exception");
                        assertEquals(s.calls.subList(0, n), report.calls());
                        // The library is fine afterwards.
                        assertDecodes(s);
                    }));
        });
    }

    /** A report object without the method: NoSuchMethodError reaches the caller, and nothing is called. */
    @TestFactory
    Stream<DynamicTest> aMissingMethodReachesTheCallerAsNoSuchMethodError() {
        return typesWithCallbacks().map(t -> DynamicTest.dynamicTest("type " + t + " on a plain Object", () -> {
            TestLayouts.Sample s = TestLayouts.sample(t, 2);
            assertThrows(NoSuchMethodError.class, () -> WYNreport.mapData(s.reply, new Object(), t));
            assertDecodes(s);
        }));
    }

    /** Only the header method, or the add-entry method with another signature. */
    static final class LocationsWithoutEntries extends TestReport {
        public void setData(int reportrc) {
            record("setData", reportrc);
        }
    }

    static final class LocationsWithWrongEntry extends TestReport {
        public void setData(int reportrc) {
            record("setData", reportrc);
        }

        public void addLocationsEntry(Object location) {
            record("addLocationsEntry", location);
        }
    }

    @Test
    void bothMethodsAreLookedUpBeforeAnyCall() {
        TestLayouts.Sample s = TestLayouts.sample(8, 2);
        for (TestReport report : new TestReport[] {new LocationsWithoutEntries(), new LocationsWithWrongEntry()}) {
            NoSuchMethodError e = assertThrows(NoSuchMethodError.class, () -> WYNreport.mapData(s.reply, report, 8));
            assertTrue(e.getMessage().contains("addLocationsEntry"), e.getMessage());
            assertEquals(List.of(), report.calls(), report.getClass().getSimpleName());
        }
    }

    @TestFactory
    Stream<DynamicTest> textsThatAreNotModifiedUtf8ArriveConverted() {
        return types().map(t -> DynamicTest.dynamicTest("type " + t,
                () -> assertDecodes(TestLayouts.sample(t, 2, 2, TestLayouts.Texts.BAD_UTF8))));
    }

    /** The texts of tests/data/texts.txt, which the Windows test program checks as well. */
    static Stream<Arguments> sharedTexts() {
        return TestData.texts().stream().map(Arguments::of);
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("sharedTexts")
    void aTextArrivesWithValidCharactersKeptAndOtherBytesAsLatin1(String name, byte[] text, String expected) {
        byte[] reply = new TestReply(32 + 260).i32(20, 1).raw(32, text).bytes();
        TestReport report = TestReports.forType(8);
        assertEquals(0, WYNreport.mapData(reply, report, 8));
        assertEquals(List.of("setData(0)", TestReport.call("addLocationsEntry", expected)), report.calls());
    }

    @Test
    void aFullWidthTextOfLatin1BytesArrivesWhole() {
        byte[] location = new byte[256];
        Arrays.fill(location, (byte) 0xE9);
        byte[] reply = new TestReply(32 + 260).i32(20, 1).raw(32, location).bytes();
        TestReports.Locations report = new TestReports.Locations() {
            @Override
            public void addLocationsEntry(String text) {
                record("addLocationsEntry", text.length() + " " + text.chars().allMatch(c -> c == 0xE9));
            }
        };
        assertEquals(0, WYNreport.mapData(reply, report, 8));
        assertEquals(List.of("setData(0)", "addLocationsEntry(\"256 true\")"), report.calls());
    }

    /** One local reference per entry would exceed what -Xcheck:jni allows: run.sh fails on its warning. */
    @Test
    void aReplyOfAHundredThousandEntriesDecodesWhole() {
        final int entries = 100_000;
        TestReply r = new TestReply(32 + 260 * entries).i32(20, entries).i32(24, 5);
        for (int k = 0; k < entries; k++) r.text(32 + 260 * k, "loc" + k);
        final int[] seen = {0};
        final boolean[] inOrder = {true};
        TestReports.Locations report = new TestReports.Locations() {
            @Override
            public void addLocationsEntry(String location) {
                inOrder[0] &= location.equals("loc" + seen[0]);
                seen[0]++;
            }
        };
        assertEquals(0, WYNreport.mapData(r.bytes(), report, 8));
        assertEquals(List.of("setData(5)"), report.calls());
        assertEquals(entries, seen[0]);
        assertTrue(inOrder[0], "entries in order");
    }
}
