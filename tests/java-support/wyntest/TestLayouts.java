package wyntest;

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
 * lines of its decoder, as tests/data/layouts.txt gives them. From a layout
 * a test makes a sample reply in which every field holds a value of its
 * own, so that a wrong offset or a wrong argument order shows in the
 * recorded calls. The native tests make the same samples from the same
 * file (tests/support/test_data.cpp): keep the two in step.
 *
 * <p>{@link #reply(int, int)} builds a reply of a layout with the values a
 * test chooses, given by the argument of the call that carries them: the
 * one reply builder of every Java test, so that a layout is written down in
 * layouts.txt alone.
 */
public final class TestLayouts {
    private TestLayouts() {}

    /** How the text fields of a sample are filled. */
    public enum Texts {
        /** Short ASCII texts, each ended by its NUL. */
        PLAIN,
        /** Every text field filled to its full width, no NUL inside it. */
        FULL_WIDTH,
        /** Texts that are not valid modified UTF-8. */
        BAD_UTF8,
    }

    /** Bytes that are not modified UTF-8: a lone 0xE9, a cut sequence, a 4-byte character. */
    public static final byte[] BAD_BYTES = TestReply.bytesOf('a', 0xE9, 'b', 0xE2, 0x82, 'c', 0xF0, 0x9F, 0x98, 0x80);
    /** What BAD_BYTES becomes as a Java string. */
    public static final String BAD_STRING = "a\u00e9b\u00e2\u0082c\ud83d\ude00";

    /** A value a callback argument or a trace line is made of. */
    public static final class Field {
        public final char kind; // I int32, T text, K entry number, F flag bits, D display URL, N time text
        public final int offset;
        public final int width;

        public Field(char kind, int offset, int width) {
            this.kind = kind;
            this.offset = offset;
            this.width = width;
        }
    }

    public static Field I(int offset) { return new Field('I', offset, 4); }
    public static Field T(int offset, int width) { return new Field('T', offset, width); }
    public static Field F(int offset, int mask) { return new Field('F', offset, mask); }
    public static Field D(int offset, int width) { return new Field('D', offset, width); }
    public static final Field K = new Field('K', 0, 0);
    public static final Field NOW = new Field('N', 0, 0);

    public static final class Line {
        public final String format;
        public final Field[] values;

        public Line(String format, Field... values) {
            this.format = format;
            this.values = values;
        }
    }

    public static final class Layout {
        public final String decoder;
        public final int firstEntry; // the header's size
        public final int entrySize;
        public final int countAt; // -1: no entry list
        public String header;
        public Field[] headerArgs = {};
        public String entry;
        public Field[] entryArgs = {};
        public final List<Line> headerLines = new ArrayList<>();
        public final List<Line> entryLines = new ArrayList<>();
        public int urlLenAt = -1; // entries with a URL length below 10 end the list
        public int resultAt = -1; // the decoder's result is this int32 (else 0)
        public final Map<Integer, Integer> headerInts = new HashMap<>();
        public final Map<Integer, IntUnaryOperator> entryInts = new HashMap<>();

        public Layout(String decoder, int firstEntry, int entrySize, int countAt) {
            this.decoder = decoder;
            this.firstEntry = firstEntry;
            this.entrySize = entrySize;
            this.countAt = countAt;
        }

        public boolean hasEntries() {
            return countAt >= 0;
        }

        public Layout header(String method, Field... args) {
            header = method;
            headerArgs = args;
            return this;
        }

        public Layout entry(String method, Field... args) {
            entry = method;
            entryArgs = args;
            return this;
        }

        public Layout headerLine(String format, Field... values) {
            headerLines.add(new Line(format, values));
            return this;
        }

        public Layout entryLine(String format, Field... values) {
            entryLines.add(new Line(format, values));
            return this;
        }

        /** The header's and one entry's fields that the decoder reads. */
        public List<Field> fields(boolean ofEntry) {
            List<Field> out = new ArrayList<>(Arrays.asList(ofEntry ? entryArgs : headerArgs));
            for (Line line : ofEntry ? entryLines : headerLines) out.addAll(Arrays.asList(line.values));
            if (ofEntry && urlLenAt >= 0) out.add(I(urlLenAt));
            return out;
        }

        public int size(int entries) {
            return firstEntry + (hasEntries() ? entries * entrySize : 0);
        }
    }

    private static final Map<Integer, Layout> LAYOUTS = load();

    /** The report types with a decoder, in order; 13 and 14 share one. */
    public static final int[] DECODED_TYPES = LAYOUTS.keySet().stream().mapToInt(Integer::intValue).sorted().toArray();

    public static Layout layout(int type) {
        Layout l = LAYOUTS.get(type);
        if (l == null) throw new IllegalArgumentException("no layout for report type " + type);
        return l;
    }

    /** The layouts of tests/data/layouts.txt, which the Windows test program reads as well. */
    private static Map<Integer, Layout> load() {
        final Map<Integer, Layout> layouts = new LinkedHashMap<>();
        Layout l = null;
        for (TestData.Line line : TestData.lines("layouts.txt")) {
            final String keyword = line.word(0);
            if (keyword.equals("layout")) {
                l = new Layout(line.word(1), line.integer(3), line.integer(4), line.integer(5));
                for (String type : line.word(2).split(",")) layouts.put(Integer.parseInt(type), l);
                continue;
            }
            if (l == null) throw line.bad(keyword + " before the first layout");
            switch (keyword) {
                case "header": l.header(line.word(1), fields(line, 2)); break;
                case "entry": l.entry(line.word(1), fields(line, 2)); break;
                case "headerline": l.headerLine(line.text(1), fields(line, 2)); break;
                case "entryline": l.entryLine(line.text(1), fields(line, 2)); break;
                case "urllen": l.urlLenAt = line.integer(1); break;
                case "result": l.resultAt = line.integer(1); break;
                case "headerint": l.headerInts.put(line.integer(1), line.integer(2)); break;
                case "entryint": {
                    final int[] values = new int[line.size() - 2];
                    for (int i = 0; i < values.length; i++) values[i] = line.integer(i + 2);
                    l.entryInts.put(line.integer(1), k -> values[(k - 1) % values.length]);
                    break;
                }
                default: throw line.bad("unknown keyword " + keyword);
            }
        }
        return layouts;
    }

    /** I96, T4.16, D0.260, F824.0x80, K, N. */
    private static Field[] fields(TestData.Line line, int from) {
        Field[] out = new Field[line.size() - from];
        for (int i = 0; i < out.length; i++) {
            final String w = line.word(from + i);
            if (w.equals("K")) {
                out[i] = K;
                continue;
            }
            if (w.equals("N")) {
                out[i] = NOW;
                continue;
            }
            final int dot = w.indexOf('.');
            final int offset = Integer.parseInt(w.substring(1, dot < 0 ? w.length() : dot));
            final int width = dot < 0 ? -1 : TestData.parseInt(w.substring(dot + 1));
            switch (w.charAt(0)) {
                case 'I': out[i] = I(offset); break;
                case 'T': out[i] = T(offset, width); break;
                case 'D': out[i] = D(offset, width); break;
                case 'F': out[i] = F(offset, width); break;
                default: throw line.bad("unknown field " + w);
            }
            if (w.charAt(0) != 'I' && width <= 0 || w.charAt(0) == 'I' && dot >= 0) throw line.bad("bad field " + w);
        }
        return out;
    }

    /** A reply of one layout with what its decoder must make of it. */
    public static final class Sample {
        public final int type;
        public final Layout layout;
        public final byte[] reply;
        public final int result;
        public final List<String> calls;
        /** The decoder's own trace records; null where the texts make them inexact. */
        public final List<TestTrace.Expect> decoderTrace;

        public Sample(int type, Layout layout, byte[] reply, int result, List<String> calls,
                List<TestTrace.Expect> decoderTrace) {
            this.type = type;
            this.layout = layout;
            this.reply = reply;
            this.result = result;
            this.calls = calls;
            this.decoderTrace = decoderTrace;
        }

        public TestReport report() {
            return TestReports.forType(type);
        }

        /** Every trace record of mapData for this sample, the dump included. */
        public List<TestTrace.Expect> mapDataTrace() {
            return TestTrace.mapDataRecords(type, reply, decoderTrace, result);
        }

        @Override
        public String toString() {
            return "type " + type + " (" + layout.decoder + ", " + reply.length + " bytes)";
        }
    }

    /**
     * A zero-filled reply of the layout of {@code type} that holds
     * {@code entries} entries, with its length word and its entry count set
     * and every other field 0 or empty until the test sets it.
     */
    public static Builder reply(int type, int entries) {
        return new Builder(layout(type), entries);
    }

    /**
     * Writes the fields of a reply by the callback arguments that carry them:
     * {@code header(2, "http://www.example.com/")} puts the text where the
     * layout has the header call's third argument.
     */
    public static final class Builder {
        private final Layout layout;
        private final int entries;
        private final TestReply reply;

        private Builder(Layout layout, int entries) {
            if (entries > 0 && !layout.hasEntries()) {
                throw new IllegalArgumentException(layout.decoder + " has no entry list");
            }
            this.layout = layout;
            this.entries = entries;
            reply = new TestReply(layout.size(entries));
            if (layout.hasEntries()) reply.i32(layout.countAt, entries);
        }

        /** The report name at offset 4: its 16 bytes, as Latin-1. */
        public Builder name(String name) {
            byte[] b = name.getBytes(StandardCharsets.ISO_8859_1);
            if (b.length > 16) throw new IllegalArgumentException("report name longer than 16 bytes: " + name);
            reply.raw(4, b);
            return this;
        }

        /** The entry count, when it is to say something else than the entries held. */
        public Builder count(int count) {
            if (!layout.hasEntries()) throw new IllegalArgumentException(layout.decoder + " has no entry count");
            reply.i32(layout.countAt, count);
            return this;
        }

        /** The int32 that is the decoder's result (the URL add and remove replies). */
        public Builder result(int value) {
            if (layout.resultAt < 0) throw new IllegalArgumentException(layout.decoder + " has no result field");
            reply.i32(layout.resultAt, value);
            return this;
        }

        /** The header call's argument {@code argument} (from 0). */
        public Builder header(int argument, Object value) {
            return set(layout.headerArgs, argument, 0, value);
        }

        /** Entry {@code k}'s (from 1) add-entry argument {@code argument} (from 0). */
        public Builder entry(int k, int argument, Object value) {
            if (k < 1 || k > entries) throw new IllegalArgumentException("no entry " + k + " of " + entries);
            return set(layout.entryArgs, argument, layout.firstEntry + (k - 1) * layout.entrySize, value);
        }

        public byte[] bytes() {
            return reply.bytes();
        }

        /**
         * An int argument is its int32 (a flag argument: 1 sets its bits); a
         * text its UTF-8 bytes, which the zero fill ends unless they fill the
         * field. A page URL also sets the entry's URL length, as the server does.
         */
        private Builder set(Field[] args, int argument, int base, Object value) {
            if (argument < 0 || argument >= args.length) {
                throw new IllegalArgumentException(layout.decoder + " has no argument " + argument);
            }
            final Field f = args[argument];
            final int at = base + f.offset;
            switch (f.kind) {
                case 'I':
                    reply.i32(at, (Integer) value);
                    return this;
                case 'F':
                    final int word = TestReply.i32At(reply.bytes(), at);
                    reply.i32(at, (Integer) value != 0 ? word | f.width : word & ~f.width);
                    return this;
                case 'T':
                case 'D': {
                    final byte[] text = ((String) value).getBytes(StandardCharsets.UTF_8);
                    if (text.length > f.width) {
                        throw new IllegalArgumentException("a text of " + text.length + " bytes in a field of "
                                + f.width + ": " + value);
                    }
                    reply.raw(at, new byte[f.width]).raw(at, text);
                    if (f.kind == 'D' && layout.urlLenAt >= 0) reply.i32(base + layout.urlLenAt, text.length);
                    return this;
                }
                default:
                    throw new IllegalArgumentException(layout.decoder + ": argument " + argument
                            + " is not a field of the reply");
            }
        }
    }

    public static Sample sample(int type, int entries) {
        return sample(type, entries, entries, Texts.PLAIN);
    }

    /**
     * A reply holding {@code entries} entries whose count field says
     * {@code count}. A count beyond the entries held makes a reply that the
     * decoder must refuse whole.
     */
    public static Sample sample(int type, int entries, int count, Texts texts) {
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

    /**
     * The arguments of the header call that the layout of {@code type} makes
     * of any reply: ints, the texts of UTF-8 text fields (up to their NUL or
     * width), a page URL's display text, "&lt;time&gt;" for the page report's time.
     */
    public static Object[] headerArguments(int type, byte[] reply) {
        final Layout l = layout(type);
        return values(l.headerArgs, reply, 0, 0, textsOf(l.headerArgs, reply, 0));
    }

    /** The arguments of entry {@code k}'s (from 1) add-entry call, as {@link #headerArguments}. */
    public static Object[] entryArguments(int type, byte[] reply, int k) {
        final Layout l = layout(type);
        final int base = l.firstEntry + (k - 1) * l.entrySize;
        return values(l.entryArgs, reply, base, k, textsOf(l.entryArgs, reply, base));
    }

    private static Map<Integer, String> textsOf(Field[] fields, byte[] reply, int base) {
        final Map<Integer, String> texts = new HashMap<>();
        for (Field f : fields) {
            if (f.kind != 'T' && f.kind != 'D') continue;
            final int at = base + f.offset;
            int n = 0;
            while (n < f.width && reply[at + n] != 0) n++;
            texts.put(at, new String(reply, at, n, StandardCharsets.UTF_8));
        }
        return texts;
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
