import java.util.SplittableRandom;

/**
 * Strings for buildWYNRequest: 1 to 1,000 characters (now and then none, or
 * null), mixing ASCII, NUL characters, Latin-1 and other BMP characters,
 * surrogate pairs and unpaired surrogates, with lengths that often land
 * around the fields' widths in modified UTF-8 bytes (32, 256, 260), and the
 * texts the request composer compares ("NOLOCATION", "NOURL", "sysadmin").
 */
final class RequestStrings {
    private final SplittableRandom r;

    RequestStrings(SplittableRandom random) {
        this.r = random;
    }

    int type() {
        final int c = r.nextInt(40);
        if (c < 32) return 1 + r.nextInt(21);
        final int[] odd = {0, 22, -1, 19, Integer.MIN_VALUE, Integer.MAX_VALUE, 257, 65536 + 4};
        return odd[c - 32];
    }

    int integer() {
        final int[] values = {0, 1, -1, 20, Integer.MIN_VALUE, Integer.MAX_VALUE};
        return r.nextBoolean() ? values[r.nextInt(values.length)] : r.nextInt();
    }

    /** A user name: most often one that fits its 32-byte field, so that the other texts are looked at. */
    String user() {
        if (r.nextInt(4) == 0) return text();
        final StringBuilder s = new StringBuilder();
        final int length = 1 + r.nextInt(r.nextBoolean() ? 10 : 32);
        final int mix = new int[] {4, 5, 6, 10}[r.nextInt(4)];
        while (s.length() < length) s.append(character(mix));
        return s.toString();
    }

    String text() {
        final int c = r.nextInt(100);
        if (c == 0) return null;
        if (c == 1) return "";
        if (c < 8) {
            final String[] special = {"NOLOCATION", "NOURL", "sysadmin", "nolocation", "NOURL\u0000", "sysadmin ",
                    "SYSADMIN"};
            return special[r.nextInt(special.length)];
        }
        final int length = length();
        final StringBuilder s = new StringBuilder(length + 1);
        // ASCII only; with NUL; with 2-byte characters; with 3-byte ones and
        // pairs; with unpaired surrogates too.
        final int mix = new int[] {4, 5, 6, 8, 10}[r.nextInt(5)];
        while (s.length() < length) s.append(character(mix));
        if (s.length() > length) s.setLength(length); // may split a pair: an unpaired surrogate
        return s.toString();
    }

    /** 1 to 1,000 characters, often short or around a field's width. */
    private int length() {
        switch (r.nextInt(8)) {
            case 0: return 1 + r.nextInt(1000);
            case 1: return 1000;
            case 2: case 3: case 4: return 1 + r.nextInt(32);
            case 5: return 28 + r.nextInt(12);
            case 6: return 80 + r.nextInt(10); // about 256 and 260 bytes in 3-byte characters
            default: return 250 + r.nextInt(15);
        }
    }

    private String character(int mix) {
        final int c = r.nextInt(mix);
        switch (c) {
            case 0: case 1: case 2: case 3: return String.valueOf((char) (0x20 + r.nextInt(0x5F)));
            case 4: return "\u0000";
            case 5: return String.valueOf((char) (0x80 + r.nextInt(0x780))); // 2 bytes
            case 6: return String.valueOf((char) (0x800 + r.nextInt(0xD000))); // 3 bytes, below the surrogates
            case 7: return new String(Character.toChars(0x10000 + r.nextInt(0x100000))); // a surrogate pair
            case 8: return String.valueOf((char) (0xD800 + r.nextInt(0x400))); // unpaired high
            default: return String.valueOf((char) (0xDC00 + r.nextInt(0x400))); // unpaired low
        }
    }
}
