import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

import wyntest.TestLayouts;
import wyntest.TestReply;

/**
 * What mapData must make of a reply, from the documented intake rules and the
 * reply layouts of {@link TestLayouts} (which argument of which callback
 * comes from which field, in the header or in entry k), never from the
 * library's own code.
 */
final class ReplyOracle {
    private ReplyOracle() {}

    /** The report object handed to mapData. */
    enum Report {
        /** An {@link EveryReport}. */
        EVERY,
        /** A plain Object: every lookup fails with NoSuchMethodError. */
        NONE,
        /** null: the library refuses to call anything. */
        NULL;

        static Report of(String name) {
            return valueOf(name.toUpperCase(java.util.Locale.ROOT));
        }
    }

    /** Stands for the time text of the page report's header (the decoding time, not a field). */
    static final Object TIME = new Object() {
        @Override
        public String toString() {
            return "<time of decoding>";
        }
    };

    static final class Expectation {
        int result;
        /** Every call the report object gets when it throws nowhere. */
        final List<EveryReport.Call> calls = new ArrayList<>();
        /** NoSuchMethodError for a report object without the methods, else none. */
        boolean noSuchMethod;
        /** How the reply was taken, for the driver's tally of what its inputs reach. */
        String outcome;
    }

    private static final String[] STATUS_CODES = {"URL_NOT_FOUND  ", "FAIL_BAD_CONTIX", "LOC_NOT_FOUND  ",
            "USER_NOT_FOUND "};

    static boolean isDecoded(int type) {
        return type >= 1 && type <= 21 && type != 2 && type != 19;
    }

    static int i32(byte[] b, int at) {
        return TestReply.i32At(b, at);
    }

    static Expectation expect(byte[] reply, int type, Report report) {
        final Expectation e = new Expectation();
        e.result = 1;
        if (reply == null || reply.length < 4) {
            e.outcome = "no length word";
            return e;
        }
        final int reportLen = i32(reply, 0);
        if (reportLen <= 0 || reportLen > reply.length) {
            e.outcome = "bad reportLen";
            return e;
        }
        if (reportLen == 28) {
            e.result = 1;
            for (int i = 0; i < STATUS_CODES.length; i++) {
                if (regionEquals(reply, 4, STATUS_CODES[i])) {
                    e.result = i + 2;
                    break;
                }
            }
            e.outcome = "status " + e.result;
            return e;
        }
        if (type == 2) {
            e.result = 0;
            e.outcome = "type 2";
            return e;
        }
        if (!isDecoded(type)) {
            e.outcome = "invalid type";
            return e;
        }
        final TestLayouts.Layout l = TestLayouts.layout(type);
        if (reportLen < l.firstEntry) {
            e.outcome = "shorter than its header";
            return e;
        }
        final int count = l.hasEntries() ? i32(reply, l.countAt) : 0;
        final long needed = l.firstEntry + (long) Math.max(count, 0) * l.entrySize;
        if (needed > reportLen) {
            e.outcome = "count beyond the reply";
            return e;
        }
        if (l.resultAt >= 0) { // URL add and remove: nothing is called
            e.result = i32(reply, l.resultAt);
            e.outcome = "return code";
            return e;
        }
        if (report == Report.NULL) {
            e.outcome = "null report object";
            return e;
        }
        if (report == Report.NONE) {
            e.noSuchMethod = true;
            e.outcome = "no such method";
            return e;
        }
        e.calls.add(new EveryReport.Call(l.header, values(l.headerArgs, reply, 0)));
        int delivered = 0;
        for (int k = 1; k <= count; k++) {
            final int base = l.firstEntry + (k - 1) * l.entrySize;
            if (l.urlLenAt >= 0 && i32(reply, base + l.urlLenAt) < 10) break; // a short URL length ends the list
            e.calls.add(new EveryReport.Call(l.entry, values(l.entryArgs, reply, base)));
            delivered++;
        }
        e.result = 0;
        e.outcome = delivered == 0 ? "header only" : delivered < count ? "entries, ended by urlLen" : "entries";
        return e;
    }

    /**
     * Why the packaged API must refuse a reply as not of the type, or null:
     * a reply the intake would hand to the type's decoder that carries
     * another report type's name, where its layout has a name (its header
     * line shows one at offset 4), or, where it has none, a length that is
     * not its record's, or its header's and a whole number of entries.
     */
    static String notOfType(byte[] reply, int type) {
        if (reply == null || reply.length < 4 || !isDecoded(type)) return null;
        final int reportLen = i32(reply, 0);
        if (reportLen <= 0 || reportLen > reply.length || reportLen == 28) return null;
        final TestLayouts.Layout l = TestLayouts.layout(type);
        boolean named = false;
        for (TestLayouts.Line line : l.headerLines) {
            for (TestLayouts.Field f : line.values) named |= f.kind == 'T' && f.offset == 4 && f.width == 16;
        }
        if (named) {
            if (reportLen < 20 || namedAs(reply, wyn.report.ReportType.of(type).reportName())) return null;
            for (wyn.report.ReportType other : wyn.report.ReportType.values()) {
                if (namedAs(reply, other.reportName())) return "named " + other.reportName();
            }
            return null;
        }
        final boolean fits = l.hasEntries()
                ? reportLen >= l.firstEntry && (reportLen - l.firstEntry) % l.entrySize == 0
                : reportLen == l.firstEntry;
        return fits ? null : "a length of " + reportLen;
    }

    /** Whether the name field holds the name: its characters, then spaces up to a zero byte or its end. */
    private static boolean namedAs(byte[] reply, String name) {
        int i = 0;
        for (; i < name.length(); i++) {
            if (reply[4 + i] != name.charAt(i)) return false;
        }
        for (; i < 16; i++) {
            if (reply[4 + i] == 0) return true;
            if (reply[4 + i] != ' ') return false;
        }
        return true;
    }

    private static boolean regionEquals(byte[] b, int at, String code) {
        final byte[] c = code.getBytes(StandardCharsets.ISO_8859_1);
        for (int i = 0; i < c.length; i++) {
            if (b[at + i] != c[i]) return false;
        }
        return true;
    }

    private static Object[] values(TestLayouts.Field[] fields, byte[] reply, int base) {
        final Object[] out = new Object[fields.length];
        for (int i = 0; i < fields.length; i++) {
            final TestLayouts.Field f = fields[i];
            final int at = base + f.offset;
            switch (f.kind) {
                case 'I':
                    out[i] = i32(reply, at);
                    break;
                case 'T':
                    out[i] = TextRules.fieldText(reply, at, f.width);
                    break;
                case 'D': {
                    final int end = TextRules.fieldEnd(reply, at, f.width);
                    final byte[] display = PageDisplay.of(java.util.Arrays.copyOfRange(reply, at, end));
                    out[i] = TextRules.decode(display, 0, display.length);
                    break;
                }
                case 'F':
                    out[i] = (i32(reply, at) & f.width) == f.width ? 1 : 0;
                    break;
                case 'N':
                    out[i] = TIME;
                    break;
                default:
                    throw new IllegalStateException("field kind " + f.kind + " in a callback");
            }
        }
        return out;
    }
}
