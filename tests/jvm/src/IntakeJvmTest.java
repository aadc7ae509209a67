import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;

import java.util.Arrays;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

import wyntest.TestData;
import wyntest.TestLayouts;
import wyntest.TestReply;
import wyntest.TestReport;
import wyntest.TestReports;

/** Loading, the length word, and what mapData answers before any decoder runs. */
class IntakeJvmTest {

    @Test
    void theLibraryLoadsAndLinksAllThreeMethods() throws Exception {
        for (String name : new String[] {"WYNconnect", "WYNreport", "WYNservlet"}) {
            Class.forName(name); // runs the class's System.loadLibrary
        }
        assertEquals(28, WYNconnect.getBufLength(TestReply.status("x")));
        assertEquals(1, WYNreport.mapData(new byte[4], new Object(), 1));
        assertNotNull(WYNservlet.buildWYNRequest(1, 0, 0, 0, "", "", "", false));
    }

    @ParameterizedTest(name = "{0} -> {1}")
    @CsvSource({"1C 00 00 00,28", "FF FF FF FF,-1", "00 01 00 00,256", "1C 00 00 00 41 42,28",
            "00 00 00 80,-2147483648", "FF FF FF 7F,2147483647", "00 00 00 00,0"})
    void getBufLengthReadsTheLittleEndianLengthWord(String hex, int expected) {
        assertEquals(expected, WYNconnect.getBufLength(bytes(hex)));
    }

    @Test
    void getBufLengthOfANullOrTooShortArrayIsMinusOne() {
        assertEquals(-1, WYNconnect.getBufLength(null));
        for (int n = 0; n < 4; n++) {
            assertEquals(-1, WYNconnect.getBufLength(Arrays.copyOf(new byte[] {0x1C, 0, 0, 0}, n)), "length " + n);
        }
    }

    @ParameterizedTest(name = "report type {0}")
    @ValueSource(ints = {1, 2, 8, 10, 17, 19, 99, -1})
    void anEmptyReplyGivesOne(int type) {
        TestReport report = TestReports.forType(type);
        assertEquals(1, WYNreport.mapData(new byte[4], report, type));
        assertEquals(1, WYNreport.mapData(new byte[100], report, type), "reportLen 0 in a longer array");
        assertEquals(List.of(), report.calls());
    }

    /** The status replies of tests/data/status.txt, which the Windows test program checks as well. */
    static Stream<Arguments> sharedStatusReplies() {
        return TestData.statuses().stream().map(Arguments::of);
    }

    /** A 28-byte reply is a status reply whatever the report type. */
    @ParameterizedTest(name = "{0} for type {1}")
    @MethodSource("sharedStatusReplies")
    void aStatusReplyGivesTheStatusOfItsCode(String code, int type, int status) {
        TestReport report = TestReports.forType(type);
        assertEquals(status, WYNreport.mapData(TestReply.status(code), report, type));
        assertEquals(List.of(), report.calls(), "a status reply is never decoded");
    }

    @Test
    void aStatusReplyInALongerArrayIsStillAStatusReply() {
        byte[] array = Arrays.copyOf(TestReply.status("USER_NOT_FOUND "), 4000);
        assertEquals(5, WYNreport.mapData(array, TestReports.forType(9), 9));
    }

    @ParameterizedTest(name = "report type {0}")
    @ValueSource(ints = {0, 19, 22, -1, Integer.MIN_VALUE, Integer.MAX_VALUE})
    void anInvalidReportTypeGivesOne(int type) {
        TestReport report = TestReports.forType(type);
        assertEquals(1, WYNreport.mapData(TraceScenarioMain.fortyBytes(), report, type));
        assertEquals(1, WYNreport.mapData(TestLayouts.sample(17, 0).reply, report, type));
        assertEquals(List.of(), report.calls());
    }

    @Test
    void reportType2ReadsAndCallsNothing() {
        TestReport report = TestReports.forType(17);
        assertEquals(0, WYNreport.mapData(TraceScenarioMain.fortyBytes(), report, 2));
        // Whatever the reply announces: it is never read beyond the dump.
        assertEquals(0, WYNreport.mapData(new TestReply(8).i32(4, 1_000_000_000).bytes(), report, 2));
        assertEquals(0, WYNreport.mapData(new TestReply(5).bytes(), report, 2));
        assertEquals(List.of(), report.calls());
    }

    @ParameterizedTest(name = "report type {0}")
    @ValueSource(ints = {2, 8, 17, 20, 99})
    void aNullArrayOrOneWithoutALengthWordGivesOne(int type) {
        TestReport report = TestReports.forType(type);
        assertEquals(1, WYNreport.mapData(null, report, type));
        for (int n = 0; n < 4; n++) {
            assertEquals(1, WYNreport.mapData(Arrays.copyOf(new byte[] {0x50, 0, 0, 0}, n), report, type),
                    "length " + n);
        }
        assertEquals(List.of(), report.calls());
    }

    /** The length word never takes a read past the array's end. */
    @ParameterizedTest(name = "reportLen {0}")
    @ValueSource(ints = {81, 4096, 2147483647, -1, -28, -2147483648})
    void aLengthWordBeyondTheArrayGivesOne(int reportLen) {
        for (int type : new int[] {2, 17, 19}) {
            TestReport report = TestReports.forType(type);
            byte[] reply = TestLayouts.sample(17, 0).reply; // 80 bytes
            DecoderJvmTest.setInt(reply, 0, reportLen);
            assertEquals(1, WYNreport.mapData(reply, report, type), "type " + type);
            assertEquals(List.of(), report.calls());
        }
    }

    /**
     * Every reply is read from a copy, on the stack up to 4 KiB and on the
     * heap above, and of an array longer than its reply only the reply is
     * copied: the same calls whatever the sizes.
     */
    @ParameterizedTest(name = "{0} entries, {1} bytes after the reply")
    @CsvSource({"1,0", "15,0", "15,164", "15,70000", "16,0", "16,1", "16,70000", "200,0", "4000,3"})
    void aReplyDecodesAlikeWhateverItsSizeAndItsArrays(int entries, int after) {
        TestLayouts.Sample s = TestLayouts.sample(8, entries); // 32 + 260 bytes per entry
        TestReport report = TestReports.forType(8);
        assertEquals(s.result, WYNreport.mapData(Arrays.copyOf(s.reply, s.reply.length + after), report, 8));
        assertEquals(s.calls, report.calls());
    }

    /** A length word that does not fit, in an array beyond the stack copy: refused as in a small one. */
    @ParameterizedTest(name = "reportLen {0}")
    @ValueSource(ints = {0, 1, 3, 9913, 2147483647, -1, -2147483648})
    void aLengthWordThatALargeArrayCannotHoldIsRefused(int reportLen) {
        byte[] reply = TestLayouts.sample(8, 38).reply; // 9912 bytes
        DecoderJvmTest.setInt(reply, 0, reportLen);
        for (int type : new int[] {2, 8}) {
            TestReport report = TestReports.forType(type);
            // Type 2 is accepted whatever it holds, once its length fits.
            final int expected = type == 2 && reportLen > 0 && reportLen < 4 ? 0 : 1;
            assertEquals(expected, WYNreport.mapData(reply, report, type), "type " + type);
            assertEquals(List.of(), report.calls());
        }
    }

    @Test
    void aStatusLengthInAShorterArrayGivesOne() {
        byte[] reply = Arrays.copyOf(TestReply.status("LOC_NOT_FOUND  "), 19);
        assertEquals(1, WYNreport.mapData(reply, TestReports.forType(8), 8));
    }

    @Test
    void aNullReportObjectGivesOne() {
        TestLayouts.Sample s = TestLayouts.sample(8, 1);
        assertEquals(1, WYNreport.mapData(s.reply, null, 8));
        assertEquals(7, WYNreport.mapData(TestLayouts.sample(10, 0).reply, null, 10), "nothing to call");
    }

    @Test
    void neitherMethodWritesIntoTheReply() {
        final byte[] original = TestLayouts.sample(21, 2).reply;
        final byte[] reply = original.clone();
        WYNconnect.getBufLength(reply);
        WYNreport.mapData(reply, TestReports.forType(21), 21);
        WYNreport.mapData(reply, TestReports.forType(21), 2);
        WYNreport.mapData(reply, TestReports.forType(21), 19);
        assertArrayEquals(original, reply);
    }

    static byte[] bytes(String hex) {
        String[] parts = hex.split(" ");
        byte[] out = new byte[parts.length];
        for (int i = 0; i < parts.length; i++) out[i] = (byte) Integer.parseInt(parts[i], 16);
        return out;
    }
}
