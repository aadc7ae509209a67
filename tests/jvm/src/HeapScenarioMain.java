import java.util.Arrays;
import java.util.List;

import wyntest.TestLayouts;
import wyntest.TestReply;
import wyntest.TestReport;
import wyntest.TestReports;

/**
 * Runs in a child JVM (HeapJvmTest), in a working directory with logs/ so
 * that the library's "Error: " lines say where each case failed.
 *
 *   heap      with a small Java heap (-Xmx): the heap runs out while the
 *             library makes a string or while a callback runs; the
 *             OutOfMemoryError must reach the caller, and the next call must
 *             decode right
 *   malloc N  with an allocator preloaded that refuses exactly N bytes: a
 *             reply of N bytes cannot be copied and is refused without an
 *             exception; other replies decode
 *   native E TYPES N [SWITCH]  with an allocator preloaded that refuses
 *             the sizes the test gives (WYN_FAIL_MALLOC_SIZE): each report
 *             type's reply of N entries (TYPES: "all", or one type), texts
 *             the library makes itself among its texts, through Wyn.decode
 *             ends as E says ("refused": with an OutOfMemoryError, no method
 *             called; "decoded": whole); with SWITCH (the allocator's
 *             WYN_FAIL_MALLOC_SWITCH file), the refusals are on for that
 *             decode only, and the next decodes, mapData's too, deliver the
 *             whole reply
 *
 * Prints one line per case and "done" at the end; any failure ends the
 * process with a stack trace and a non-zero exit code.
 */
final class HeapScenarioMain {
    private HeapScenarioMain() {}

    /** What fills the heap; null when it is free again. */
    static Object ballast;

    /** Allocates until nothing more fits, down to the smallest object. */
    static void fillHeap() {
        Object[] head = null;
        for (int size = 1 << 20; size >= 1; size >>= 1) {
            while (true) {
                try {
                    byte[] chunk = new byte[size];
                    head = new Object[] {head, chunk};
                } catch (OutOfMemoryError full) {
                    break;
                }
            }
        }
        ballast = head;
    }

    static void freeHeap() {
        ballast = null;
        System.gc();
    }

    static void check(boolean ok, String what) {
        if (!ok) throw new AssertionError(what);
    }

    /**
     * Type 8 callbacks that allocate nothing themselves: one fills the heap
     * in setData, so that the library's next string finds none; one asks
     * for more than the heap holds in its first addLocationsEntry.
     */
    static final class Locations {
        final boolean fillInHeader;
        final boolean hogInEntry;
        int headers;
        int entries;
        static long[] hog;

        Locations(boolean fillInHeader, boolean hogInEntry) {
            this.fillInHeader = fillInHeader;
            this.hogInEntry = hogInEntry;
        }

        public void setData(int reportrc) {
            headers++;
            if (fillInHeader) fillHeap();
        }

        public void addLocationsEntry(String location) {
            entries++;
            if (hogInEntry) hog = new long[64 << 20];
        }
    }

    // Between filling the heap and the library's call, nothing may allocate:
    // not even a string constant, which the VM makes when it is first used.
    // So the calls below take all they need as arguments, and every method
    // and constant they use has been used once before the heap is filled.

    /** mapData; the OutOfMemoryError it threw, or null. The heap is free again afterwards. */
    static OutOfMemoryError mapDataCatching(byte[] reply, Object report, int type) {
        try {
            WYNreport.mapData(reply, report, type);
        } catch (OutOfMemoryError e) {
            freeHeap();
            return e;
        }
        freeHeap();
        return null;
    }

    /** As mapDataCatching, with the heap full when the call begins. */
    static OutOfMemoryError mapDataOnFullHeap(byte[] reply, Object report, int type) {
        fillHeap();
        return mapDataCatching(reply, report, type);
    }

    /** buildWYNRequest with the heap full; the OutOfMemoryError it threw, or null. */
    static OutOfMemoryError buildOnFullHeap(String location, String url, String user) {
        fillHeap();
        try {
            WYNservlet.buildWYNRequest(4, 0, 20, 7, location, url, user, false);
        } catch (OutOfMemoryError e) {
            freeHeap();
            return e;
        }
        freeHeap();
        return null;
    }

    /** The next call on a fresh report object decodes the whole reply. */
    static void nextCallDecodes(TestLayouts.Sample s, String what) {
        TestReport report = TestReports.forType(s.type);
        final int result = WYNreport.mapData(s.reply, report, s.type);
        check(result == s.result && report.calls().equals(s.calls),
                what + ": the next call gave " + result + " " + report.calls());
    }

    static void heap() {
        final TestLayouts.Sample six = TestLayouts.sample(6, 2);
        final TestLayouts.Sample eight = TestLayouts.sample(8, 3);
        final TestLayouts.Sample eightBad = TestLayouts.sample(8, 3, 3, TestLayouts.Texts.BAD_UTF8);
        final String location = "Frankfurt, DE";
        final String url = "http://www.example.com/";
        final String user = "alice";
        final byte[] request = WYNservlet.buildWYNRequest(4, 0, 20, 7, location, url, user, false);
        // Each call once on a free heap, and its report class's methods kept.
        nextCallDecodes(six, "warm-up");
        check(mapDataCatching(eight.reply, new Locations(false, false), 8) == null, "warm-up type 8");

        // The header's first text: no callback has run when it cannot be made.
        {
            TestReports.ResponseTime report = new TestReports.ResponseTime();
            check(mapDataOnFullHeap(six.reply, report, 6) != null, "header string: no OutOfMemoryError");
            check(report.calls().isEmpty(), "header string: a callback ran: " + report.calls());
            nextCallDecodes(six, "header string");
            System.out.println("header string (NewStringUTF): OutOfMemoryError reached the caller, no call made");
        }
        // An entry's text, valid modified UTF-8 (NewStringUTF) and not (NewString).
        for (TestLayouts.Sample s : List.of(eight, eightBad)) {
            final String what = s == eight ? "entry string (NewStringUTF)" : "entry string (NewString)";
            Locations report = new Locations(true, false);
            check(mapDataCatching(s.reply, report, 8) != null, what + ": no OutOfMemoryError");
            check(report.headers == 1 && report.entries == 0,
                    what + ": " + report.headers + " headers, " + report.entries + " entries");
            nextCallDecodes(s, what);
            System.out.println(what + ": OutOfMemoryError reached the caller after setData");
        }
        // A callback that runs out of heap itself.
        {
            Locations report = new Locations(false, true);
            check(mapDataCatching(eight.reply, report, 8) != null, "callback: no OutOfMemoryError");
            check(report.headers == 1 && report.entries == 1,
                    "callback: " + report.headers + " headers, " + report.entries + " entries");
            nextCallDecodes(eight, "callback");
            System.out.println("callback: its OutOfMemoryError reached the caller, no further call");
        }
        // A request whose array cannot be made.
        {
            check(buildOnFullHeap(location, url, user) != null, "request: no OutOfMemoryError");
            check(Arrays.equals(request, WYNservlet.buildWYNRequest(4, 0, 20, 7, location, url, user, false)),
                    "request: the next one differs");
            nextCallDecodes(eight, "request");
            System.out.println("request: OutOfMemoryError reached the caller, the next request is whole");
        }
    }

    /** A type 2 reply of {@code size} bytes, in an array with {@code slack} bytes more. */
    static byte[] audio(int size, int slack) {
        return Arrays.copyOf(new TestReply(size).bytes(), size + slack);
    }

    static void malloc(int refused) {
        for (int slack : new int[] {0, 5000}) {
            final int result = WYNreport.mapData(audio(refused, slack), TestReports.forType(2), 2);
            check(result == 1, "a reply of " + refused + " bytes in an array of " + (refused + slack)
                    + ": " + result);
        }
        System.out.println("a reply whose copy cannot be had: refused with 1, no exception");
        check(WYNreport.mapData(audio(refused + 1, 0), TestReports.forType(2), 2) == 0, "one byte longer");
        check(WYNreport.mapData(audio(refused - 1, 7), TestReports.forType(2), 2) == 0, "one byte shorter");
        nextCallDecodes(TestLayouts.sample(8, 1000), "type 8 of 1000 entries");
        System.out.println("other replies decode");
    }

    /**
     * Every report type's long reply with texts the library makes itself,
     * through Wyn.decode: "refused" (OutOfMemoryError, no method called) or
     * "decoded" (the sample's calls) as the allocator allows, the refusals
     * on for that decode only when {@code refusing} is given; then the same
     * reply through mapData and Wyn.decode delivers its calls.
     */
    @SuppressWarnings("unchecked")
    static void nativeMemory(String expected, String types, int entries, java.nio.file.Path refusing)
            throws java.io.IOException {
        for (int type : TestLayouts.DECODED_TYPES) {
            wyn.Report<Object> kind = (wyn.Report<Object>) wyn.Report.of(type);
            if (!kind.hasReportObject() || !(types.equals("all") || types.equals("" + type))) continue;
            TestLayouts.Sample bad = TestLayouts.sample(type, entries, entries, TestLayouts.Texts.BAD_UTF8);
            String outcome;
            TypedRecorder[] recorder = new TypedRecorder[1];
            if (refusing != null) java.nio.file.Files.createFile(refusing);
            try {
                wyn.Wyn.decode(bad.reply, kind, TypedRecorder.of(kind, recorder));
                check(recorder[0].calls().equals(bad.calls), type + ": " + recorder[0].calls());
                outcome = "decoded";
            } catch (OutOfMemoryError e) {
                check(recorder[0].calls().isEmpty(), type + ": a call made before the error");
                outcome = "refused";
            } finally {
                if (refusing != null) java.nio.file.Files.delete(refusing);
            }
            String needed = hasNativeTexts(bad.layout) ? expected : "decoded";
            check(outcome.equals(needed), type + ": " + outcome + ", not " + needed);
            if (refusing == null) continue;
            nextCallDecodes(bad, "mapData after type " + type);
            wyn.Wyn.decode(bad.reply, kind, TypedRecorder.of(kind, recorder));
            check(recorder[0].calls().equals(bad.calls), type + " after: " + recorder[0].calls());
        }
        System.out.println(types + " of " + entries + " entries: " + expected
                + (refusing != null ? ", the next decodes whole" : ""));
    }

    /** Whether the layout has texts that the library makes itself from bad UTF-8. */
    static boolean hasNativeTexts(TestLayouts.Layout l) {
        for (boolean entry : new boolean[] {false, true}) {
            for (TestLayouts.Field f : l.fields(entry)) {
                if (f.kind == 'T' || f.kind == 'D' || f.kind == 'N') return true;
            }
        }
        return false;
    }

    public static void main(String[] args) throws Exception {
        switch (args[0]) {
            case "heap": heap(); break;
            case "malloc": malloc(Integer.parseInt(args[1])); break;
            case "native":
                nativeMemory(args[1], args[2], Integer.parseInt(args[3]),
                        args.length > 4 ? java.nio.file.Paths.get(args[4]) : null);
                break;
            default: throw new IllegalArgumentException(args[0]);
        }
        System.out.println("done");
    }
}
