package example.frontend;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

import wyn.report.ResponseTimeReport;

/**
 * Replies as the server lays them out, for the API's tests: little-endian
 * int32 fields and NUL-terminated texts in a zero-filled record whose first
 * int32 is its length.
 */
final class Replies {
    private final byte[] bytes;

    Replies(int size) {
        bytes = new byte[size];
        if (size >= 4) i32(0, size);
    }

    Replies i32(int offset, int value) {
        bytes[offset] = (byte) value;
        bytes[offset + 1] = (byte) (value >>> 8);
        bytes[offset + 2] = (byte) (value >>> 16);
        bytes[offset + 3] = (byte) (value >>> 24);
        return this;
    }

    Replies text(int offset, String text) {
        byte[] t = text.getBytes(StandardCharsets.ISO_8859_1);
        System.arraycopy(t, 0, bytes, offset, t.length);
        return this;
    }

    byte[] bytes() {
        return bytes.clone();
    }

    /** A response-time reply (type 6) with {@code count} entries, named as the server names it. */
    static byte[] responseTime(int count) {
        return responseTime(count, count, "AV_RESPTIME_REP");
    }

    /**
     * A response-time reply holding {@code entries} entries whose count says
     * {@code count} and whose report name field holds {@code name}.
     */
    static byte[] responseTime(int entries, int count, String name) {
        Replies r = new Replies(908 + 92 * entries).text(4, name).text(52, "London, UK")
                .i32(308, count).i32(312, 0).text(316, "2024-05-01 00:00").text(349, "2024-05-02 00:00")
                .i32(384, 300).text(388, "http://www.example.com/").i32(644, 23);
        for (int k = 0; k < entries; k++) {
            int at = 908 + 92 * k;
            r.text(at, "2024-05-01 0" + k + ":00").i32(at + 68, 10 + k).i32(at + 72, 90 + k)
                    .i32(at + 76, 40 + k).i32(at + 80, 12).i32(at + 84, 11);
        }
        return r.bytes();
    }

    /** A 28-byte status reply carrying the 15 bytes of {@code code}. */
    static byte[] status(String code) {
        return new Replies(28).text(4, code).bytes();
    }

    /** A URL add or remove reply (types 10 and 11) with the server's return code. */
    static byte[] urlManage(String name, int reportrc) {
        return new Replies(64).text(4, name).text(20, "alice").i32(52, 1).i32(60, reportrc).bytes();
    }

    static byte[] bytes(int... values) {
        byte[] out = new byte[values.length];
        for (int i = 0; i < values.length; i++) out[i] = (byte) values[i];
        return out;
    }

    static byte[] concat(byte[]... parts) {
        int n = 0;
        for (byte[] p : parts) n += p.length;
        byte[] out = new byte[n];
        int at = 0;
        for (byte[] p : parts) {
            System.arraycopy(p, 0, out, at, p.length);
            at += p.length;
        }
        return out;
    }

    static byte[] cut(byte[] reply, int length) {
        return Arrays.copyOf(reply, length);
    }

    /** A response-time report that records its calls; told to, it throws from its first entry. */
    static class ResponseTimes implements ResponseTimeReport {
        final List<String> calls = new ArrayList<>();
        RuntimeException toThrow;

        @Override
        public void setData(int sampleInterval, int continueIdx, String url, String location,
                String timeStampStart, String timeStampEnd) {
            calls.add("setData(" + sampleInterval + "," + url + "," + location + ")");
        }

        @Override
        public void addRsptimeEntry(String periodTimeStampStart, int minRespTime, int maxRespTime,
                int avgRespTime, int totalSampleCount, int goodSampleCount) {
            calls.add("addRsptimeEntry(" + periodTimeStampStart + "," + avgRespTime + ")");
            if (toThrow != null) throw toThrow;
        }
    }
}
