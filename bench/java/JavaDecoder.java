import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;

/**
 * The pure-Java variant: the same layouts decoded with a little-endian
 * ByteBuffer, the same callbacks on the same report class, the same checks
 * that a careful decoder makes (the reply holds what its count announces,
 * texts end at their NUL or their field's width). The requests are composed
 * the same way.
 */
final class JavaDecoder {
    private JavaDecoder() {}

    private static String text(byte[] b, int offset, int width) {
        int end = offset;
        int limit = offset + width;
        while (end < limit && b[end] != 0) end++;
        return new String(b, offset, end - offset, StandardCharsets.UTF_8);
    }

    private static boolean holds(byte[] b, ByteBuffer bb, int firstEntry, int count, int size) {
        int reportLen = bb.getInt(0);
        long needed = firstEntry + (long) Math.max(count, 0) * size;
        return reportLen >= 0 && reportLen <= b.length && needed <= reportLen;
    }

    static int decode6(byte[] b, BenchReport r) {
        ByteBuffer bb = ByteBuffer.wrap(b).order(ByteOrder.LITTLE_ENDIAN);
        int count = bb.getInt(308);
        if (!holds(b, bb, 908, count, 92)) return 1;
        r.setData(bb.getInt(384), bb.getInt(312), text(b, 388, 256), text(b, 52, 256),
                text(b, 316, 33), text(b, 349, 33));
        for (int k = 0; k < count; k++) {
            int at = 908 + 92 * k;
            r.addRsptimeEntry(text(b, at, 33), bb.getInt(at + 68), bb.getInt(at + 72),
                    bb.getInt(at + 76), bb.getInt(at + 80), bb.getInt(at + 84));
        }
        return 0;
    }

    static int decode13(byte[] b, BenchReport r) {
        ByteBuffer bb = ByteBuffer.wrap(b).order(ByteOrder.LITTLE_ENDIAN);
        int count = bb.getInt(52);
        if (!holds(b, bb, 400, count, 536)) return 1;
        r.setData(text(b, 64, 33), text(b, 97, 33), text(b, 136, 260), bb.getInt(132),
                bb.getInt(56), bb.getInt(60));
        for (int k = 0; k < count; k++) {
            int at = 400 + 536 * k;
            r.addUrlByLocationEntry(text(b, at, 256), text(b, at + 256, 256), bb.getInt(at + 520),
                    bb.getInt(at + 512), bb.getInt(at + 516), bb.getInt(at + 524),
                    bb.getInt(at + 528));
        }
        return 0;
    }

    private static final String[] DAYS = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    private static final String[] MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
        "Aug", "Sep", "Oct", "Nov", "Dec"};

    private static String two(int v) {
        return v < 10 ? "0" + v : Integer.toString(v);
    }

    /** The decoding time as "Www Mmm DD HH:MM:SS YYYY\n", in UTC. */
    static String timeText(long epochSecond) {
        long days = Math.floorDiv(epochSecond, 86400);
        int secs = (int) Math.floorMod(epochSecond, 86400);
        java.time.LocalDate d = java.time.LocalDate.ofEpochDay(days);
        return DAYS[d.getDayOfWeek().getValue() % 7] + " " + MONTHS[d.getMonthValue() - 1] + " "
                + two(d.getDayOfMonth()) + " " + two(secs / 3600) + ":" + two(secs / 60 % 60) + ":"
                + two(secs % 60) + " " + d.getYear() + "\n";
    }

    static int decode1(byte[] b, BenchReport r) {
        ByteBuffer bb = ByteBuffer.wrap(b).order(ByteOrder.LITTLE_ENDIAN);
        int count = bb.getInt(20);
        if (!holds(b, bb, 116, count, 296)) return 1;
        r.setMaxBuckets(timeText(System.currentTimeMillis() / 1000), bb.getInt(96),
                bb.getInt(100), bb.getInt(104), bb.getInt(108));
        for (int k = 0; k < count; k++) {
            int at = 116 + 296 * k;
            if (bb.getInt(at + 260) < 10) break;
            r.addPopPage(formatUrlBreaks(text(b, at, 260), 256, 35), bb.getInt(at + 264),
                    bb.getInt(at + 268), bb.getInt(at + 272), bb.getInt(at + 276),
                    bb.getInt(at + 280), bb.getInt(at + 284), bb.getInt(at + 288));
        }
        return 0;
    }

    private static boolean startsWithIgnoringCase(String s, String lowerPrefix) {
        return s.regionMatches(true, 0, lowerPrefix, 0, lowerPrefix.length());
    }

    private static boolean isBreak(char c) {
        return c == '.' || c == '/' || c == '=' || c == '?';
    }

    /** The page URL's display text, as the library makes it. */
    static String formatUrlBreaks(String in, int maxUrlLen, int maxRecLen) {
        int prefix = startsWithIgnoringCase(in, "http://www.") ? 11
                : startsWithIgnoringCase(in, "http://") ? 7
                : startsWithIgnoringCase(in, "www.") ? 4 : 0;
        String work = in.substring(prefix);
        if (in.length() > maxUrlLen && work.length() > maxUrlLen) work = work.substring(0, maxUrlLen);
        int n = work.length();
        if (n <= maxRecLen) return work;
        StringBuilder out = new StringBuilder(n + (maxUrlLen / maxRecLen) * 5);
        int start = 0;
        int end = maxRecLen - 1;
        int remaining;
        do {
            int last = Math.min(end, n);
            int cut = last;
            if (last == n || !isBreak(work.charAt(last))) {
                for (int i = last - 1; i > start; i--) {
                    if (isBreak(work.charAt(i))) {
                        cut = i;
                        break;
                    }
                }
            }
            out.append(work, start, cut).append("<br>");
            start = cut;
            end = end > Integer.MAX_VALUE - maxRecLen ? Integer.MAX_VALUE : end + maxRecLen;
            remaining = n - start;
        } while (remaining > maxRecLen);
        if (remaining != 0) {
            out.append(work, start, n);
        } else {
            out.setLength(out.length() - 4);
        }
        return out.toString();
    }

    private static final byte[] POP_PAGE_REPORT = "POP_PAGE_REPORT".getBytes(StandardCharsets.US_ASCII);
    private static final byte[] RELABL_REPORT = "RELABL_REPORT  ".getBytes(StandardCharsets.US_ASCII);
    private static final byte[] WYNH_GETALLURLS = "WYNH_GETALLURLS".getBytes(StandardCharsets.US_ASCII);

    private static boolean put(byte[] m, int offset, int width, String s) {
        byte[] t = s.getBytes(StandardCharsets.UTF_8);
        if (t.length > width) return false;
        System.arraycopy(t, 0, m, offset, t.length);
        return true;
    }

    /** Composes a request of type 1, 4 or 9; null for a text longer than its field. */
    static byte[] build(int type, int continueIdx, int scrollAmount, int reportParam,
            String location, String url, String user) {
        if (location == null || url == null || user == null) return null;
        if (type == 1) {
            byte[] m = new byte[32];
            ByteBuffer bb = ByteBuffer.wrap(m).order(ByteOrder.LITTLE_ENDIAN);
            bb.putInt(0, 32);
            System.arraycopy(POP_PAGE_REPORT, 0, m, 4, 15);
            bb.putInt(20, scrollAmount);
            bb.putInt(24, continueIdx);
            return m;
        }
        if (type == 9) {
            byte[] m = new byte[368];
            ByteBuffer bb = ByteBuffer.wrap(m).order(ByteOrder.LITTLE_ENDIAN);
            bb.putInt(0, 368);
            System.arraycopy(WYNH_GETALLURLS, 0, m, 4, 15);
            if (!put(m, 20, 32, user)) return null;
            bb.putInt(52, 1);
            bb.putInt(64, user.equals("sysadmin") ? 1 : 2);
            return m;
        }
        byte[] m = new byte[580];
        ByteBuffer bb = ByteBuffer.wrap(m).order(ByteOrder.LITTLE_ENDIAN);
        bb.putInt(0, 580);
        System.arraycopy(RELABL_REPORT, 0, m, 4, 15);
        bb.putInt(20, scrollAmount);
        bb.putInt(24, continueIdx);
        if (!put(m, 28, 32, user) || !put(m, 60, 256, location) || !put(m, 316, 260, url)) return null;
        bb.putInt(576, reportParam);
        return m;
    }
}
