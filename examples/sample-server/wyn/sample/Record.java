package wyn.sample;

import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;

/**
 * A fixed-layout record as the monitoring server writes it: zero-filled,
 * little-endian int32 fields and NUL-terminated text fields at fixed offsets,
 * the total length in the int32 at offset 0.
 */
final class Record {
    private final byte[] bytes;

    Record(int size) {
        bytes = new byte[size];
        i32(0, size);
    }

    Record i32(int offset, int value) {
        bytes[offset] = (byte) value;
        bytes[offset + 1] = (byte) (value >>> 8);
        bytes[offset + 2] = (byte) (value >>> 16);
        bytes[offset + 3] = (byte) (value >>> 24);
        return this;
    }

    /**
     * A text[width] field: the text in UTF-8, cut at a character boundary so
     * that its NUL still fits.
     */
    Record text(int offset, int width, String text) {
        byte[] utf8 = text.getBytes(StandardCharsets.UTF_8);
        int n = Math.min(utf8.length, width - 1);
        while (n > 0 && n < utf8.length && (utf8[n] & 0xC0) == 0x80) n--;
        System.arraycopy(utf8, 0, bytes, offset, n);
        return this;
    }

    /** Bytes as they stand, for the 15-byte status codes. */
    Record raw(int offset, String ascii) {
        byte[] b = ascii.getBytes(StandardCharsets.US_ASCII);
        System.arraycopy(b, 0, bytes, offset, b.length);
        return this;
    }

    byte[] bytes() {
        return bytes;
    }

    /** A 28-byte status reply carrying a 15-character code. */
    static byte[] status(String code15) {
        return new Record(28).raw(4, code15).bytes();
    }

    static int i32At(byte[] b, int offset) {
        return (b[offset] & 0xFF) | (b[offset + 1] & 0xFF) << 8 | (b[offset + 2] & 0xFF) << 16
                | (b[offset + 3] & 0xFF) << 24;
    }

    /**
     * The text of a text[width] field. Requests carry modified UTF-8 (what
     * the JVM hands the library); bytes that are not are read as Latin-1.
     */
    static String textAt(byte[] b, int offset, int width) {
        int n = 0;
        while (n < width && b[offset + n] != 0) n++;
        byte[] framed = new byte[n + 2];
        framed[0] = (byte) (n >>> 8);
        framed[1] = (byte) n;
        System.arraycopy(b, offset, framed, 2, n);
        try {
            return new DataInputStream(new ByteArrayInputStream(framed)).readUTF();
        } catch (IOException e) {
            return new String(b, offset, n, StandardCharsets.ISO_8859_1);
        }
    }
}
