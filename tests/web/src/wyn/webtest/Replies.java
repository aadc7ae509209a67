package wyn.webtest;

import java.nio.charset.StandardCharsets;

/** Replies built by hand at the offsets of their layouts, for the misbehaving test server. */
final class Replies {
    private final byte[] b;

    Replies(int size) {
        b = new byte[size];
        i32(0, size);
    }

    Replies i32(int offset, int value) {
        b[offset] = (byte) value;
        b[offset + 1] = (byte) (value >>> 8);
        b[offset + 2] = (byte) (value >>> 16);
        b[offset + 3] = (byte) (value >>> 24);
        return this;
    }

    Replies text(int offset, String text) {
        byte[] t = text.getBytes(StandardCharsets.UTF_8);
        System.arraycopy(t, 0, b, offset, t.length);
        return this;
    }

    byte[] bytes() {
        return b;
    }

    /** A page report (type 1) of one entry with this URL. */
    static byte[] pageReport(String url) {
        return new Replies(116 + 296).text(4, "POP_PAGE_REPORT").i32(20, 1).i32(96, 100).i32(100, 250)
                .i32(104, 500).i32(108, 1000).text(116, url).i32(116 + 260, url.length())
                .i32(116 + 264, 3).i32(116 + 268, 300).i32(116 + 272, 1).bytes();
    }

    /** A response-time report (type 6) of one entry with these texts. */
    static byte[] responseTime(String location, String url) {
        return new Replies(908 + 92).text(4, "AV_RESPTIME_REP").text(52, location).i32(308, 1)
                .text(316, "2024-05-01 00:00:00").text(349, "2024-05-02 00:00:00").i32(384, 300)
                .text(388, url).i32(644, url.length()).text(908, "2024-05-01 00:00:00")
                .i32(908 + 68, 10).i32(908 + 72, 30).i32(908 + 76, 20).i32(908 + 80, 12)
                .i32(908 + 84, 12).bytes();
    }

    /** A 28-byte status reply with this 15-character code. */
    static byte[] status(String code) {
        return new Replies(28).text(4, code).bytes();
    }
}
