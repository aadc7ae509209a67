import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;

/**
 * One valid reply of every report type, with the result mapData must give
 * and the number of calls it must make on the report object. Lists carry
 * three entries; the page report carries long URLs, so that every entry's
 * display text is allocated and released, and the location listing carries
 * a Latin-1 byte, so that a text also takes the converting way to Java.
 */
final class LeakReplies {
    static final class Case {
        final int type;
        final byte[] reply;
        final int result;
        final int calls;

        Case(int type, byte[] reply, int result, int calls) {
            this.type = type;
            this.reply = reply;
            this.result = result;
            this.calls = calls;
        }
    }

    private static final class Reply {
        final ByteBuffer b;

        Reply(int size, String name) {
            b = ByteBuffer.allocate(size).order(ByteOrder.LITTLE_ENDIAN);
            b.putInt(0, size);
            if (name != null) text(4, name, 16);
        }

        Reply i(int off, int v) {
            b.putInt(off, v);
            return this;
        }

        Reply text(int off, String s, int width) {
            byte[] data = s.getBytes(StandardCharsets.ISO_8859_1);
            if (data.length >= width) throw new IllegalArgumentException(s);
            for (int k = 0; k < data.length; k++) b.put(off + k, data[k]);
            return this;
        }

        byte[] bytes() {
            return b.array();
        }
    }

    static final int ENTRIES = 3;
    private static final String TS1 = "2024-03-01 00:00:00";
    private static final String TS2 = "2024-03-02 00:00:00";
    private static final String URL =
            "http://www.example.com/catalogue/section=42/item.html?id=12345&ref=news";

    /** A URL of about 250 characters with break characters spread through it. */
    private static String longUrl(int k) {
        StringBuilder s = new StringBuilder("http://www.example-shop.com/");
        while (s.length() < 240) s.append("dept").append(k).append("/item.html?q=").append(s.length());
        return s.substring(0, 250);
    }

    private static Reply list(int first, int size, String name) {
        return new Reply(first + size * ENTRIES, name);
    }

    static Case[] all() {
        Case[] cases = new Case[21];
        final int n = ENTRIES;

        Reply r = list(116, 296, "POP_PAGE_REPORT").i(20, n);
        for (int k = 0; k < 4; k++) r.i(96 + 4 * k, 100 * (k + 1));
        for (int k = 0; k < n; k++) {
            int e = 116 + 296 * k;
            String url = longUrl(k);
            r.text(e, url, 260).i(e + 260, url.length());
            for (int v = 0; v < 8; v++) r.i(e + 264 + 4 * v, v);
        }
        cases[0] = new Case(1, r.bytes(), 0, 1 + n);

        cases[1] = new Case(2, new Reply(64, "POP_AUDIOREPORT").bytes(), 0, 0);

        r = list(116, 320, "POP_VIDEOREPORT").i(20, n).i(24, 7);
        r.text(28, TS1, 32).text(60, TS2, 32).i(92, 300);
        for (int k = 0; k < n; k++) {
            int e = 116 + 320 * k;
            String url = "rtsp://media.example.com/stream" + k;
            r.text(e, url, 256).text(e + 256, "HI", 4).i(e + 260, url.length());
        }
        cases[2] = new Case(3, r.bytes(), 0, 1 + n);

        r = list(912, 76, "RELABL_REPORT").i(308, n).text(52, "Frankfurt", 256);
        r.text(324, TS1, 33).text(357, TS2, 33).text(390, URL, 256).i(648, URL.length());
        for (int k = 0; k < n; k++) r.text(912 + 76 * k, TS1, 33).text(912 + 76 * k + 33, TS2, 33);
        cases[3] = new Case(4, r.bytes(), 0, 1 + n);

        for (int t = 5; t <= 6; t++) {
            r = list(908, 92, t == 5 ? "AVALBL_REPORT" : "AV_RESPTIME_REP").i(308, n);
            r.text(52, "Tokyo", 256).text(316, TS1, 33).text(349, TS2, 33).text(388, URL, 256);
            for (int k = 0; k < n; k++) r.text(908 + 92 * k, TS1, 33);
            cases[t - 1] = new Case(t, r.bytes(), 0, 1 + n);
        }

        r = list(912, 80, "SVCABL_REPORT").i(308, n).text(52, "Sydney", 256);
        r.text(320, TS1, 33).text(353, TS2, 33).text(392, URL, 256);
        for (int k = 0; k < n; k++) r.text(912 + 80 * k, TS1, 33).text(912 + 80 * k + 33, TS2, 33);
        cases[6] = new Case(7, r.bytes(), 0, 1 + n);

        r = list(32, 260, "WYNH_GETALLLOCS").i(20, n);
        for (int k = 0; k < n; k++) r.text(32 + 260 * k, "S\u00e3o Paulo " + k, 256);
        cases[7] = new Case(8, r.bytes(), 0, 1 + n);

        r = list(68, 300, "WYNH_GETALLURLS").text(20, "alice", 32).i(52, n).i(56, 15);
        for (int k = 0; k < n; k++) r.text(68 + 300 * k, URL, 256).text(68 + 300 * k + 256, "home" + k, 32);
        cases[8] = new Case(9, r.bytes(), 0, 1 + n);

        cases[9] = new Case(10, new Reply(64, "WYNH_ADD_URLS").i(52, 1).bytes(), 0, 0);
        cases[10] = new Case(11, new Reply(64, "WYNH_REM_URLS").i(52, 1).i(60, 7).bytes(), 7, 0);

        for (int t : new int[] {12, 21}) {
            int first = t == 12 ? 72 : 76;
            r = list(first, 828, t == 12 ? "ALERT_REPORT" : "BUS_ALERTS_REP");
            r.text(20, "alice", 32).i(52, n);
            for (int k = 0; k < n; k++) {
                int e = first + 828 * k;
                r.text(e, URL, 260).text(e + 260, "Example ISP", 256).text(e + 516, "Frankfurt", 256);
                r.text(e + 772, TS1, 33).i(e + 824, 0x3C0);
            }
            cases[t - 1] = new Case(t, r.bytes(), 0, 1 + n);
        }

        for (int t = 13; t <= 14; t++) {
            r = list(400, 536, "AVA_LOC_REPORT").text(20, "alice", 32).i(52, n);
            r.text(64, TS1, 33).text(97, TS2, 33).text(136, URL, 260);
            for (int k = 0; k < n; k++) {
                r.text(400 + 536 * k, "Frankfurt", 256).text(400 + 536 * k + 256, "Example ISP", 256);
            }
            cases[t - 1] = new Case(t, r.bytes(), 0, 1 + n);
        }

        r = list(396, 528, "SEG_RT_LOC_REP").i(52, n).text(60, TS1, 33).text(93, TS2, 33);
        r.text(132, URL, 260);
        for (int k = 0; k < n; k++) {
            r.text(396 + 528 * k, "Frankfurt", 256).text(396 + 528 * k + 256, "Example ISP", 256);
        }
        cases[14] = new Case(15, r.bytes(), 0, 1 + n);

        r = list(908, 84, "SEG_RT_REP").i(52, n).text(60, TS1, 33).text(93, TS2, 33);
        r.text(126, URL, 260).text(392, "Frankfurt", 256).text(648, "Example ISP", 256);
        for (int k = 0; k < n; k++) r.text(908 + 84 * k, TS1, 33).text(908 + 84 * k + 33, TS2, 33);
        cases[15] = new Case(16, r.bytes(), 0, 1 + n);

        r = new Reply(80, "OVERVIEW_REPORT");
        for (int k = 0; k < 7; k++) r.i(52 + 4 * k, k + 1);
        cases[16] = new Case(17, r.bytes(), 0, 1);

        r = list(400, 288, "USER_URLS_REPRT").text(20, "alice", 32).i(308, n);
        r.text(324, TS1, 33).text(357, TS2, 33);
        for (int k = 0; k < n; k++) r.text(400 + 288 * k, URL, 260);
        cases[17] = new Case(18, r.bytes(), 0, 1 + n);

        // Report type 19 has no decoder: refused after the dump.
        cases[18] = new Case(19, new Reply(64, "WYNH_REM_USER").bytes(), 1, 0);

        r = new Reply(92, "COLLECTOR_INFO").text(20, "collector-7", 16).text(36, "5.2.1", 16);
        cases[19] = new Case(20, r.text(52, "3.0", 16).bytes(), 0, 1);

        return cases;
    }

    private LeakReplies() {}
}
