import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.stream.IntStream;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicContainer;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.TestFactory;

import wyntest.TestLayouts;
import wyntest.TestReport;
import wyntest.TestReports;

/**
 * Replies of every layout that do not hold what they announce. Nothing
 * outside the reply may be read: a reply that does not hold its header and
 * every entry its count announces is refused whole (result 1, no call at
 * all); texts without their NUL end at their field's width.
 */
class MalformedReplyJvmTest {

    /** One reply of each layout (types 11 and 14 share theirs with 10 and 13). */
    private static Stream<Integer> layouts() {
        return IntStream.of(TestLayouts.DECODED_TYPES).filter(t -> t != 11 && t != 14).boxed();
    }

    private static void assertRefused(int type, byte[] reply) {
        TestReport report = TestReports.forType(type);
        assertEquals(1, WYNreport.mapData(reply, report, type));
        assertEquals(List.of(), report.calls(), "no callback for a refused reply");
    }

    private static byte[] withInt(byte[] reply, int offset, int value) {
        byte[] b = reply.clone();
        DecoderJvmTest.setInt(b, offset, value);
        return b;
    }

    @TestFactory
    Stream<DynamicContainer> everyLayout() {
        return layouts().map(t -> DynamicContainer.dynamicContainer("type " + t, cases(t)));
    }

    private static List<DynamicTest> cases(int type) {
        final TestLayouts.Layout l = TestLayouts.layout(type);
        final TestLayouts.Sample two = TestLayouts.sample(type, 2);
        final byte[] reply = two.reply;
        final int size = reply.length;
        List<DynamicTest> tests = new ArrayList<>();

        tests.add(DynamicTest.dynamicTest("array one byte shorter than reportLen",
                () -> assertRefused(type, Arrays.copyOf(reply, size - 1))));
        for (int reportLen : new int[] {-1, Integer.MAX_VALUE, Integer.MIN_VALUE, size + 1}) {
            tests.add(DynamicTest.dynamicTest("reportLen " + reportLen,
                    () -> assertRefused(type, withInt(reply, 0, reportLen))));
        }
        tests.add(DynamicTest.dynamicTest("reportLen below the header", () -> {
            // Every length from the length word alone to one byte short of the header.
            for (int len = 4; len < l.firstEntry; len++) {
                if (len == 28) continue; // a status reply
                assertRefused(type, withInt(Arrays.copyOf(reply, len), 0, len));
            }
        }));
        tests.add(DynamicTest.dynamicTest("reportLen smaller than its array", () -> {
            // Bytes past reportLen are not the reply's: the array may be longer.
            byte[] padded = Arrays.copyOf(reply, size + 1000);
            Arrays.fill(padded, size, padded.length, (byte) 0x7A);
            TestReport report = TestReports.forType(type);
            assertEquals(two.result, WYNreport.mapData(padded, report, type));
            assertEquals(two.calls, report.calls());
        }));

        if (l.hasEntries()) {
            // A count whose byte size wraps around 32 bits, and others far beyond the reply.
            final int wraps32 = (int) ((1L << 32) / l.entrySize + 1);
            final int overflows31 = (int) ((1L << 31) / l.entrySize + 1);
            for (int count : new int[] {3, 1_000_000_000, Integer.MAX_VALUE, wraps32, overflows31}) {
                tests.add(DynamicTest.dynamicTest("count " + count + " with 2 entries held",
                        () -> assertRefused(type, withInt(reply, l.countAt, count))));
            }
            tests.add(DynamicTest.dynamicTest("reportLen one byte short of the last entry",
                    () -> assertRefused(type, withInt(Arrays.copyOf(reply, size - 1), 0, size - 1))));
            tests.add(DynamicTest.dynamicTest("reportLen one byte short, array whole",
                    () -> assertRefused(type, withInt(reply, 0, size - 1))));
            for (int count : new int[] {-5, 0}) {
                tests.add(DynamicTest.dynamicTest("count " + count + ": the header call only",
                        () -> DecoderJvmTest.assertDecodes(
                                TestLayouts.sample(type, 2, count, TestLayouts.Texts.PLAIN))));
            }
            tests.add(DynamicTest.dynamicTest("count -5 and no entries held", () -> {
                TestLayouts.Sample s = TestLayouts.sample(type, 0, -5, TestLayouts.Texts.PLAIN);
                DecoderJvmTest.assertDecodes(s);
            }));
        }
        tests.add(DynamicTest.dynamicTest("every text field without its NUL",
                () -> DecoderJvmTest.assertDecodes(TestLayouts.sample(type, 2, 2, TestLayouts.Texts.FULL_WIDTH))));
        tests.add(DynamicTest.dynamicTest("invalid UTF-8 in every text field",
                () -> DecoderJvmTest.assertDecodes(TestLayouts.sample(type, 2, 2, TestLayouts.Texts.BAD_UTF8))));
        tests.add(DynamicTest.dynamicTest("every byte 0xFF", () -> {
            // Whatever the decoder makes of it, it stays inside the reply and answers.
            byte[] ff = new byte[size];
            Arrays.fill(ff, (byte) 0xFF);
            DecoderJvmTest.setInt(ff, 0, size);
            TestReport report = TestReports.forType(type);
            int result = WYNreport.mapData(ff, report, type);
            if (l.hasEntries()) {
                assertEquals(0, result, "count -1: the header only");
                assertEquals(1, report.calls().size());
            }
        }));
        return tests;
    }
}
