import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;

import wyntest.TestLayouts;
import wyntest.TestReply;
import wyntest.TestReport;
import wyntest.TestReports;
import wyntest.TestTrace;

/**
 * The calls that each thread of the concurrency scenario makes, with their
 * results, their callbacks and their trace records. The child JVM runs the
 * plan; the parent test rebuilds it to check the trace file thread by
 * thread.
 */
final class ConcurrencyPlan {
    static final int THREADS = 8;
    static final int CALLS_PER_THREAD = 2000;

    private ConcurrencyPlan() {}

    /** One call: a request or a reply, and all that it must leave behind. */
    abstract static class Op {
        final String name;
        final List<TestTrace.Expect> records = new ArrayList<>();

        Op(String name) {
            this.name = name;
        }

        /** Makes the call; returns null when all is as expected, else what differed. */
        abstract String run();
    }

    static final class Request extends Op {
        final int type;
        final int continueIdx;
        final String location;
        final String url;
        final String user;
        final boolean trace;
        final int length;

        Request(int type, int continueIdx, String location, String url, String user, boolean trace) {
            super("request type " + type);
            this.type = type;
            this.continueIdx = continueIdx;
            this.location = location;
            this.url = url;
            this.user = user;
            this.trace = trace;
            final boolean valid = type >= 1 && type <= 21;
            this.length = !valid ? -1 : type <= 3 ? 32 : type >= 8 && type <= 11 || type == 19 ? 368 : 580;
            if (trace) {
                records.add(TestTrace.Expect.exact(String.format(Locale.ROOT,
                        "\nJava_WYNservlet_buildWYNRequest Entry: type<%d> continueIdx<%d> scrollAmount<%d>\n",
                        type, continueIdx, 7)));
            }
            records.add(TestTrace.Expect.exact(String.format(Locale.ROOT, "location %d<%s> url %d<%s> user<%s>\n",
                    location.length(), location, url.length(), url, user)));
            if (!valid) {
                records.add(TestTrace.Expect.exact("Error: type=" + type + " invalid\n"));
                return;
            }
            if ((type == 8 || type == 9) && user.equals("sysadmin")) {
                records.add(TestTrace.Expect.exact("SYSADMIN request\n"));
            }
            records.add(TestTrace.Expect.exact("\nJava_WYNservlet_buildWYNRequest Exit: msgLen=" + length + "\n"));
        }

        @Override
        String run() {
            byte[] r = WYNservlet.buildWYNRequest(type, continueIdx, 7, 3, location, url, user, trace);
            final int got = r == null ? -1 : r.length;
            return got == length ? null : name + ": length " + got + ", expected " + length;
        }
    }

    static final class Reply extends Op {
        final int type;
        final byte[] reply;
        final int result;
        final List<String> calls;

        Reply(String name, int type, byte[] reply, int result, List<String> calls, List<TestTrace.Expect> records) {
            super(name);
            this.type = type;
            this.reply = reply;
            this.result = result;
            this.calls = calls;
            this.records.addAll(records);
        }

        @Override
        String run() {
            TestReport report = TestReports.forType(type);
            final int got = WYNreport.mapData(reply, report, type);
            if (got != result) return name + ": result " + got + ", expected " + result;
            if (!report.calls().equals(calls)) return name + ": calls " + report.calls() + ", expected " + calls;
            return null;
        }
    }

    private static final List<Op> CATALOGUE = catalogue();

    private static List<Op> catalogue() {
        List<Op> ops = new ArrayList<>();
        for (int type : TestLayouts.DECODED_TYPES) {
            final TestLayouts.Layout l = TestLayouts.layout(type);
            ops.add(reply("type " + type, TestLayouts.sample(type, l.hasEntries() ? 1 : 0)));
            if (l.hasEntries()) {
                ops.add(reply("type " + type + " count -5",
                        TestLayouts.sample(type, 0, -5, TestLayouts.Texts.PLAIN)));
                ops.add(reply("type " + type + " refused", TestLayouts.sample(type, 0, 1, TestLayouts.Texts.PLAIN)));
            }
            // Array shorter than its length word: refused before the dump.
            final byte[] cut = Arrays.copyOf(TestLayouts.sample(type, 0, 0, TestLayouts.Texts.PLAIN).reply, 20);
            ops.add(new Reply("type " + type + " cut", type, cut, 1, List.of(), List.of(
                    TestTrace.Expect.exact("\nJava_WYNreport_mapData Entry: rep_type<" + type + ">\n"),
                    TestTrace.Expect.exact("buflen<" + TestReply.i32At(cut, 0) + ">\n"),
                    TestTrace.Expect.error(),
                    TestTrace.Expect.exact("\nJava_WYNreport_mapData Exit: status=1\n"))));
        }
        final String[] codes = {"URL_NOT_FOUND  ", "FAIL_BAD_CONTIX", "LOC_NOT_FOUND  ", "USER_NOT_FOUND ", "BUSY"};
        for (int i = 0; i < codes.length; i++) {
            final int type = 1 + 4 * i;
            final int status = i < 4 ? i + 2 : 1;
            ops.add(new Reply("status " + codes[i].trim(), type, TestReply.status(codes[i]), status, List.of(),
                    TestTrace.statusRecords(type, status, codes[i])));
        }
        ops.add(new Reply("zero buflen", 6, new byte[16], 1, List.of(), TestTrace.zeroRecords(6)));
        final byte[] forty = TraceScenarioMain.fortyBytes();
        ops.add(new Reply("type 2", 2, forty, 0, List.of(), TestTrace.mapDataRecords(2, forty, List.of(), 0)));
        for (int type : new int[] {19, 0, 22}) {
            ops.add(new Reply("type " + type, type, forty, 1, List.of(), TestTrace.mapDataRecords(type, forty,
                    TestTrace.exact("Error: rep_type=" + type + " invalid\n"), 1)));
        }
        for (int type = -1; type <= 22; type++) {
            final String user = type % 2 == 0 ? "sysadmin" : "user" + type;
            ops.add(new Request(type, 100 + type, "loc" + type, "http://host/" + type, user, type % 3 == 0));
        }
        return ops;
    }

    private static Reply reply(String name, TestLayouts.Sample s) {
        return new Reply(name, s.type, s.reply, s.result, s.calls, s.mapDataTrace());
    }

    /** The main thread's request that switches tracing on before the callers start. */
    static Op opener() {
        return new Request(20, 999, "", "", "main", true);
    }

    /**
     * The calls of one thread: first a request that names the thread (only
     * every other thread asks for tracing itself), then a mix.
     */
    static List<Op> ops(int thread) {
        List<Op> ops = new ArrayList<>();
        ops.add(new Request(20, 1000 + thread, "", "", "thread" + thread, thread % 2 == 0));
        for (int i = 1; i < CALLS_PER_THREAD; i++) {
            ops.add(CATALOGUE.get((i * 7 + thread * 13) % CATALOGUE.size()));
        }
        return ops;
    }

    static List<TestTrace.Expect> records(int thread) {
        List<TestTrace.Expect> out = new ArrayList<>();
        for (Op op : ops(thread)) out.addAll(op.records);
        return out;
    }
}
