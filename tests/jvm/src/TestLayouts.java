import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.function.IntUnaryOperator;

/**
 * Every reply layout as the server defines it: its fields, the callbacks
 * the report object receives (names and argument orders) and the trace
 * lines of its decoder. From a layout a test makes a sample reply in which
 * every field holds a value of its own, so that a wrong offset or a wrong
 * argument order shows in the recorded calls.
 */
final class TestLayouts {
    private TestLayouts() {}

    /** How the text fields of a sample are filled. */
    enum Texts {
        /** Short ASCII texts, each ended by its NUL. */
        PLAIN,
        /** Every text field filled to its full width, no NUL inside it. */
        FULL_WIDTH,
        /** Texts that are not valid modified UTF-8. */
        BAD_UTF8,
    }

    /** Bytes that are not modified UTF-8: a lone 0xE9, a cut sequence, a 4-byte character. */
    static final byte[] BAD_BYTES = TestReply.bytesOf('a', 0xE9, 'b', 0xE2, 0x82, 'c', 0xF0, 0x9F, 0x98, 0x80);
    /** What BAD_BYTES becomes as a Java string. */
    static final String BAD_STRING = "a\u00e9b\u00e2\u0082c\ud83d\ude00";

    /** Flag words of the consensus alert entries, in entry order (repeating). */
    static final int[] ALERT_FLAGS = {0x80, 0x240, 0x140, 0x300, 0x3C0};

    /** A value a callback argument or a trace line is made of. */
    static final class Field {
        final char kind; // I int32, T text, K entry number, F flag bits, D display URL, N time text
        final int offset;
        final int width;

        Field(char kind, int offset, int width) {
            this.kind = kind;
            this.offset = offset;
            this.width = width;
        }
    }

    static Field I(int offset) { return new Field('I', offset, 4); }
    static Field T(int offset, int width) { return new Field('T', offset, width); }
    static Field F(int offset, int mask) { return new Field('F', offset, mask); }
    static Field D(int offset, int width) { return new Field('D', offset, width); }
    static final Field K = new Field('K', 0, 0);
    static final Field NOW = new Field('N', 0, 0);

    static final class Line {
        final String format;
        final Field[] values;

        Line(String format, Field... values) {
            this.format = format;
            this.values = values;
        }
    }

    static final class Layout {
        final String decoder;
        final int firstEntry; // the header's size
        final int entrySize;
        final int countAt; // -1: no entry list
        String header;
        Field[] headerArgs = {};
        String entry;
        Field[] entryArgs = {};
        final List<Line> headerLines = new ArrayList<>();
        final List<Line> entryLines = new ArrayList<>();
        int urlLenAt = -1; // entries with a URL length below 10 end the list
        int resultAt = -1; // the decoder's result is this int32 (else 0)
        final Map<Integer, Integer> headerInts = new HashMap<>();
        final Map<Integer, IntUnaryOperator> entryInts = new HashMap<>();

        Layout(String decoder, int firstEntry, int entrySize, int countAt) {
            this.decoder = decoder;
            this.firstEntry = firstEntry;
            this.entrySize = entrySize;
            this.countAt = countAt;
        }

        boolean hasEntries() {
            return countAt >= 0;
        }

        Layout header(String method, Field... args) {
            header = method;
            headerArgs = args;
            return this;
        }

        Layout entry(String method, Field... args) {
            entry = method;
            entryArgs = args;
            return this;
        }

        Layout headerLine(String format, Field... values) {
            headerLines.add(new Line(format, values));
            return this;
        }

        Layout entryLine(String format, Field... values) {
            entryLines.add(new Line(format, values));
            return this;
        }

        /** The header's and one entry's fields that the decoder reads. */
        List<Field> fields(boolean ofEntry) {
            List<Field> out = new ArrayList<>(Arrays.asList(ofEntry ? entryArgs : headerArgs));
            for (Line line : ofEntry ? entryLines : headerLines) out.addAll(Arrays.asList(line.values));
            if (ofEntry && urlLenAt >= 0) out.add(I(urlLenAt));
            return out;
        }

        int size(int entries) {
            return firstEntry + (hasEntries() ? entries * entrySize : 0);
        }
    }

    /** The report types with a decoder, in order; 13 and 14 share one. */
    static final int[] DECODED_TYPES = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21};

    private static final Map<Integer, Layout> LAYOUTS = new LinkedHashMap<>();

    static Layout layout(int type) {
        Layout l = LAYOUTS.get(type);
        if (l == null) throw new IllegalArgumentException("no layout for report type " + type);
        return l;
    }

    private static void put(Layout l, int... types) {
        for (int t : types) LAYOUTS.put(t, l);
    }

    static {
        final String s = "Ljava/lang/String;";

        Layout page = new Layout("ProcessPopPageData", 116, 296, 20)
                .header("setMaxBuckets", NOW, I(96), I(100), I(104), I(108))
                .entry("addPopPage", D(0, 260), I(264), I(268), I(272), I(276), I(280), I(284), I(288))
                .headerLine("reportLen=%d reportName<%s> reportEntryCt=%d pageBucket1Max=%d pageBucket2Max=%d "
                        + "pageBucket3Max=%d pageBucket4Max=%d \n",
                        I(0), T(4, 16), I(20), I(96), I(100), I(104), I(108))
                .entryLine("Page[%d] len[%d] url<%-256.256s>\n", K, I(260), T(0, 260))
                .entryLine("Use Count is %d total response time is %d\n", I(264), I(268))
                .entryLine("Bucket1Ct is %d\n", I(272))
                .entryLine("Bucket2Ct is %d\n", I(276))
                .entryLine("Bucket3Ct is %d\n", I(280))
                .entryLine("Bucket4Ct is %d\n", I(284))
                .entryLine("Bucket5Ct is %d\n", I(288))
                // The display text of a short URL without prefix: the formatter's two lines.
                .entryLine("max_url_len=256 max_rec_len=35 url_addon_bytes=36\n")
                .entryLine("\ninURL<%s> \noutURL<%s>\n", T(0, 260), D(0, 260));
        page.urlLenAt = 260;
        put(page, 1);

        Layout video = new Layout("ProcessVideoData", 116, 320, 20)
                .header("setData", T(28, 32), T(60, 32), I(92), I(96), I(100), I(104), I(108))
                .entry("addVideoEntry", T(0, 256), T(256, 4), I(264), I(268), I(272), I(276), I(280), I(284),
                        I(288), I(292), I(296), I(300), I(304), I(308), I(312))
                .headerLine("reportLen=%d reportName<%s> reportEntryCt=%d reportEntryContinueIdx=%d "
                        + "reportTimeStampStart<%s> reportTimeStampEnd<%s> reportInterval=%d streamBucket1Max=%d "
                        + "streamBucket2Max=%d streamBucket3Max=%d streamBucket4Max=%d \n",
                        I(0), T(4, 16), I(20), I(24), T(28, 32), T(60, 32), I(92), I(96), I(100), I(104), I(108));
        video.urlLenAt = 260;
        put(video, 3);

        put(new Layout("ProcessReliabilityData", 912, 76, 308)
                .header("setData", I(320), I(316), I(312), T(390, 256), T(52, 256), T(324, 33), T(357, 33))
                .entry("addReliabilityEntry", T(0, 33), T(33, 33), I(68))
                .headerLine("reportLen=%d reportName<%s> sampleInterval=%d reportEntryCt=%d  reportTotalCt=%d "
                        + "reportEntryContinueIdx=%d timeStampStart<%s> timeStampEnd<%s> url<%s> urlLen=%d \n",
                        I(0), T(4, 16), I(320), I(308), I(312), I(316), T(324, 33), T(357, 33), T(390, 256), I(648))
                .entryLine("Idx[%d] intervalTimeStamp[%-32.32s] sampleTimeStamp[%-32.32s] statusCode=%d\n",
                        K, T(0, 33), T(33, 33), I(68)), 4);

        put(new Layout("ProcessAvailabilityData", 908, 92, 308)
                .header("setData", I(384), I(312), T(388, 256), T(52, 256), T(316, 33), T(349, 33))
                .entry("addAvailabilityEntry", T(0, 33), I(80), I(84))
                .headerLine("reportLen=%d reportName<%s> reportEntryCt=%d ContinueIdx=%d sampleInterval=%d "
                        + "timeStampStart<%s> timeStampEnd<%s> url<%s>  urlLen=%d location<%s>\n",
                        I(0), T(4, 16), I(308), I(312), I(384), T(316, 33), T(349, 33), T(388, 256), I(644),
                        T(52, 256))
                .entryLine("Idx[%d] intervalTimeStamp[%-32.32s] totSampleCt=%d goodSampleCt=%d\n",
                        K, T(0, 33), I(80), I(84)), 5);

        put(new Layout("ProcessResponseTimeData", 908, 92, 308)
                .header("setData", I(384), I(312), T(388, 256), T(52, 256), T(316, 33), T(349, 33))
                .entry("addRsptimeEntry", T(0, 33), I(68), I(72), I(76), I(80), I(84))
                .headerLine("reportLen=%d reportName<%s> sampleInterval=%d reportEntryCt=%d "
                        + "reportEntryContinueIdx=%d timeStampStart<%s> timeStampEnd<%s> url<%s> urlLen=%d "
                        + "location<%s>\n",
                        I(0), T(4, 16), I(384), I(308), I(312), T(316, 33), T(349, 33), T(388, 256), I(644),
                        T(52, 256))
                .entryLine("Idx[%d] periodTimeStampStart[%-32.32s] minRespTime=%d maxRespTime=%d avgRespTime=%d "
                        + "totSampleCt=%d goodSampleCt=%d\n",
                        K, T(0, 33), I(68), I(72), I(76), I(80), I(84)), 6);

        put(new Layout("ProcessServiceabilityData", 912, 80, 308)
                .header("setData", I(388), I(316), I(312), T(392, 256), T(52, 256), T(320, 33), T(353, 33))
                .entry("addServiceabilityEntry", T(0, 33), T(33, 33), I(68), I(72))
                .headerLine("reportLen=%d reportName<%s> sampleInterval=%d reportEntryCt=%d "
                        + "reportAvgSvcablTime=%d reportEntryContinueIdx=%d timeStampStart<%s> timeStampEnd<%s> "
                        + "url<%s> urlLen=%d location<%s>\n",
                        I(0), T(4, 16), I(388), I(308), I(312), I(316), T(320, 33), T(353, 33), T(392, 256),
                        I(648), T(52, 256))
                .entryLine("Idx[%d] downTimeStampStart[%-32.32s] downTimeStampEnd[%-32.32s] downTime=%d "
                        + "downSampleCt=%d \n",
                        K, T(0, 33), T(33, 33), I(68), I(72)), 7);

        put(new Layout("ProcessLocationData", 32, 260, 20)
                .header("setData", I(24))
                .entry("addLocationsEntry", T(0, 256))
                .headerLine("reportLen=%d reportName<%s> reportEntryCt=%d reportrc=%d\n",
                        I(0), T(4, 16), I(20), I(24))
                .entryLine("Idx[%d] location[%s] \n", K, T(0, 256)), 8);

        put(new Layout("ProcessLocationURLsData", 68, 300, 52)
                .header("setData", T(20, 32), I(56), I(60))
                .entry("addGetallurlsEntry", T(0, 256), T(256, 32), I(288), I(292))
                .headerLine("reportLen=%d reportName<%s> user<%s> reportEntryCt=%d reportPeriodInterval=%d "
                        + "reportrc=%d\n",
                        I(0), T(4, 16), T(20, 32), I(52), I(56), I(60))
                .entryLine("Idx[%d] url[%s] alias[%s] sampleInterval=%d rc=%d\n",
                        K, T(0, 256), T(256, 32), I(288), I(292)), 9);

        Layout urlManage = new Layout("CheckURLManageStatus", 64, 0, -1)
                .headerLine("reportName<%s> reportEntryCt=%d reportrc=%d \n", T(4, 16), I(52), I(60));
        urlManage.resultAt = 60;
        urlManage.headerInts.put(60, 7);
        put(urlManage, 10, 11);

        put(new Layout("ProcessAvailabilityAlerts", 72, 828, 52)
                .header("setData", T(20, 32), I(56), I(64), I(60))
                .entry("addAlertEntry", T(516, 256), T(0, 260), T(772, 33), T(260, 256), I(812), I(816), I(820),
                        I(808))
                .headerLine("reportLen=%d reportName<%s> user<%s> reportEntryCt=%d ContinueIdx=%d totalCt=%d "
                        + "sympathyCt=%d\n",
                        I(0), T(4, 16), T(20, 32), I(52), I(56), I(60), I(64))
                .entryLine("Idx[%d] location[%s] url[%s] timeStampStart[%s] latestStatusCode=%d downTime=%d "
                        + "count=%d\n",
                        K, T(516, 256), T(0, 260), T(772, 33), I(812), I(816), I(820)), 12);

        put(new Layout("ProcessAvailabilityByLocs", 400, 536, 52)
                .header("setData", T(64, 33), T(97, 33), T(136, 260), I(132), I(56), I(60))
                .entry("addUrlByLocationEntry", T(0, 256), T(256, 256), I(520), I(512), I(516), I(524), I(528))
                .headerLine("reportLen=%d reportName<%s> user<%s> reportEntryCt=%d ContinueIdx=%d "
                        + "reportAvgPctAvalbl=%d reportTimeStampStart<%s> reportTimeStampEnd<%s> "
                        + "reportInterval=%d url<%s>\n",
                        I(0), T(4, 16), T(20, 32), I(52), I(56), I(60), T(64, 33), T(97, 33), I(132), T(136, 260))
                .entryLine("Idx[%d] location[%s] ispName[%s] minRespTime=%d maxRespTime=%d avgRespTime=%d "
                        + "totSampleCt=%d goodSampleCt=%d\n",
                        K, T(0, 256), T(256, 256), I(512), I(516), I(520), I(524), I(528)), 13, 14);

        put(new Layout("ProcessSegmentByLocs", 396, 528, 52)
                .header("setData", T(60, 33), T(93, 33), T(132, 260), I(128), I(56))
                .entry("addSegByLocEntry", T(0, 256), T(256, 256), I(512), I(516), I(520))
                .headerLine("reportEntryCt=%d reportInterval=%d ContinueIdx=%dreportTimeStampStart<%s> "
                        + "reportTimeStampEnd<%s> url<%s>\n",
                        I(52), I(128), I(56), T(60, 33), T(93, 33), T(132, 260))
                .entryLine("Idx[%d] location[%s] ispName[%s] srvRespTime=%d netRespTime=%d avgRespTime=%d\n",
                        K, T(0, 256), T(256, 256), I(512), I(516), I(520)), 15);

        put(new Layout("ProcessSegmentData", 908, 84, 52)
                .header("setData", T(60, 33), T(93, 33), T(126, 260), T(392, 256), T(648, 256), I(388), I(56))
                .entry("addSegmentEntry", T(0, 33), T(33, 33), I(68), I(72), I(76))
                .headerLine("reportEntryCt=%d periodInterval=%d ContinueIdx=%dreportTimeStampStart<%s> "
                        + "reportTimeStampEnd<%s> url<%s> location<%s> ispName<%s>\n",
                        I(52), I(388), I(56), T(60, 33), T(93, 33), T(126, 260), T(392, 256), T(648, 256))
                .entryLine("Idx[%d] periodTimeStampStart[%s] periodTimeStampEnd[%s] srvRespTime=%d "
                        + "netRespTime=%d avgRespTime=%d\n",
                        K, T(0, 33), T(33, 33), I(68), I(72), I(76)), 16);

        put(new Layout("ProcessOverviewData", 80, 0, -1)
                .header("setData", I(52), I(56), I(68), I(72), I(64), I(60), I(76))
                .headerLine("webSrvProbCt=%d webSrvCt=%d locCt=%d netProbCt=%d appSrvCt=%d appSrvProbCt=%d "
                        + "healthIndex=%d\n",
                        I(52), I(56), I(68), I(72), I(64), I(60), I(76)), 17);

        put(new Layout("ProcessByURLData", 400, 288, 308)
                .header("setData", T(324, 33), T(357, 33), I(392), I(312))
                .entry("addByURLEntry", T(0, 260), I(268), I(260), I(264), I(280), I(272), I(276))
                .headerLine("reportLen=%d reportName<%s> user<%s> reportInterval=%d reportEntryCt=%d "
                        + "ContinueIdx=%d  reportTimeStampStart<%s> reportTimeStampEnd<%s>\n",
                        I(0), T(4, 16), T(20, 32), I(392), I(308), I(312), T(324, 33), T(357, 33))
                .entryLine("Idx[%d] url[%s] minRespTime=%d maxRespTime=%d avgRespTime=%d totSampleCt=%d "
                        + "goodSampleCt=%d pctAvalbl=%d\n",
                        K, T(0, 260), I(260), I(264), I(268), I(272), I(276), I(280)), 18);

        put(new Layout("ProcessCollectorInfo", 92, 0, -1)
                .header("setData", T(20, 16), T(36, 16), T(52, 16), I(68), I(72), I(76), I(80), I(84), I(88))
                .headerLine("collectorId<%s> collectorVersion<%s> avalblVersion<%s> sampleInterval=%d "
                        + "reportPeriodInterval=%d reportHistoryInterval=%d alertSympathyCt=%d locCt=%d urlCt=%d\n",
                        T(20, 16), T(36, 16), T(52, 16), I(68), I(72), I(76), I(80), I(84), I(88)), 20);

        Layout consensus = new Layout("ProcessConsensusAlertData", 76, 828, 52)
                .header("setData", T(20, 32), I(52), I(56), I(60), I(64), I(68))
                .entry("addAlertEntry", T(0, 260), T(260, 256), T(516, 256), T(772, 33), I(808), I(812), I(816),
                        I(820), F(824, 0x80), F(824, 0x40), F(824, 0x240), F(824, 0x140))
                .headerLine("reportLen=%d reportName<%s> user<%s> reportEntryCt=%d ContinueIdx=%d totalCt=%d "
                        + "reportTimeUTC=%d sympathyCt=%d flags=%d\n",
                        I(0), T(4, 16), T(20, 32), I(52), I(56), I(60), I(64), I(68), I(72))
                .entryLine("Idx[%d] url[%s] ispName<%s> location<%s> timeStampStart<%s> sampleInterval=%d "
                        + "latestStatusCode=%d downTime=%d count=%d flags=%d\n",
                        K, T(0, 260), T(260, 256), T(516, 256), T(772, 33), I(808), I(812), I(816), I(820),
                        I(824));
        consensus.entryInts.put(824, k -> ALERT_FLAGS[(k - 1) % ALERT_FLAGS.length]);
        put(consensus, 21);
    }

    /** A reply of one layout with what its decoder must make of it. */
    static final class Sample {
        final int type;
        final Layout layout;
        final byte[] reply;
        final int result;
        final List<String> calls;
        /** The decoder's own trace records; null where the texts make them inexact. */
        final List<TestTrace.Expect> decoderTrace;

        Sample(int type, Layout layout, byte[] reply, int result, List<String> calls,
                List<TestTrace.Expect> decoderTrace) {
            this.type = type;
            this.layout = layout;
            this.reply = reply;
            this.result = result;
            this.calls = calls;
            this.decoderTrace = decoderTrace;
        }

        TestReport report() {
            return TestReports.forType(type);
        }

        /** Every trace record of mapData for this sample, the dump included. */
        List<TestTrace.Expect> mapDataTrace() {
            return TestTrace.mapDataRecords(type, reply, decoderTrace, result);
        }

        @Override
        public String toString() {
            return "type " + type + " (" + layout.decoder + ", " + reply.length + " bytes)";
        }
    }

    static Sample sample(int type, int entries) {
        return sample(type, entries, entries, Texts.PLAIN);
    }

    /**
     * A reply holding {@code entries} entries whose count field says
     * {@code count}. A count beyond the entries held makes a reply that the
     * decoder must refuse whole.
     */
    static Sample sample(int type, int entries, int count, Texts texts) {
        final Layout l = layout(type);
        final int size = l.size(entries);
        final TestReply r = new TestReply(size);
        final Map<Integer, String> javaText = new HashMap<>();
        final Map<Integer, String> traceText = new HashMap<>();
        for (Field f : l.fields(false)) fill(l, r, f, 0, 0, texts, javaText, traceText);
        if (l.hasEntries()) {
            for (int k = 1; k <= entries; k++) {
                final int base = l.firstEntry + (k - 1) * l.entrySize;
                for (Field f : l.fields(true)) fill(l, r, f, base, k, texts, javaText, traceText);
            }
            r.i32(l.countAt, count);
        }
        final byte[] reply = r.bytes();
        final boolean refused = l.hasEntries() && count > entries;
        final int delivered = l.hasEntries() && count > 0 ? count : 0;
        final int result = refused ? 1 : l.resultAt >= 0 ? TestReply.i32At(reply, l.resultAt) : 0;

        final List<String> calls = new ArrayList<>();
        if (!refused) {
            if (l.header != null) calls.add(TestReport.call(l.header, values(l.headerArgs, reply, 0, 0, javaText)));
            for (int k = 1; k <= delivered; k++) {
                final int base = l.firstEntry + (k - 1) * l.entrySize;
                calls.add(TestReport.call(l.entry, values(l.entryArgs, reply, base, k, javaText)));
            }
        }

        List<TestTrace.Expect> trace = null;
        if (texts == Texts.PLAIN) {
            trace = new ArrayList<>();
            trace.add(TestTrace.Expect.exact("\n" + l.decoder + " Entry: buflen=" + size + "\n"));
            if (refused) {
                trace.add(TestTrace.Expect.error());
            } else {
                for (Line line : l.headerLines) trace.add(line(line, reply, 0, 0, traceText));
                for (int k = 1; k <= delivered; k++) {
                    final int base = l.firstEntry + (k - 1) * l.entrySize;
                    for (Line line : l.entryLines) trace.add(line(line, reply, base, k, traceText));
                }
            }
            trace.add(TestTrace.Expect.exact("\n" + l.decoder + " Exit: status=" + result + "\n"));
        }
        return new Sample(type, l, reply, result, calls, trace);
    }

    private static void fill(Layout l, TestReply r, Field f, int base, int k, Texts texts,
            Map<Integer, String> javaText, Map<Integer, String> traceText) {
        final int at = base + f.offset;
        switch (f.kind) {
            case 'I':
                if (base == 0 && (f.offset == 0 || f.offset == l.countAt)) return; // reportLen, count
                if (base == 0) r.i32(at, l.headerInts.getOrDefault(f.offset, 10000 + f.offset));
                else r.i32(at, l.entryInts.containsKey(f.offset)
                        ? l.entryInts.get(f.offset).applyAsInt(k) : 1000 * k + f.offset);
                return;
            case 'T':
            case 'D':
                if (javaText.containsKey(at)) return;
                final String tag = base == 0 ? "h" + f.offset : "e" + k + "_" + f.offset;
                final byte[] bytes;
                final String java;
                switch (texts) {
                    case FULL_WIDTH: {
                        StringBuilder b = new StringBuilder(tag);
                        while (b.length() < f.width) b.append((char) ('a' + b.length() % 26));
                        java = b.substring(0, f.width);
                        bytes = java.getBytes(StandardCharsets.US_ASCII);
                        break;
                    }
                    case BAD_UTF8:
                        if (f.width >= 16) {
                            byte[] t = tag.getBytes(StandardCharsets.US_ASCII);
                            bytes = Arrays.copyOf(t, t.length + BAD_BYTES.length);
                            System.arraycopy(BAD_BYTES, 0, bytes, t.length, BAD_BYTES.length);
                            java = tag + BAD_STRING;
                        } else {
                            bytes = TestReply.bytesOf(0xE9, '0' + k % 10);
                            java = "\u00e9" + (char) ('0' + k % 10);
                        }
                        break;
                    default:
                        java = tag.length() < f.width ? tag : tag.substring(0, f.width - 1);
                        bytes = java.getBytes(StandardCharsets.US_ASCII);
                }
                r.raw(at, bytes);
                javaText.put(at, java);
                traceText.put(at, new String(bytes, StandardCharsets.ISO_8859_1));
                return;
            default:
                return;
        }
    }

    private static Object[] values(Field[] fields, byte[] reply, int base, int k, Map<Integer, String> javaText) {
        Object[] out = new Object[fields.length];
        for (int i = 0; i < fields.length; i++) {
            final Field f = fields[i];
            switch (f.kind) {
                case 'I': out[i] = TestReply.i32At(reply, base + f.offset); break;
                case 'T': out[i] = javaText.get(base + f.offset); break;
                case 'D': out[i] = TestUrlBreaks.display(javaText.get(base + f.offset)); break;
                case 'F': out[i] = (TestReply.i32At(reply, base + f.offset) & f.width) == f.width ? 1 : 0; break;
                case 'K': out[i] = k; break;
                case 'N': out[i] = "<time>"; break;
                default: throw new IllegalStateException();
            }
        }
        return out;
    }

    private static TestTrace.Expect line(Line line, byte[] reply, int base, int k, Map<Integer, String> traceText) {
        Object[] v = new Object[line.values.length];
        for (int i = 0; i < v.length; i++) {
            final Field f = line.values[i];
            switch (f.kind) {
                case 'I': v[i] = TestReply.i32At(reply, base + f.offset); break;
                case 'T': v[i] = traceText.get(base + f.offset); break;
                case 'D': v[i] = TestUrlBreaks.display(traceText.get(base + f.offset)); break;
                case 'K': v[i] = k; break;
                default: throw new IllegalStateException();
            }
        }
        return TestTrace.Expect.exact(String.format(Locale.ROOT, line.format, v));
    }
}
