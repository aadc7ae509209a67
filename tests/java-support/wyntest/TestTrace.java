package wyntest;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The trace file as records: a stamp "[hh:mm:ss 0xtid] " at the start of a
 * line, then the text that one writer call put there. The file is read as
 * Latin-1 so that every byte stays one char.
 */
public final class TestTrace {
    public static final Pattern STAMP = Pattern.compile("\\[([0-9]{2}):([0-9]{2}):([0-9]{2}) 0x([0-9a-f]{3,})\\] ");
    public static final String DETACH = "DLL_PROCESS_DETACH: closing trace file.";

    private TestTrace() {}

    public static final class Record {
        public final int hour;
        public final int minute;
        public final int second;
        public final String thread;
        public final String text;

        public Record(int hour, int minute, int second, String thread, String text) {
            this.hour = hour;
            this.minute = minute;
            this.second = second;
            this.thread = thread;
            this.text = text;
        }

        public int secondOfDay() {
            return hour * 3600 + minute * 60 + second;
        }

        @Override
        public String toString() {
            return "[0x" + thread + "] " + TestReport.quote(text);
        }
    }

    public static String read(Path file) throws IOException {
        return new String(Files.readAllBytes(file), StandardCharsets.ISO_8859_1);
    }

    /**
     * Splits the file into records. Every stamp must start a line and the
     * file must start with one; a stamp anywhere else means two writes ran
     * into each other, and so does a record that holds one.
     */
    public static List<Record> parse(String content) {
        List<Record> records = new ArrayList<>();
        if (content.isEmpty()) return records;
        if (stampEnd(content, 0) < 0) {
            throw new AssertionError("trace file does not start with a stamp: "
                    + TestReport.quote(content.substring(0, Math.min(80, content.length()))));
        }
        int start = 0;
        while (start < content.length()) {
            final int textStart = stampEnd(content, start);
            final Matcher m = STAMP.matcher(content.substring(start, textStart));
            if (!m.matches()) throw new AssertionError("no stamp at offset " + start);
            final int hour = Integer.parseInt(m.group(1));
            final int minute = Integer.parseInt(m.group(2));
            final int second = Integer.parseInt(m.group(3));
            if (hour > 23 || minute > 59 || second > 60) {
                throw new AssertionError("stamp out of range: " + m.group());
            }
            int next = content.length();
            for (int nl = content.indexOf('\n', textStart); nl >= 0 && nl + 1 < content.length();
                    nl = content.indexOf('\n', nl + 1)) {
                if (stampEnd(content, nl + 1) >= 0) {
                    next = nl + 1;
                    break;
                }
            }
            final String text = content.substring(textStart, next);
            for (int b = text.indexOf('['); b >= 0; b = text.indexOf('[', b + 1)) {
                if (stampEnd(text, b) >= 0) {
                    throw new AssertionError("a stamp inside a record (lines cut into each other): "
                            + TestReport.quote(text));
                }
            }
            records.add(new Record(hour, minute, second, m.group(4), text));
            start = next;
        }
        return records;
    }

    /** A part of a trace file from the first stamp that starts a line: what parse takes. */
    public static String fromFirstStamp(String part) {
        if (stampEnd(part, 0) >= 0) return part;
        for (int nl = part.indexOf('\n'); nl >= 0; nl = part.indexOf('\n', nl + 1)) {
            if (stampEnd(part, nl + 1) >= 0) return part.substring(nl + 1);
        }
        return "";
    }

    /** The end of the stamp "[dd:dd:dd 0xhhh] " that starts at {@code at}, or -1. */
    public static int stampEnd(String s, int at) {
        final String shape = "[00:00:00 0x";
        if (at + shape.length() + 5 > s.length()) return -1;
        for (int i = 0; i < shape.length(); i++) {
            final char c = s.charAt(at + i);
            final char want = shape.charAt(i);
            if (want == '0' ? c < '0' || c > '9' : c != want) return -1;
        }
        int i = at + shape.length();
        final int digits = i;
        while (i < s.length() && "0123456789abcdef".indexOf(s.charAt(i)) >= 0) i++;
        if (i - digits < 3 || i + 2 > s.length() || s.charAt(i) != ']' || s.charAt(i + 1) != ' ') return -1;
        return i + 2;
    }

    public static List<String> texts(List<Record> records) {
        List<String> out = new ArrayList<>();
        for (Record r : records) out.add(r.text);
        return out;
    }

    /** One expected record text: exact, or a pattern where the system's output varies. */
    public static final class Expect {
        public final String exact;
        public final Pattern pattern;

        private Expect(String exact, Pattern pattern) {
            this.exact = exact;
            this.pattern = pattern;
        }

        public static Expect exact(String text) {
            return new Expect(text, null);
        }

        public static Expect pattern(String regex) {
            return new Expect(null, Pattern.compile(regex, Pattern.DOTALL));
        }

        /** An "Error: " record of one line whose wording is the library's own. */
        public static Expect error() {
            return pattern("Error: [^\\n]+\\n");
        }

        public boolean matches(String text) {
            return exact != null ? exact.equals(text) : pattern.matcher(text).matches();
        }

        @Override
        public String toString() {
            return exact != null ? TestReport.quote(exact) : "/" + pattern.pattern() + "/";
        }
    }

    /** Fails with the first differing record, and a few around it, when the texts differ. */
    public static void assertRecords(String what, List<Expect> expected, List<String> actual) {
        final int n = Math.min(expected.size(), actual.size());
        int at = -1;
        for (int i = 0; i < n; i++) {
            if (!expected.get(i).matches(actual.get(i))) {
                at = i;
                break;
            }
        }
        if (at < 0 && expected.size() == actual.size()) return;
        if (at < 0) at = n;
        StringBuilder s = new StringBuilder(what).append(": trace records differ at record ").append(at)
                .append(" (expected ").append(expected.size()).append(", got ").append(actual.size()).append(")\n");
        for (int i = Math.max(0, at - 2); i < Math.min(Math.max(expected.size(), actual.size()), at + 3); i++) {
            s.append(i == at ? "> " : "  ").append(i).append(" expected ")
                    .append(i < expected.size() ? expected.get(i) : "(nothing)").append('\n');
            s.append(i == at ? "> " : "  ").append(i).append("      got ")
                    .append(i < actual.size() ? TestReport.quote(actual.get(i)) : "(nothing)").append('\n');
        }
        throw new AssertionError(s.toString());
    }

    public static List<Expect> exact(String... texts) {
        List<Expect> out = new ArrayList<>();
        for (String t : texts) out.add(Expect.exact(t));
        return out;
    }

    /** The dump rows of reply[0, length): offset, hex column, character column. */
    public static List<Expect> dumpRows(byte[] reply, int length) {
        List<Expect> rows = new ArrayList<>();
        for (int row = 0; row < length; row += 16) {
            StringBuilder hex = new StringBuilder();
            StringBuilder chars = new StringBuilder();
            for (int i = row; i < Math.min(length, row + 16); i++) {
                final int b = reply[i] & 0xFF;
                hex.append(String.format(Locale.ROOT, "%02x ", b));
                chars.append(b >= 0x21 && b <= 0x7E ? (char) b : '.');
            }
            rows.add(Expect.exact(String.format(Locale.ROOT, "%4x |%-48.48s| |%-16.16s|\n", row, hex, chars)));
        }
        return rows;
    }

    /** The dump of a reply: its entry line, then its rows. */
    public static List<Expect> dump(byte[] reply) {
        final int length = TestReply.i32At(reply, 0);
        List<Expect> out = new ArrayList<>();
        out.add(Expect.pattern("PrintDump Entry: ptr<@(0x)?[0-9a-fA-F]+> start<0> end<" + length + ">\\n"));
        out.addAll(dumpRows(reply, length));
        return out;
    }

    /** mapData of a reply that is neither empty nor a status reply. */
    public static List<Expect> mapDataRecords(int type, byte[] reply, List<Expect> decoderRecords, int result) {
        List<Expect> out = new ArrayList<>();
        out.add(Expect.exact("\nJava_WYNreport_mapData Entry: rep_type<" + type + ">\n"));
        out.add(Expect.exact("buflen<" + TestReply.i32At(reply, 0) + ">\n"));
        out.addAll(dump(reply));
        out.addAll(decoderRecords);
        out.add(Expect.exact("\nJava_WYNreport_mapData Exit: status=" + result + "\n"));
        return out;
    }

    /** mapData of a 28-byte status reply: no dump, no exit line. */
    public static List<Expect> statusRecords(int type, int status, String shown) {
        return exact("\nJava_WYNreport_mapData Entry: rep_type<" + type + ">\n", "buflen<28>\n",
                String.format(Locale.ROOT, "WYN Reported status=%d message<%-16.16s>\n", status, shown));
    }

    /** mapData of an empty reply: the error line and no exit line. */
    public static List<Expect> zeroRecords(int type) {
        return exact("\nJava_WYNreport_mapData Entry: rep_type<" + type + ">\n", "buflen<0>\n", "Error: zero buflen\n");
    }

    /** The pointer of a null reference as the platform's "%p" shows it. */
    public static final String NULL_POINTER = "(\\(nil\\)|(0x)?0+)";
    public static final String POINTER = "(0x)?[0-9a-fA-F]+";
}
