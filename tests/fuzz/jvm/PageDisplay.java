/**
 * The display text that a page report gives the URL of an entry, on the
 * URL's bytes (the breaks are placed by byte, and only then does the text
 * become a Java string): a leading "http://www.", "http://" or "www." (ASCII
 * letters in any case) dropped, at most 256 bytes kept when the URL as given
 * is longer than 256, and segments of about 35 bytes joined with "<br>", cut
 * just before the nearest '.', '/', '=' or '?' at or below each window end.
 *
 * Window ends stay at 34, 69, 104, ... whatever the cuts were. A window that
 * ends past the text is searched up to the text's end, and cut there when it
 * holds no break character, which leaves no tail and no trailing "<br>".
 */
final class PageDisplay {
    static final int MAX_URL_LEN = 256;
    static final int MAX_REC_LEN = 35;
    private static final byte[] BR = {'<', 'b', 'r', '>'};

    private PageDisplay() {}

    static byte[] of(byte[] url) {
        final int prefix = prefixLength(url);
        int n = url.length - prefix;
        if (url.length > MAX_URL_LEN && n > MAX_URL_LEN) n = MAX_URL_LEN;
        final byte[] s = new byte[n];
        System.arraycopy(url, prefix, s, 0, n);
        if (n <= MAX_REC_LEN) return s;

        final java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream(n + 40);
        int start = 0;
        int end = MAX_REC_LEN - 1;
        int remaining;
        do {
            final int last = Math.min(end, n);
            int cut = last;
            if (last >= n || !isBreak(s[last])) {
                for (int i = last - 1; i > start; i--) {
                    if (isBreak(s[i])) {
                        cut = i;
                        break;
                    }
                }
            }
            out.write(s, start, cut - start);
            out.write(BR, 0, BR.length);
            start = cut;
            end += MAX_REC_LEN;
            remaining = n - start;
        } while (remaining > MAX_REC_LEN);
        if (remaining != 0) {
            out.write(s, start, remaining);
            return out.toByteArray();
        }
        final byte[] all = out.toByteArray();
        return java.util.Arrays.copyOf(all, all.length - BR.length);
    }

    private static int prefixLength(byte[] url) {
        for (String prefix : new String[] {"http://www.", "http://", "www."}) {
            if (startsWithIgnoringAsciiCase(url, prefix)) return prefix.length();
        }
        return 0;
    }

    private static boolean startsWithIgnoringAsciiCase(byte[] b, String prefix) {
        if (b.length < prefix.length()) return false;
        for (int i = 0; i < prefix.length(); i++) {
            int c = b[i] & 0xFF;
            if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
            if (c != prefix.charAt(i)) return false;
        }
        return true;
    }

    private static boolean isBreak(byte c) {
        return c == '.' || c == '/' || c == '=' || c == '?';
    }
}
