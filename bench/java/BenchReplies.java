import java.nio.charset.StandardCharsets;

/**
 * Replies as the server lays them out (little-endian int32 fields,
 * NUL-terminated texts at fixed offsets in a zero-filled record), filled
 * with texts of realistic length that differ from entry to entry.
 */
final class BenchReplies {
    private BenchReplies() {}

    static void i32(byte[] b, int offset, int value) {
        b[offset] = (byte) value;
        b[offset + 1] = (byte) (value >>> 8);
        b[offset + 2] = (byte) (value >>> 16);
        b[offset + 3] = (byte) (value >>> 24);
    }

    static void text(byte[] b, int offset, String text) {
        byte[] t = text.getBytes(StandardCharsets.UTF_8);
        System.arraycopy(t, 0, b, offset, t.length);
    }

    static String stamp(int k) {
        return String.format("2024-05-%02d %02d:%02d:00", 1 + k / 1440 % 28, k / 60 % 24, k % 60);
    }

    /** Response time (type 6): 908-byte header, 92-byte entries. */
    static byte[] responseTime(int entries) {
        byte[] b = new byte[908 + 92 * entries];
        i32(b, 0, b.length);
        text(b, 4, "AV_RESPTIME_REP");
        text(b, 52, "Frankfurt am Main");
        i32(b, 308, entries);
        i32(b, 312, 0);
        text(b, 316, stamp(0));
        text(b, 349, stamp(entries));
        i32(b, 384, 300);
        String url = "http://www.example-shop.com/catalogue/index.html";
        text(b, 388, url);
        i32(b, 644, url.length());
        for (int k = 0; k < entries; k++) {
            int at = 908 + 92 * k;
            text(b, at, stamp(k));
            i32(b, at + 68, 80 + k % 17);
            i32(b, at + 72, 900 + k % 101);
            i32(b, at + 76, 240 + k % 53);
            i32(b, at + 80, 12);
            i32(b, at + 84, 11 + k % 2);
        }
        return b;
    }

    private static final String[] CITIES = {"Frankfurt am Main", "Amsterdam", "London Docklands",
        "Paris Aubervilliers", "New York City", "San Jose", "Singapore", "Tokyo Otemachi"};
    private static final String[] CARRIERS = {"Example Carrier AG", "Backbone Networks Ltd",
        "Transit One", "Metro Fibre Services", "Pacific Link Telecom"};

    /** Availability by locations (types 13 and 14): 400-byte header, 536-byte entries. */
    static byte[] byLocations(int entries) {
        byte[] b = new byte[400 + 536 * entries];
        i32(b, 0, b.length);
        text(b, 4, "AVA_LOC_REPORT ");
        text(b, 20, "webmaster");
        i32(b, 52, entries);
        i32(b, 56, 0);
        i32(b, 60, 98);
        text(b, 64, stamp(0));
        text(b, 97, stamp(1440));
        i32(b, 132, 3600);
        text(b, 136, "http://www.example-shop.com/catalogue/index.html");
        for (int k = 0; k < entries; k++) {
            int at = 400 + 536 * k;
            text(b, at, CITIES[k % CITIES.length] + " " + (k / CITIES.length + 1));
            text(b, at + 256, CARRIERS[k % CARRIERS.length]);
            i32(b, at + 512, 80 + k % 17);
            i32(b, at + 516, 900 + k % 101);
            i32(b, at + 520, 240 + k % 53);
            i32(b, at + 524, 288);
            i32(b, at + 528, 280 + k % 9);
        }
        return b;
    }

    /** Page performance (type 1): 116-byte header, 296-byte entries. */
    static byte[] popPages(int entries) {
        byte[] b = new byte[116 + 296 * entries];
        i32(b, 0, b.length);
        text(b, 4, "POP_PAGE_REPORT");
        i32(b, 20, entries);
        i32(b, 96, 500);
        i32(b, 100, 1000);
        i32(b, 104, 2000);
        i32(b, 108, 5000);
        String[] sections = {"garden/tools", "kitchen/appliances", "books/science-fiction",
            "outdoor/camping/tents"};
        for (int k = 0; k < entries; k++) {
            int at = 116 + 296 * k;
            String url = "http://www.example-shop.com/catalogue/" + sections[k % sections.length]
                    + "/item-" + (100000 + k) + ".html?ref=front";
            text(b, at, url);
            i32(b, at + 260, url.length());
            i32(b, at + 264, 1000 + k);
            i32(b, at + 268, 400000 + k);
            for (int j = 0; j < 5; j++) i32(b, at + 272 + 4 * j, 200 - 40 * j + k % 7);
        }
        return b;
    }

    /** A reply of report type 2 of {@code size} bytes: taken in and dumped, never decoded. */
    static byte[] audio(int size) {
        byte[] b = new byte[size];
        for (int i = 0; i < size; i++) b[i] = (byte) (i * 131 + (i >>> 9));
        i32(b, 0, size);
        text(b, 4, "POP_AUDIOREPORT");
        return b;
    }
}
