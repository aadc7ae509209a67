import java.util.ArrayList;
import java.util.List;

import wyntest.TestLayouts;
import wyntest.TestReply;
import wyntest.TestReport;
import wyntest.TestReports;
import wyntest.TestTrace;

/**
 * Runs one trace scenario in a JVM of its own (tracing, once on, stays on
 * for the process) and prints each call's result as "name=value", one per
 * line, for the parent test to compare. The parent reads the trace file
 * after this JVM has exited.
 */
public final class TraceScenarioMain {
    private TraceScenarioMain() {}

    /** A reply of 40 bytes that is neither empty nor a status reply; its dump shows every byte class. */
    static byte[] fortyBytes() {
        return new TestReply(40).text(4, "DUMP ME").raw(12, TestReply.bytesOf(0x00, 0x20, 0x7F, 0x80, 0xFF, 0x21, 0x7E))
                .text(20, "0123456789abcdefXYZ").bytes();
    }

    /** One mapData call of the decoder scenario and what it must leave. */
    static final class Case {
        final String name;
        final int type;
        final byte[] reply;
        final int result;
        final List<String> calls;
        final List<TestTrace.Expect> records;

        Case(String name, int type, byte[] reply, int result, List<String> calls, List<TestTrace.Expect> records) {
            this.name = name;
            this.type = type;
            this.reply = reply;
            this.result = result;
            this.calls = calls;
            this.records = records;
        }

        static Case of(String name, TestLayouts.Sample s) {
            return new Case(name, s.type, s.reply, s.result, s.calls, s.mapDataTrace());
        }
    }

    /**
     * Every decoder with two entries, a list cut short by a bad URL length
     * (types 1 and 3), a refused reply, and an empty list.
     */
    static List<Case> decoderCases() {
        List<Case> cases = new ArrayList<>();
        for (int type : TestLayouts.DECODED_TYPES) cases.add(Case.of("type " + type, TestLayouts.sample(type, 2)));
        for (int type : new int[] {1, 3}) cases.add(badUrlLen(type));
        cases.add(Case.of("type 9 refused", TestLayouts.sample(9, 2, 3, TestLayouts.Texts.PLAIN)));
        cases.add(Case.of("type 18 count -5", TestLayouts.sample(18, 1, -5, TestLayouts.Texts.PLAIN)));
        return cases;
    }

    /** Three entries whose second has urlLen 9: entry 1 is delivered, then the error line. */
    private static Case badUrlLen(int type) {
        final TestLayouts.Sample s = TestLayouts.sample(type, 3);
        final TestLayouts.Layout l = s.layout;
        final byte[] reply = s.reply.clone();
        final int at = l.firstEntry + l.entrySize + l.urlLenAt;
        reply[at] = 9;
        reply[at + 1] = 0;
        reply[at + 2] = 0;
        reply[at + 3] = 0;
        final List<TestTrace.Expect> decoder = new ArrayList<>(
                s.decoderTrace.subList(0, 2 + l.entryLines.size()));
        decoder.add(TestTrace.Expect.exact("Error: bad URL idx<2> urlLen=9\n"));
        decoder.add(TestTrace.Expect.exact("\n" + l.decoder + " Exit: status=0\n"));
        return new Case("type " + type + " urlLen 9", type, reply, 0, s.calls.subList(0, 2),
                TestTrace.mapDataRecords(type, reply, decoder, 0));
    }

    private static void print(String name, Object value) {
        System.out.println(name + "=" + value);
    }

    private static String length(byte[] b) {
        return b == null ? "null" : String.valueOf(b.length);
    }

    public static void main(String[] args) {
        switch (args[0]) {
            case "no-logs":
            case "errors-only":
                untraced();
                break;
            case "traced":
                traced();
                break;
            case "decoders":
                decoders();
                break;
            case "boundaries":
                boundaries();
                break;
            case "full-disk":
                fullDisk();
                break;
            default:
                throw new IllegalArgumentException(args[0]);
        }
    }

    /** Every method once, tracing never switched on. */
    private static void untraced() {
        print("getBufLength", WYNconnect.getBufLength(TestReply.status("LOC_NOT_FOUND  ")));
        print("zero", WYNreport.mapData(new byte[8], TestReports.forType(5), 5));
        print("status", WYNreport.mapData(TestReply.status("LOC_NOT_FOUND  "), TestReports.forType(99), 99));
        TestLayouts.Sample overview = TestLayouts.sample(17, 0);
        TestReport report = overview.report();
        print("overview", WYNreport.mapData(overview.reply, report, 17) + " " + report.calls());
        print("type19", WYNreport.mapData(fortyBytes(), TestReports.forType(19), 19));
        print("request0", length(WYNservlet.buildWYNRequest(0, 0, 0, 0, "l", "u", "x", false)));
        print("requestNullUrl", length(WYNservlet.buildWYNRequest(4, 0, 0, 0, "l", null, "x", false)));
        print("request4", length(WYNservlet.buildWYNRequest(4, 0, 0, 0, "l", "u", "x", false)));
        TestReports.PopPage page = new TestReports.PopPage();
        WYNreport.mapData(TestLayouts.sample(1, 0).reply, page, 1);
        print("pageTime", page.lastTime.trim());
    }

    /** Tracing switched on by a request, then every kind of line once. */
    private static void traced() {
        print("zeroBefore", WYNreport.mapData(new byte[4], TestReports.forType(1), 1));
        print("request1", length(WYNservlet.buildWYNRequest(1, 11, 22, 5, "loc", "url", "usr", true)));
        print("request8", length(WYNservlet.buildWYNRequest(8, 0, 0, 0, "", "", "sysadmin", false)));
        print("request22", length(WYNservlet.buildWYNRequest(22, 1, 2, 3, "l", "u", "x", false)));
        print("requestNullUser", length(WYNservlet.buildWYNRequest(4, 0, 0, 0, "l", "u", null, false)));
        print("getBufLength", WYNconnect.getBufLength(TestReply.status("LOC_NOT_FOUND  ")));
        print("status99", WYNreport.mapData(TestReply.status("LOC_NOT_FOUND  "), TestReports.forType(99), 99));
        print("nearMiss", WYNreport.mapData(TestReply.status("URL_NOT_FOUND\0\0"), TestReports.forType(3), 3));
        print("zeroAfter", WYNreport.mapData(new byte[4], TestReports.forType(4), 4));
        print("type2", WYNreport.mapData(fortyBytes(), TestReports.forType(2), 2));
        print("type19", WYNreport.mapData(fortyBytes(), TestReports.forType(19), 19));
        TestLayouts.Sample overview = TestLayouts.sample(17, 0);
        print("overview", WYNreport.mapData(overview.reply, overview.report(), 17));
    }

    /** The sample of the boundary scenario: type 6 with three entries. */
    static TestLayouts.Sample boundarySample() {
        return TestLayouts.sample(6, 3);
    }

    /**
     * A response-time report whose every method first reads the trace file
     * and keeps the text of its last record: the line traced just before
     * the call must be there already.
     */
    static final class Peeking extends TestReports.ResponseTime {
        final List<String> lastRecords = new ArrayList<>();

        private void peek() {
            try {
                List<TestTrace.Record> records = TestTrace.parse(TestTrace.read(java.nio.file.Path.of("logs", "WYNjni.trc")));
                lastRecords.add(records.isEmpty() ? "(empty)" : records.get(records.size() - 1).text);
            } catch (java.io.IOException e) {
                lastRecords.add(e.toString());
            }
        }

        @Override
        public void setData(int sampleInterval, int continueIdx, String url, String location, String start, String end) {
            peek();
            super.setData(sampleInterval, continueIdx, url, location, start, end);
        }

        @Override
        public void addRsptimeEntry(String periodStart, int min, int max, int avg, int tot, int good) {
            peek();
            super.addRsptimeEntry(periodStart, min, max, avg, tot, good);
        }
    }

    /** Prints, per callback, the last record in the file when it ran. */
    private static void boundaries() {
        WYNservlet.buildWYNRequest(6, 0, 0, 0, "", "", "", true);
        TestLayouts.Sample s = boundarySample();
        Peeking report = new Peeking();
        print("result", WYNreport.mapData(s.reply, report, 6) + " " + report.calls().equals(s.calls));
        for (String text : report.lastRecords) print("last", TestReport.quote(text));
    }

    /** Decodings and requests enough to fill the trace file many times over, each checked. */
    private static void fullDisk() {
        WYNservlet.buildWYNRequest(20, 0, 0, 0, "", "", "", true);
        final byte[] audio = new TestReply(256 << 10).bytes();
        int calls = 0;
        int wrong = 0;
        for (int round = 0; round < 8; round++) {
            if (WYNreport.mapData(audio, TestReports.forType(2), 2) != 0) wrong++;
            for (Case c : decoderCases()) {
                TestReport report = TestReports.forType(c.type);
                if (WYNreport.mapData(c.reply, report, c.type) != c.result || !report.calls().equals(c.calls)) wrong++;
                calls++;
            }
            byte[] request = WYNservlet.buildWYNRequest(4, round, 0, 0, "l", "u", "x", true);
            if (request == null || request.length != 580) wrong++;
            if (WYNconnect.getBufLength(audio) != audio.length) wrong++;
            calls += 3;
        }
        print("calls", calls);
        print("wrong", wrong);
    }

    private static void decoders() {
        WYNservlet.buildWYNRequest(20, 0, 0, 0, "", "", "", true);
        for (Case c : decoderCases()) {
            TestReport report = TestReports.forType(c.type);
            int result = WYNreport.mapData(c.reply, report, c.type);
            print(c.name, result + " " + report.calls().equals(c.calls));
        }
    }
}
