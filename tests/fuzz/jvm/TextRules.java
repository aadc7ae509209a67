import java.io.ByteArrayOutputStream;

/**
 * The documented rules between bytes and Java strings, written from the rules
 * themselves rather than from the library:
 *
 * <ul>
 *   <li>a reply text is the bytes of its field up to the first NUL, at most
 *       the field's width;</li>
 *   <li>each valid modified UTF-8 sequence becomes its character (C0 80 is
 *       U+0000, a 3-byte surrogate is that UTF-16 unit), a valid 4-byte UTF-8
 *       sequence becomes its surrogate pair, and any other byte becomes the
 *       Latin-1 character of the same value;</li>
 *   <li>a request text is the string's modified UTF-8 form: U+0000 as C0 80,
 *       every UTF-16 unit on its own, surrogates included.</li>
 * </ul>
 */
final class TextRules {
    private TextRules() {}

    /** The Java string of the text[width] field at {@code offset}. */
    static String fieldText(byte[] reply, int offset, int width) {
        return decode(reply, offset, fieldEnd(reply, offset, width));
    }

    /** Where the text of a text[width] field ends: its first NUL, or its width. */
    static int fieldEnd(byte[] reply, int offset, int width) {
        int end = offset;
        while (end < offset + width && reply[end] != 0) end++;
        return end;
    }

    static String decode(byte[] b, int from, int to) {
        StringBuilder s = new StringBuilder(to - from);
        int i = from;
        while (i < to) {
            final int c = b[i] & 0xFF;
            final int left = to - i;
            if (c >= 0x01 && c <= 0x7F) {
                s.append((char) c);
                i += 1;
                continue;
            }
            if (c >= 0xC0 && c <= 0xDF && left >= 2 && isContinuation(b[i + 1])) {
                final int cp = (c & 0x1F) << 6 | (b[i + 1] & 0x3F);
                // U+0080 to U+07FF, or U+0000 in its modified form; shorter forms are overlong.
                if (cp >= 0x80 || cp == 0) {
                    s.append((char) cp);
                    i += 2;
                    continue;
                }
            }
            if (c >= 0xE0 && c <= 0xEF && left >= 3 && isContinuation(b[i + 1]) && isContinuation(b[i + 2])) {
                final int cp = (c & 0x0F) << 12 | (b[i + 1] & 0x3F) << 6 | (b[i + 2] & 0x3F);
                if (cp >= 0x800) {
                    s.append((char) cp);
                    i += 3;
                    continue;
                }
            }
            if (c >= 0xF0 && c <= 0xF7 && left >= 4 && isContinuation(b[i + 1]) && isContinuation(b[i + 2])
                    && isContinuation(b[i + 3])) {
                final int cp = (c & 0x07) << 18 | (b[i + 1] & 0x3F) << 12 | (b[i + 2] & 0x3F) << 6 | (b[i + 3] & 0x3F);
                if (cp >= 0x10000 && cp <= 0x10FFFF) {
                    s.appendCodePoint(cp);
                    i += 4;
                    continue;
                }
            }
            s.append((char) c); // Latin-1
            i += 1;
        }
        return s.toString();
    }

    private static boolean isContinuation(byte b) {
        return (b & 0xC0) == 0x80;
    }

    /** The modified UTF-8 bytes of {@code s}, as the VM hands a string's text to native code. */
    static byte[] modifiedUtf8(String s) {
        ByteArrayOutputStream out = new ByteArrayOutputStream(s.length() * 3);
        for (int i = 0; i < s.length(); i++) {
            final char c = s.charAt(i);
            if (c >= 0x01 && c <= 0x7F) {
                out.write(c);
            } else if (c <= 0x7FF) { // U+0000 lands here too: C0 80
                out.write(0xC0 | c >> 6);
                out.write(0x80 | c & 0x3F);
            } else {
                out.write(0xE0 | c >> 12);
                out.write(0x80 | c >> 6 & 0x3F);
                out.write(0x80 | c & 0x3F);
            }
        }
        return out.toByteArray();
    }
}
