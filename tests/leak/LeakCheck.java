import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

import wyntest.TestLayouts;
import wyntest.TestReply;

/**
 * Decodes a valid reply of every report type and composes a request of every
 * type, round after round, in one JVM, and watches the process's resident
 * memory. Native memory that the library fails to give back (a display text,
 * an array's elements, a string's text) shows as steady growth; the Java heap
 * is fixed in size and touched up front, so it does not.
 *
 *   java -Xms64m -Xmx64m -XX:+AlwaysPreTouch -Djava.library.path=DIR LeakCheck
 *        [rounds 100000] [warm-up rounds 10000] [sample every 5000] [limit MiB 4]
 *
 * Exits 1 when the resident size after the warm-up grows by more than the
 * limit, or when a call does not give the expected result.
 */
public final class LeakCheck {
    private static long rssKiB() throws IOException {
        for (String line : Files.readAllLines(Paths.get("/proc/self/status"))) {
            if (line.startsWith("VmRSS:")) {
                return Long.parseLong(line.replaceAll("[^0-9]", ""));
            }
        }
        throw new IOException("no VmRSS in /proc/self/status");
    }

    private static void fail(String what) {
        System.out.println("FAILED: " + what);
        System.exit(1);
    }

    private static final String LOCATION = "Frankfurt";
    private static final String URL = "http://www.example.com/catalogue/item.html?id=12345";

    private static int expectedMsgLen(int type) {
        if (type <= 3) return 32;
        if ((type >= 8 && type <= 11) || type == 19) return 368;
        return 580;
    }

    /** A reply, the result mapData must give for it and the calls it must make on the report object. */
    private static final class Case {
        final int type;
        final byte[] reply;
        final int result;
        final int calls;

        Case(int type, byte[] reply, int result, int calls) {
            this.type = type;
            this.reply = reply;
            this.result = result;
            this.calls = calls;
        }
    }

    /** Entries per list. */
    private static final int ENTRIES = 3;

    /**
     * Every report type's replies, made from the layouts: once with texts
     * that fill their fields (the page report's URLs are long, so that each
     * entry's display text is made and released), once with texts that are
     * not modified UTF-8 (made into strings the other way).
     */
    private static List<Case> cases() {
        List<Case> cases = new ArrayList<>();
        for (int type = 1; type <= 21; type++) {
            if (type == 2 || type == 19) {
                // Type 2 is taken in and dumped, never decoded; type 19 is refused after the dump.
                byte[] reply = new TestReply(64).text(4, type == 2 ? "POP_AUDIOREPORT" : "WYNH_REM_USER").bytes();
                cases.add(new Case(type, reply, type == 2 ? 0 : 1, 0));
                continue;
            }
            for (TestLayouts.Texts texts : new TestLayouts.Texts[] {TestLayouts.Texts.FULL_WIDTH,
                TestLayouts.Texts.BAD_UTF8}) {
                TestLayouts.Sample s = TestLayouts.sample(type, ENTRIES, ENTRIES, texts);
                cases.add(new Case(type, s.reply, s.result, s.calls.size()));
            }
        }
        return cases;
    }

    private static Case firstOfType(List<Case> cases, int type) {
        for (Case c : cases) {
            if (c.type == type) return c;
        }
        throw new IllegalArgumentException("no reply of type " + type);
    }

    private static void round(List<Case> cases, LeakReport report) {
        for (Case c : cases) {
            long before = report.calls;
            int result = WYNreport.mapData(c.reply, report, c.type);
            if (result != c.result || report.calls - before != c.calls) {
                fail("type " + c.type + ": result " + result + " after " + (report.calls - before)
                        + " calls, expected " + c.result + " after " + c.calls);
            }
        }
        for (int type = 1; type <= 21; type++) {
            byte[] request = WYNservlet.buildWYNRequest(type, 3, 25, 7, LOCATION, URL, "alice", false);
            if (request == null || request.length != expectedMsgLen(type)) {
                fail("request of type " + type);
            }
        }
        // A refused request: the texts obtained before the refusal are released too.
        if (WYNservlet.buildWYNRequest(4, 0, 0, 0, LOCATION, URL, "a-user-name-longer-than-its-field",
                false) != null) {
            fail("an over-long user name was accepted");
        }
        final Case page = firstOfType(cases, 1);
        if (WYNconnect.getBufLength(page.reply) != page.reply.length) fail("getBufLength");
        // A report object that throws from its second call: the page report's
        // first display text is made and the decoder stops after the exception.
        try {
            WYNreport.mapData(page.reply, new LeakReport(2), 1);
            fail("the report object's exception did not reach the caller");
        } catch (LeakReport.Failure expected) {
            // as it should
        }
        // A report object without the methods: NoSuchMethodError for the caller.
        try {
            WYNreport.mapData(firstOfType(cases, 4).reply, new Object(), 4);
            fail("a report object without setData was accepted");
        } catch (NoSuchMethodError expected) {
            // as it should
        }
    }

    public static void main(String[] args) throws IOException {
        int rounds = args.length > 0 ? Integer.parseInt(args[0]) : 100_000;
        int warmup = args.length > 1 ? Integer.parseInt(args[1]) : 10_000;
        int every = args.length > 2 ? Integer.parseInt(args[2]) : 5_000;
        double limitMiB = args.length > 3 ? Double.parseDouble(args[3]) : 4.0;

        List<Case> cases = cases();
        LeakReport report = new LeakReport();
        List<long[]> samples = new ArrayList<>();
        long start = System.nanoTime();
        System.out.printf("%d rounds of %d replies, 22 requests and 2 failing reports; "
                + "warm-up %d rounds%n", rounds, cases.size(), warmup);
        System.out.printf("%10s %12s%n", "round", "VmRSS KiB");
        for (int r = 1; r <= rounds; r++) {
            round(cases, report);
            if (r >= warmup && (r - warmup) % every == 0) {
                System.gc();
                long rss = rssKiB();
                samples.add(new long[] {r, rss});
                System.out.printf("%10d %12d%n", r, rss);
            }
        }
        double seconds = (System.nanoTime() - start) / 1e9;
        if (samples.size() < 2) fail("too few samples");

        long first = samples.get(0)[1];
        long last = samples.get(samples.size() - 1)[1];
        long min = Long.MAX_VALUE;
        long max = Long.MIN_VALUE;
        for (long[] s : samples) {
            min = Math.min(min, s[1]);
            max = Math.max(max, s[1]);
        }
        long span = samples.get(samples.size() - 1)[0] - samples.get(0)[0];
        double growthMiB = (last - first) / 1024.0;
        System.out.printf("%d calls on the report object, %d characters read, %.1f s%n",
                report.calls, report.textChars, seconds);
        System.out.printf("after warm-up: first %d KiB, last %d KiB, min %d, max %d; "
                + "growth %.2f MiB (%.1f bytes per round over %d rounds); limit %.1f MiB%n",
                first, last, min, max, growthMiB, (last - first) * 1024.0 / span, span, limitMiB);
        if (growthMiB > limitMiB) fail("resident memory grows");
        System.out.println("OK: resident memory stays flat");
    }

    private LeakCheck() {}
}
