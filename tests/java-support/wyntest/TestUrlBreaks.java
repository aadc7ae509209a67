package wyntest;

import java.util.Locale;

/**
 * The display text that page reports give a URL: prefix dropped, at most
 * 256 characters, cut into segments of about 35 characters joined by
 * "<br>", preferably just before a '.', '/', '=' or '?'. The expected value
 * for the page report tests.
 */
public final class TestUrlBreaks {
    private static final int MAX_URL_LEN = 256;
    private static final int MAX_REC_LEN = 35;

    private TestUrlBreaks() {}

    public static String display(String in) {
        String s = in;
        if (in.regionMatches(true, 0, "http://www.", 0, 11)) s = in.substring(11);
        else if (in.regionMatches(true, 0, "http://", 0, 7)) s = in.substring(7);
        else if (in.regionMatches(true, 0, "www.", 0, 4)) s = in.substring(4);
        if (s.length() > MAX_URL_LEN) s = s.substring(0, MAX_URL_LEN);
        final int n = s.length();
        if (n <= MAX_REC_LEN) return s;
        StringBuilder out = new StringBuilder();
        int start = 0;
        int end = MAX_REC_LEN - 1;
        int remaining;
        do {
            if (end > n) {
                throw new IllegalArgumentException(
                        String.format(Locale.ROOT, "window end %d beyond the text: not a case for these tests", end));
            }
            int cut = end;
            for (int i = Math.min(end, n - 1); i >= start + 1; i--) {
                if (isBreak(s.charAt(i))) {
                    cut = i;
                    break;
                }
            }
            out.append(s, start, cut).append("<br>");
            start = cut;
            end += MAX_REC_LEN;
            remaining = n - start;
        } while (remaining > MAX_REC_LEN);
        if (remaining != 0) out.append(s, start, n);
        else out.setLength(out.length() - 4);
        return out.toString();
    }

    private static boolean isBreak(char c) {
        return c == '.' || c == '/' || c == '=' || c == '?';
    }
}
