package wyntest;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;

/**
 * Builds reply (and request) bytes the way the server lays them out:
 * little-endian int32 fields and NUL-terminated texts at fixed offsets in a
 * zero-filled record whose first int32 is its length.
 */
public final class TestReply {
    private final byte[] bytes;

    /** A zero-filled reply of {@code size} bytes whose length word is {@code size}. */
    public TestReply(int size) {
        bytes = new byte[size];
        if (size >= 4) i32(0, size);
    }

    public TestReply i32(int offset, int value) {
        bytes[offset] = (byte) value;
        bytes[offset + 1] = (byte) (value >>> 8);
        bytes[offset + 2] = (byte) (value >>> 16);
        bytes[offset + 3] = (byte) (value >>> 24);
        return this;
    }

    /** The text's UTF-8 bytes from {@code offset} on; the zero fill ends it. */
    public TestReply text(int offset, String text) {
        return raw(offset, text.getBytes(StandardCharsets.UTF_8));
    }

    public TestReply raw(int offset, byte[] raw) {
        System.arraycopy(raw, 0, bytes, offset, raw.length);
        return this;
    }

    public TestReply reportLen(int value) {
        return i32(0, value);
    }

    public byte[] bytes() {
        return bytes.clone();
    }

    /** The first {@code length} bytes: a reply cut short of what it announces. */
    public byte[] cut(int length) {
        return Arrays.copyOf(bytes, length);
    }

    public static int i32At(byte[] b, int offset) {
        return (b[offset] & 0xFF) | (b[offset + 1] & 0xFF) << 8 | (b[offset + 2] & 0xFF) << 16
                | (b[offset + 3] & 0xFF) << 24;
    }

    /** A 28-byte status reply whose 16 bytes at offset 4 start with {@code code}. */
    public static byte[] status(String code) {
        return new TestReply(28).raw(4, code.getBytes(StandardCharsets.ISO_8859_1)).bytes();
    }

    /** The parts one after the other: replies as a stream carries them. */
    public static byte[] concat(byte[]... parts) {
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

    public static byte[] bytesOf(int... values) {
        byte[] out = new byte[values.length];
        for (int i = 0; i < values.length; i++) out[i] = (byte) values[i];
        return out;
    }

    public static String hex(byte[] b) {
        StringBuilder s = new StringBuilder();
        for (byte x : b) s.append(String.format("%02x ", x & 0xFF));
        return s.toString().trim();
    }
}
