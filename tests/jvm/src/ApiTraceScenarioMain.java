import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

import wyn.Report;
import wyn.Wyn;

import wyntest.TestLayouts;
import wyntest.TestReply;
import wyntest.TestReport;
import wyntest.TestReports;

/**
 * The packaged API and mapData on the same replies, in a JVM of its own
 * whose working directory holds logs/ (run by ApiTraceJvmTest): first every
 * reply through Wyn.decode, then every reply through mapData, with the trace
 * file's size printed before and after each part ("start SIZE", "api SIZE",
 * "mapData SIZE"), so that the parent compares the lines each part wrote.
 *
 * <ul>
 * <li>{@code off}: tracing off, so only "Error: " lines are written.
 * <li>{@code on}: tracing switched on first.
 * </ul>
 */
public final class ApiTraceScenarioMain {
    private ApiTraceScenarioMain() {}

    /** One reply of the scenario: its type and the call of the report object that throws (0: none). */
    static final class Case {
        final String name;
        final int type;
        final byte[] reply;
        final int throwAt;

        Case(String name, int type, byte[] reply, int throwAt) {
            this.name = name;
            this.type = type;
            this.reply = reply;
            this.throwAt = throwAt;
        }
    }

    static List<Case> cases() {
        List<Case> cases = new ArrayList<>();
        cases.add(new Case("decoded", 6, TestLayouts.sample(6, 2).reply, 0));
        cases.add(new Case("count beyond the reply", 6, TestLayouts.sample(6, 2, 3, TestLayouts.Texts.PLAIN).reply, 0));
        cases.add(new Case("page list ended at entry 2", 1, endedAt(1, 2), 0));
        cases.add(new Case("stream list ended at entry 3", 3, endedAt(3, 3), 0));
        cases.add(new Case("stream list ended, report threw first", 3, endedAt(3, 3), 2));
        cases.add(new Case("header threw", 6, TestLayouts.sample(6, 2).reply, 1));
        cases.add(new Case("last entry threw", 13, TestLayouts.sample(13, 3).reply, 4));
        cases.add(new Case("status reply", 6, TestReply.status("URL_NOT_FOUND  "), 0));
        cases.add(new Case("zero length word", 6, new TestReply(100).reportLen(0).bytes(), 0));
        cases.add(new Case("length word beyond the array", 6, new TestReply(100).reportLen(101).bytes(), 0));
        cases.add(new Case("no decoder", 19, new TestReply(64).bytes(), 0));
        cases.add(new Case("URL added", 10, TestLayouts.sample(10, 0).reply, 0));
        cases.add(new Case("long reply, one text converted", 13,
                TestLayouts.sample(13, 100, 100, TestLayouts.Texts.BAD_UTF8).reply, 0));
        return cases;
    }

    /** A page or stream reply of `k` entries whose k-th has a URL length below 10. */
    static byte[] endedAt(int type, int k) {
        TestLayouts.Sample s = TestLayouts.sample(type, k + 1);
        byte[] reply = s.reply.clone();
        DecoderJvmTest.setInt(reply, s.layout.firstEntry + (k - 1) * s.layout.entrySize + s.layout.urlLenAt, 9);
        return reply;
    }

    public static void main(String[] args) throws Exception {
        Wyn.loadLibrary();
        if (args[0].equals("on")) WYNservlet.buildWYNRequest(1, 0, 0, 0, "", "", "", true);
        Path trace = Paths.get("logs", "WYNjni.trc");
        List<Case> cases = cases();
        System.out.println("start " + Files.size(trace));
        for (Case c : cases) System.out.println("api " + c.name + ": " + api(c));
        System.out.println("api " + Files.size(trace));
        for (Case c : cases) System.out.println("mapData " + c.name + ": " + mapData(c));
        System.out.println("mapData " + Files.size(trace));
    }

    @SuppressWarnings("unchecked")
    private static String api(Case c) {
        Report<Object> kind = (Report<Object>) Report.of(c.type);
        try {
            if (!kind.hasReportObject()) return "" + Wyn.decode(c.reply, (Report<Void>) (Report<?>) kind).code();
            TypedRecorder[] recorder = new TypedRecorder[1];
            int code = Wyn.decode(c.reply, kind, TypedRecorder.of(kind, recorder, c.throwAt)).code();
            return code + " " + recorder[0].calls().size() + " calls";
        } catch (TestReport.CallbackFailure e) {
            return "threw";
        }
    }

    private static String mapData(Case c) {
        TestReport report = TestReports.forType(c.type).throwingAt(c.throwAt);
        try {
            int code = WYNreport.mapData(c.reply, report, c.type);
            return code + (report.calls().isEmpty() && !Report.of(c.type).hasReportObject() ? ""
                    : " " + report.calls().size() + " calls");
        } catch (TestReport.CallbackFailure e) {
            return "threw";
        }
    }
}
