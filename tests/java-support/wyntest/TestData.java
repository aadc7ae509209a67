package wyntest;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * The expectations the Java tests share with the native ones, read from
 * the files of tests/data (on the class path as data/NAME: the build copies
 * them in beside these classes). Lines of tokens: words, and quoted texts in which \\uXXXX
 * is one UTF-16 unit, "x"*N repeats and + joins. Blank lines and lines
 * starting with # are skipped.
 */
public final class TestData {
    private TestData() {}

    /** One line of a data file, split into words and texts. */
    public static final class Line {
        public final String where;
        private final List<Object> tokens;

        public Line(String where, List<Object> tokens) {
            this.where = where;
            this.tokens = tokens;
        }

        public int size() {
            return tokens.size();
        }

        public String word(int i) {
            Object t = token(i);
            if (!(t instanceof Word)) throw bad("token " + i + " is not a word");
            return ((Word) t).text;
        }

        public boolean isText(int i) {
            return i < tokens.size() && tokens.get(i) instanceof Text;
        }

        /** A quoted text, or null for the word null. */
        public String text(int i) {
            Object t = token(i);
            if (t instanceof Text) return ((Text) t).value;
            if (t instanceof Word && ((Word) t).text.equals("null")) return null;
            throw bad("token " + i + " is not a text");
        }

        /** A decimal or 0x hexadecimal int32, possibly negative. */
        public int integer(int i) {
            return parseInt(word(i));
        }

        private Object token(int i) {
            if (i >= tokens.size()) throw bad("too few tokens");
            return tokens.get(i);
        }

        public IllegalArgumentException bad(String what) {
            return new IllegalArgumentException(where + ": " + what);
        }

        @Override
        public String toString() {
            return where;
        }
    }

    private static final class Word {
        public final String text;

        public Word(String text) {
            this.text = text;
        }
    }

    private static final class Text {
        public final String value;

        public Text(String value) {
            this.value = value;
        }
    }

    public static int parseInt(String s) {
        final boolean negative = s.startsWith("-");
        final String digits = negative ? s.substring(1) : s;
        final long v = digits.startsWith("0x") || digits.startsWith("0X")
                ? Long.parseLong(digits.substring(2), 16) : Long.parseLong(digits);
        return (int) (negative ? -v : v);
    }

    /** The text of tests/data/NAME. */
    public static String content(String name) {
        final String resource = "data/" + name;
        try (InputStream in = TestData.class.getClassLoader().getResourceAsStream(resource)) {
            if (in == null) {
                throw new IllegalStateException(
                        resource + " is not on the class path (tests/data; see cmake/java-tests.cmake)");
            }
            return new String(in.readAllBytes(), StandardCharsets.UTF_8);
        } catch (IOException e) {
            throw new IllegalStateException(resource + ": " + e, e);
        }
    }

    /** The lines of tests/data/NAME. */
    public static List<Line> lines(String name) {
        List<Line> out = new ArrayList<>();
        final String[] raw = content(name).split("\n", -1);
        for (int n = 0; n < raw.length; n++) {
            final String s = raw[n].strip();
            if (s.isEmpty() || s.startsWith("#")) continue;
            out.add(new Line(name + ":" + (n + 1), tokens(name + ":" + (n + 1), s)));
        }
        return out;
    }

    private static List<Object> tokens(String where, String s) {
        List<Object> out = new ArrayList<>();
        int i = 0;
        while (i < s.length()) {
            if (s.charAt(i) == ' ') {
                i++;
                continue;
            }
            if (s.charAt(i) != '"') {
                int end = s.indexOf(' ', i);
                if (end < 0) end = s.length();
                out.add(new Word(s.substring(i, end)));
                i = end;
                continue;
            }
            // "piece"[*N] joined by +
            StringBuilder value = new StringBuilder();
            while (true) {
                if (i >= s.length() || s.charAt(i) != '"') throw new IllegalArgumentException(where + ": text expected");
                StringBuilder piece = new StringBuilder();
                i++;
                while (true) {
                    if (i >= s.length()) throw new IllegalArgumentException(where + ": unterminated text");
                    final char c = s.charAt(i);
                    if (c == '"') {
                        i++;
                        break;
                    }
                    if (c == '\\') {
                        final char e = s.charAt(i + 1);
                        switch (e) {
                            case 'n': piece.append('\n'); i += 2; break;
                            case '"': case '\\': piece.append(e); i += 2; break;
                            case 'u':
                                piece.append((char) Integer.parseInt(s.substring(i + 2, i + 6), 16));
                                i += 6;
                                break;
                            default: throw new IllegalArgumentException(where + ": unknown escape \\" + e);
                        }
                        continue;
                    }
                    piece.append(c);
                    i++;
                }
                int times = 1;
                if (i < s.length() && s.charAt(i) == '*') {
                    int end = i + 1;
                    while (end < s.length() && Character.isDigit(s.charAt(end))) end++;
                    times = Integer.parseInt(s.substring(i + 1, end));
                    i = end;
                }
                value.append(piece.toString().repeat(times));
                if (i < s.length() && s.charAt(i) == '+') {
                    i++;
                    continue;
                }
                break;
            }
            if (i < s.length() && s.charAt(i) != ' ') throw new IllegalArgumentException(where + ": junk after a text");
            out.add(new Text(value.toString()));
        }
        return out;
    }

    /** Bytes written as hex digits, "C3A9", optionally repeated, "C3A9*16". */
    public static byte[] hex(String word) {
        final int star = word.indexOf('*');
        final String digits = star < 0 ? word : word.substring(0, star);
        final int times = star < 0 ? 1 : Integer.parseInt(word.substring(star + 1));
        if (digits.length() % 2 != 0) throw new IllegalArgumentException("odd hex digits: " + word);
        byte[] one = new byte[digits.length() / 2];
        for (int i = 0; i < one.length; i++) one[i] = (byte) Integer.parseInt(digits.substring(2 * i, 2 * i + 2), 16);
        byte[] out = new byte[one.length * times];
        for (int t = 0; t < times; t++) System.arraycopy(one, 0, out, t * one.length, one.length);
        return out;
    }

    /** "record SIZE FIELD..." from token {@code at} on: SIZE bytes, SIZE in the length word, the fields, zeros. */
    public static byte[] record(Line line, int at) {
        if (!line.word(at).equals("record")) throw line.bad("record expected");
        final int size = line.integer(at + 1);
        byte[] r = new byte[size];
        r[0] = (byte) size; // the length word
        r[1] = (byte) (size >>> 8);
        r[2] = (byte) (size >>> 16);
        r[3] = (byte) (size >>> 24);
        int i = at + 2;
        while (i < line.size()) {
            final String place = line.word(i);
            if (!place.startsWith("@")) throw line.bad("@OFFSET expected at token " + i);
            final int offset = Integer.parseInt(place.substring(1));
            final byte[] bytes;
            if (line.isText(i + 1)) {
                final String text = line.text(i + 1);
                if (!text.chars().allMatch(c -> c < 0x80)) throw line.bad("record texts are ASCII; use hex");
                bytes = text.getBytes(StandardCharsets.US_ASCII);
                i += 2;
            } else if (line.word(i + 1).equals("hex")) {
                bytes = hex(line.word(i + 2));
                i += 3;
            } else if (line.word(i + 1).equals("i32")) {
                final int v = line.integer(i + 2);
                bytes = new byte[] {(byte) v, (byte) (v >>> 8), (byte) (v >>> 16), (byte) (v >>> 24)};
                i += 3;
            } else {
                throw line.bad("a text, hex or i32 expected at token " + (i + 1));
            }
            if (offset + bytes.length > r.length) throw line.bad("field at " + offset + " beyond the record");
            System.arraycopy(bytes, 0, r, offset, bytes.length);
        }
        return r;
    }

    /** One case of requests.txt. */
    public static final class Request {
        public final Line line;
        public final int type;
        public final int continueIdx;
        public final int scrollAmount;
        public final int reportParam;
        public final String location;
        public final String url;
        public final String user;
        /** Null: refused. */
        public final byte[] record;

        public Request(Line line, Line expect) {
            this.line = line;
            type = line.integer(1);
            continueIdx = line.integer(2);
            scrollAmount = line.integer(3);
            reportParam = line.integer(4);
            location = line.text(5);
            url = line.text(6);
            user = line.text(7);
            record = expect.word(0).equals("refused") ? null : record(expect, 0);
        }

        @Override
        public String toString() {
            return line + ": type " + type + (record == null ? ", refused" : ", " + record.length + " bytes");
        }
    }

    public static List<Request> requests() {
        List<Line> lines = lines("requests.txt");
        List<Request> out = new ArrayList<>();
        for (int i = 0; i < lines.size(); i += 2) {
            if (!lines.get(i).word(0).equals("request") || i + 1 >= lines.size()) {
                throw lines.get(i).bad("a request line and its record or refused line expected");
            }
            out.add(new Request(lines.get(i), lines.get(i + 1)));
        }
        return out;
    }

    /** texts.txt: name, the bytes of a reply text and the Java string it arrives as. */
    public static List<Object[]> texts() {
        List<Object[]> out = new ArrayList<>();
        for (Line l : lines("texts.txt")) out.add(new Object[] {l.word(1), hex(l.word(2)), l.text(3)});
        return out;
    }

    /** status.txt: the code (Latin-1), the report type and mapData's result. */
    public static List<Object[]> statuses() {
        List<Object[]> out = new ArrayList<>();
        for (Line l : lines("status.txt")) out.add(new Object[] {l.text(1), l.integer(2), l.integer(3)});
        return out;
    }
}
