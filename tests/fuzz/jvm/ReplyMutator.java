import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.SplittableRandom;

import wyntest.TestLayouts;

/**
 * Mutates replies where they matter: random bits and bytes, the length word
 * and the entry count of a layout (values that just fit, just do not, and
 * values whose product with the entry size overflows), the reply's size
 * against its layout, splices of two replies, and text fields filled with
 * invalid, overlong, 4-byte and modified UTF-8, with or without their NUL.
 * Deterministic for a given random source.
 */
final class ReplyMutator {
    /** The largest reply made: 300 entries of the widest layout. */
    static final int MAX_REPLY = 300 * 828 + 1024;

    /** A reply to start from, with the report type whose layout it was made for (0: unknown). */
    static final class Seed {
        final byte[] bytes;
        final int type;

        Seed(byte[] bytes, int type) {
            this.bytes = bytes;
            this.type = type;
        }
    }

    private static final int[] INTERESTING = {0, 1, -1, 2, 9, 10, 11, 27, 28, 29, 35, 36, 127, 128, 255, 256, 259,
            260, 261, 4095, 4096, 4097, 65535, 65536, Integer.MAX_VALUE, Integer.MIN_VALUE, 0x40000000, 0x3FFFFFFF,
            0xFFFF, 0x80808080, 0x3C0, 0x240, 0x140};

    /** Byte sequences for text fields: valid, modified, invalid, cut and overlong forms. */
    private static final int[][] PIECES = {
            {0xC3, 0xA9}, // U+00E9
            {0xE2, 0x82, 0xAC}, // U+20AC
            {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}, // a surrogate pair, modified UTF-8
            {0xED, 0xA0, 0x80}, // a lone high surrogate
            {0xED, 0xB0, 0x80}, // a lone low surrogate
            {0xC0, 0x80}, // U+0000, modified UTF-8
            {0xF0, 0x9F, 0x98, 0x80}, // U+1F600, 4-byte UTF-8
            {0xF4, 0x8F, 0xBF, 0xBF}, // U+10FFFF
            {0xF0, 0x90, 0x80, 0x80}, // U+10000
            {0xF0, 0x8F, 0xBF, 0xBF}, // overlong 4-byte form
            {0xF4, 0x90, 0x80, 0x80}, // beyond U+10FFFF
            {0xF8, 0x88, 0x80, 0x80, 0x80}, // 5-byte form
            {0xC0, 0xAF}, {0xC1, 0xBF}, {0xE0, 0x80, 0x80}, {0xE0, 0x9F, 0xBF}, // overlong
            {0xE2, 0x82}, {0xF0, 0x9F, 0x98}, {0xC3}, // cut sequences
            {0x80}, {0xBF}, {0xE9}, {0xFF}, {0xFE}, {0xF5}, // stray bytes
            {0x7F}, {0x01}, {0x0A}, {0x25, 0x73}, {0x25, 0x6E}, // DEL, controls, "%s", "%n"
            {'<', 'b', 'r', '>'}, {'.'}, {'/'}, {'='}, {'?'},
    };

    private final SplittableRandom r;
    private final List<byte[]> urls;

    ReplyMutator(SplittableRandom random, List<byte[]> urlSeeds) {
        this.r = random;
        this.urls = urlSeeds;
    }

    /** The reply arrays a fuzz input calls mapData with, made from {@code base}. */
    byte[] mutate(Seed base, List<Seed> pool) {
        final int special = r.nextInt(1000);
        if (special < 2) return null;
        if (special < 7) return randomBytes(r.nextInt(4));
        if (special < 17) return statusReply();

        byte[] b = base.bytes.clone();
        int type = base.type != 0 ? base.type : anyType();
        final int steps = 1 + r.nextInt(r.nextInt(5) + 1);
        for (int i = 0; i < steps; i++) {
            switch (r.nextInt(13)) {
                case 0: flipBits(b); break;
                case 1: setBytes(b); break;
                case 2: setInt(b, r.nextInt(Math.max(1, b.length / 4)) * 4, pick(INTERESTING)); break;
                case 3: case 4: setCount(b, layout(type)); break;
                case 5: b = resize(b, layout(type)); break;
                case 6: b = splice(b, pool.get(r.nextInt(pool.size())).bytes); break;
                case 7: case 8: mutateText(b, layout(type)); break;
                case 9: mutateEntries(b, type); break;
                case 10: b = insertOrDelete(b); break;
                case 11: b = growEntries(b, layout(type)); break;
                default:
                    type = anyType();
                    setCount(b, layout(type));
                    break;
            }
        }
        fixLength(b);
        return b;
    }

    int anyType() {
        return TestLayouts.DECODED_TYPES[r.nextInt(TestLayouts.DECODED_TYPES.length)];
    }

    private static TestLayouts.Layout layout(int type) {
        return TestLayouts.layout(type);
    }

    private int pick(int[] values) {
        return values[r.nextInt(values.length)];
    }

    private byte[] randomBytes(int n) {
        byte[] b = new byte[n];
        for (int i = 0; i < n; i++) b[i] = (byte) r.nextInt(256);
        return b;
    }

    private byte[] statusReply() {
        final String[] codes = {"URL_NOT_FOUND  ", "FAIL_BAD_CONTIX", "LOC_NOT_FOUND  ", "USER_NOT_FOUND ",
                "URL_NOT_FOUND\0\0", "url_not_found  ", "USER_NOT_FOUND!", "LOC_NOT_FOUND   "};
        final byte[] b = r.nextInt(4) == 0 ? randomBytes(28 + r.nextInt(8)) : new byte[28 + r.nextInt(3)];
        final byte[] code = codes[r.nextInt(codes.length)].getBytes(StandardCharsets.ISO_8859_1);
        System.arraycopy(code, 0, b, 4, Math.min(code.length, 24));
        putInt(b, 0, 28);
        return b;
    }

    private void flipBits(byte[] b) {
        if (b.length == 0) return;
        for (int n = 1 + r.nextInt(8); n > 0; n--) {
            final int at = r.nextInt(b.length);
            b[at] ^= (byte) (1 << r.nextInt(8));
        }
    }

    private void setBytes(byte[] b) {
        if (b.length == 0) return;
        final int[] values = {0, 0xFF, 0x80, 0x7F, 0xC0, 0xC3, 0xE0, 0xED, 0xF0, 0xF4, '.', '/', '<'};
        for (int n = 1 + r.nextInt(4); n > 0; n--) b[r.nextInt(b.length)] = (byte) pick(values);
    }

    private static void setInt(byte[] b, int at, int value) {
        if (at >= 0 && at + 4 <= b.length) putInt(b, at, value);
    }

    static void putInt(byte[] b, int at, int value) {
        b[at] = (byte) value;
        b[at + 1] = (byte) (value >>> 8);
        b[at + 2] = (byte) (value >>> 16);
        b[at + 3] = (byte) (value >>> 24);
    }

    /** The entry count: one that just fits, one too many, and ones whose size in bytes overflows. */
    private void setCount(byte[] b, TestLayouts.Layout l) {
        if (!l.hasEntries()) return;
        final int fit = b.length >= l.firstEntry ? (b.length - l.firstEntry) / l.entrySize : 0;
        final int[] counts = {fit, fit, fit, fit + 1, fit - 1, 0, -1, 1, Integer.MAX_VALUE, Integer.MIN_VALUE,
                (int) ((1L << 32) / l.entrySize + 1), (int) (0x80000000L / l.entrySize + 1), r.nextInt()};
        setInt(b, l.countAt, pick(counts));
    }

    /** Cut or grown, often to just around a whole number of entries. */
    private byte[] resize(byte[] b, TestLayouts.Layout l) {
        int size;
        switch (r.nextInt(4)) {
            case 0:
                size = r.nextInt(b.length + 1);
                break;
            case 1:
                size = b.length + 1 + r.nextInt(2048);
                break;
            default: {
                final int entries = l.hasEntries() ? r.nextInt(8) : 0;
                size = l.firstEntry + entries * Math.max(l.entrySize, 1) + r.nextInt(3) - 1;
                break;
            }
        }
        size = Math.max(0, Math.min(size, MAX_REPLY));
        final byte[] out = Arrays.copyOf(b, size);
        if (size > b.length && r.nextBoolean()) {
            for (int i = b.length; i < size; i++) out[i] = (byte) r.nextInt(256);
        }
        return out;
    }

    private byte[] splice(byte[] a, byte[] b) {
        final int i = r.nextInt(a.length + 1);
        final int j = r.nextBoolean() ? Math.min(i, b.length) : r.nextInt(b.length + 1);
        final int size = Math.min(i + b.length - j, MAX_REPLY);
        final byte[] out = Arrays.copyOf(a, size);
        if (size > i) System.arraycopy(b, j, out, i, size - i);
        return out;
    }

    private byte[] insertOrDelete(byte[] b) {
        if (r.nextBoolean() && b.length > 0) {
            final int from = r.nextInt(b.length);
            final int n = 1 + r.nextInt(Math.min(64, b.length - from));
            final byte[] out = new byte[b.length - n];
            System.arraycopy(b, 0, out, 0, from);
            System.arraycopy(b, from + n, out, from, b.length - from - n);
            return out;
        }
        final int at = r.nextInt(b.length + 1);
        final byte[] block = randomBytes(1 + r.nextInt(64));
        if (b.length + block.length > MAX_REPLY) return b;
        final byte[] out = new byte[b.length + block.length];
        System.arraycopy(b, 0, out, 0, at);
        System.arraycopy(block, 0, out, at, block.length);
        System.arraycopy(b, at, out, at + block.length, b.length - at);
        return out;
    }

    /** Many entries: the last whole entry copied on, and the count set to hold them all. */
    private byte[] growEntries(byte[] b, TestLayouts.Layout l) {
        if (!l.hasEntries() || b.length < l.firstEntry + l.entrySize) return b;
        final int have = (b.length - l.firstEntry) / l.entrySize;
        final int want = Math.min(have + 1 + r.nextInt(r.nextInt(200) + 1), (MAX_REPLY - l.firstEntry) / l.entrySize);
        final byte[] out = Arrays.copyOf(b, l.firstEntry + want * l.entrySize);
        final int last = l.firstEntry + (have - 1) * l.entrySize;
        for (int k = have; k < want; k++) System.arraycopy(b, last, out, l.firstEntry + k * l.entrySize, l.entrySize);
        setInt(out, l.countAt, want);
        return out;
    }

    /** Entry-level changes: URL lengths around 10, flag words, an entry copied over another. */
    private void mutateEntries(byte[] b, int type) {
        final TestLayouts.Layout l = layout(type);
        if (!l.hasEntries() || b.length < l.firstEntry + l.entrySize) return;
        final int have = (b.length - l.firstEntry) / l.entrySize;
        final int k = r.nextInt(have);
        final int at = l.firstEntry + k * l.entrySize;
        switch (r.nextInt(4)) {
            case 0:
                if (l.urlLenAt >= 0) {
                    setInt(b, at + l.urlLenAt, pick(new int[] {9, 10, 11, 0, -1, 260, Integer.MIN_VALUE}));
                }
                break;
            case 1:
                if (l.urlLenAt >= 0) {
                    for (int i = 0; i < have; i++) {
                        setInt(b, l.firstEntry + i * l.entrySize + l.urlLenAt, 10 + r.nextInt(300));
                    }
                }
                break;
            case 2:
                if (type == 21) setInt(b, at + 824, r.nextInt() & pick(new int[] {0x3C0, 0xFFFFFFFF, 0x340}));
                break;
            default: {
                final int from = l.firstEntry + r.nextInt(have) * l.entrySize;
                System.arraycopy(b, from, b, at, l.entrySize);
                break;
            }
        }
    }

    /** A text field of the layout, in the header or in an entry the reply holds. */
    private void mutateText(byte[] b, TestLayouts.Layout l) {
        final boolean inEntry = l.hasEntries() && b.length >= l.firstEntry + l.entrySize && r.nextInt(3) != 0;
        final List<TestLayouts.Field> texts = new ArrayList<>();
        for (TestLayouts.Field f : l.fields(inEntry)) {
            if (f.kind == 'T' || f.kind == 'D') texts.add(f);
        }
        if (texts.isEmpty()) return;
        final TestLayouts.Field f = texts.get(r.nextInt(texts.size()));
        final int base = inEntry ? l.firstEntry + r.nextInt((b.length - l.firstEntry) / l.entrySize) * l.entrySize : 0;
        final int at = base + f.offset;
        if (at >= b.length) return;
        final byte[] text = f.kind == 'D' && r.nextBoolean() ? url(f.width) : text(f.width);
        System.arraycopy(text, 0, b, at, Math.min(text.length, b.length - at));
        if (f.kind == 'D' && l.urlLenAt >= 0) setInt(b, base + l.urlLenAt, Math.max(10, text.length));
    }

    /**
     * Field bytes: a text ended by its NUL (with junk after it, or not), or
     * one that fills the whole width, often with a multi-byte sequence that
     * the width cuts.
     */
    byte[] text(int width) {
        final ByteArrayOutputStream out = new ByteArrayOutputStream(width + 8);
        final int mode = r.nextInt(4);
        final int target = mode <= 1 ? r.nextInt(width) : width;
        while (out.size() < width) {
            if (r.nextInt(3) == 0) {
                for (int n = 1 + r.nextInt(6); n > 0; n--) out.write('a' + r.nextInt(26));
            } else {
                for (int c : PIECES[r.nextInt(PIECES.length)]) out.write(c);
            }
        }
        final byte[] b = Arrays.copyOf(out.toByteArray(), width);
        switch (mode) {
            case 0: // NUL-ended, the rest of the field zero
                Arrays.fill(b, target, width, (byte) 0);
                break;
            case 1: // NUL-ended, junk after the NUL
                b[target] = 0;
                break;
            case 2: { // a sequence that starts 1 to 3 bytes before the width
                final int[] lead = PIECES[r.nextInt(9)];
                final int start = Math.max(0, width - 1 - r.nextInt(3));
                for (int i = 0; i < lead.length && start + i < width; i++) b[start + i] = (byte) lead[i];
                break;
            }
            default: // the whole width, no NUL
                break;
        }
        return b;
    }

    /** A page URL: a prefix in some letter case, break characters, any length up to past the field. */
    byte[] url(int width) {
        byte[] u;
        if (!urls.isEmpty() && r.nextInt(3) == 0) {
            u = urls.get(r.nextInt(urls.size()));
        } else {
            final String[] prefixes = {"", "http://www.", "HTTP://WWW.", "http://", "Http://", "www.", "WWW.",
                    "http://ww", "www", "http:/"};
            final ByteArrayOutputStream out = new ByteArrayOutputStream();
            final byte[] p = prefixes[r.nextInt(prefixes.length)].getBytes(StandardCharsets.US_ASCII);
            out.write(p, 0, p.length);
            final int length = pick(new int[] {10, 35, 36, 46, 47, 69, 70, 71, 105, 256, 259, 260, 270})
                    + (r.nextBoolean() ? r.nextInt(40) - 20 : 0);
            while (out.size() < length) {
                final int c = r.nextInt(10);
                if (c < 5) out.write('a' + r.nextInt(26));
                else if (c < 8) out.write(".//=?".charAt(r.nextInt(5)));
                else for (int x : PIECES[r.nextInt(PIECES.length)]) out.write(x);
            }
            u = Arrays.copyOf(out.toByteArray(), Math.max(1, length));
        }
        final byte[] field = Arrays.copyOf(u, Math.min(u.length + 1, width));
        for (int i = 0; i < Math.min(u.length, width); i++) if (field[i] == 0) field[i] = 'x';
        return field;
    }

    private void fixLength(byte[] b) {
        if (b.length < 4) return;
        final int choice = r.nextInt(20);
        if (choice < 14) {
            putInt(b, 0, b.length);
        } else if (choice < 18) {
            putInt(b, 0, pick(new int[] {b.length - 1, b.length + 1, 0, 28, -1, Integer.MIN_VALUE,
                    Integer.MAX_VALUE, b.length / 2}));
        } // else: the length word as the mutations left it
    }
}
