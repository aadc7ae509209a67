import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * The replies of the benchmark: the sample replies that make_sample_replies
 * writes (bench/run.sh writes them with 1 to 10,000 entries per list into
 * the folder that the system property wyn.samples names, one folder per
 * count), the same that the core benchmark decodes.
 */
final class BenchReplies {
    private BenchReplies() {}

    static byte[] sample(int type, int entries) {
        String dir = System.getProperty("wyn.samples");
        if (dir == null) throw new IllegalStateException("-Dwyn.samples=DIR is not set (bench/run.sh sets it)");
        Path file = Path.of(dir, Integer.toString(entries), String.format("type%02d.bin", type));
        try {
            return Files.readAllBytes(file);
        } catch (IOException e) {
            throw new UncheckedIOException("sample reply " + file + " (make_sample_replies --entries "
                    + entries + ")", e);
        }
    }

    /** Response time (type 6): 908-byte header, 92-byte entries. */
    static byte[] responseTime(int entries) {
        return sample(6, entries);
    }

    /** Availability by locations (types 13 and 14): 400-byte header, 536-byte entries. */
    static byte[] byLocations(int entries) {
        return sample(13, entries);
    }

    /** Page performance (type 1): 116-byte header, 296-byte entries. */
    static byte[] popPages(int entries) {
        return sample(1, entries);
    }

    /** A reply of report type 2 of {@code size} bytes: taken in and dumped, never decoded. */
    static byte[] audio(int size) {
        byte[] b = new byte[size];
        for (int i = 0; i < size; i++) b[i] = (byte) (i * 131 + (i >>> 9));
        b[0] = (byte) size;
        b[1] = (byte) (size >>> 8);
        b[2] = (byte) (size >>> 16);
        b[3] = (byte) (size >>> 24);
        return b;
    }
}
