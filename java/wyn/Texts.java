package wyn;

/** Small text helpers of the API: lengths as the library counts them, texts for log lines. */
final class Texts {
    private Texts() {}

    /**
     * The length of a string in modified UTF-8, the form in which the JVM
     * hands it to the library: one byte for U+0001 to U+007F, two for U+0000
     * and up to U+07FF, three for the rest (each half of a surrogate pair
     * alike).
     */
    static long modifiedUtf8Length(String s) {
        long n = 0;
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            n += c >= 0x0001 && c <= 0x007F ? 1 : c <= 0x07FF ? 2 : 3;
        }
        return n;
    }

    /**
     * The text of a reply field: its bytes from {@code offset} up to the
     * first zero byte, at most {@code width} and never past the array, each
     * byte as the character of the same value.
     */
    static String field(byte[] bytes, int offset, int width) {
        StringBuilder s = new StringBuilder(width);
        for (int i = offset; i < offset + width && i < bytes.length && bytes[i] != 0; i++) {
            s.append((char) (bytes[i] & 0xFF));
        }
        return s.toString();
    }

    /**
     * A text for a log line: printable ASCII as itself, a quote or backslash
     * escaped, other characters as hexadecimal escapes.
     */
    static String printable(String s) {
        StringBuilder out = new StringBuilder(s.length());
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
                out.append(c);
            } else if (c == '\\' || c == '"') {
                out.append('\\').append(c);
            } else if (c <= 0xFF) {
                out.append(String.format("\\x%02x", (int) c));
            } else {
                out.append(String.format("\\u%04x", (int) c));
            }
        }
        return out.toString();
    }

    /** The first four bytes of a reply as hex, for messages about its length word. */
    static String hexWord(byte[] word) {
        return String.format("%02x %02x %02x %02x", word[0] & 0xFF, word[1] & 0xFF, word[2] & 0xFF,
                word[3] & 0xFF);
    }

    /** A little-endian, signed int32 at {@code offset}. */
    static int int32At(byte[] b, int offset) {
        return (b[offset] & 0xFF) | (b[offset + 1] & 0xFF) << 8 | (b[offset + 2] & 0xFF) << 16
                | (b[offset + 3] & 0xFF) << 24;
    }
}
