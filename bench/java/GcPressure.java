import java.nio.charset.StandardCharsets;
import java.util.concurrent.atomic.AtomicLong;

import wyn.MapResult;
import wyn.Report;
import wyn.Wyn;

/**
 * Long replies decoded beside threads that allocate, in a small heap: what
 * the decoding threads cost the others. Threads decode a list of
 * availability by locations (type 13) of the length given, its texts
 * Latin-1 (the slowest to hand over), while other threads allocate 256 KiB
 * arrays, each keeping its last few (a server's requests under way); at
 * the end it prints the decodes and allocations done, the
 * allocations refused (OutOfMemoryError) and the longest one. Replies up to
 * 16 MiB the library reads where the VM keeps them, a bounded part at a
 * time; longer ones it copies a window at a time. bench/run.sh --gc-only
 * runs it on both sides of 16 MiB and reads the collector's log beside it.
 *
 *   GcPressure [--bytes N] [--seconds S] [--decoders D] [--allocators A] [--keep K] [--ballast]
 *
 * --keep K: how many of its arrays an allocating thread keeps (default 48:
 * 12 MiB a thread).
 *
 * --ballast holds, per decoding thread, an array of half the reply's
 * length: the texts array that the library's reading in place kept per
 * thread when the figures of bench/RESULTS.md were taken (it now keeps at
 * most 256 KiB), so that a run of replies over 16 MiB holds the same heap.
 */
public final class GcPressure {
    private GcPressure() {}

    static final int ALLOCATION = 256 << 10;

    /** A type 13 reply of entries of the sample's, of about {@code bytes} bytes. */
    static byte[] reply(int bytes) {
        byte[] sample = BenchReplies.byLocations(100);
        final int first = 400;
        final int entrySize = 536;
        int entries = (bytes - first) / entrySize;
        byte[] reply = new byte[first + entries * entrySize];
        System.arraycopy(sample, 0, reply, 0, first);
        byte[] latin1 = "S\u00e3o Paulo, Bras\u00edlia, Bogot\u00e1".getBytes(StandardCharsets.ISO_8859_1);
        for (int k = 0; k < entries; k++) {
            int at = first + k * entrySize;
            System.arraycopy(sample, first + (k % 100) * entrySize, reply, at, entrySize);
            for (int field : new int[] {at, at + 256}) {
                System.arraycopy(latin1, 0, reply, field, latin1.length);
                reply[field + latin1.length] = 0;
            }
        }
        putInt(reply, 0, reply.length);
        putInt(reply, 52, entries);
        return reply;
    }

    static void putInt(byte[] b, int at, int v) {
        b[at] = (byte) v;
        b[at + 1] = (byte) (v >>> 8);
        b[at + 2] = (byte) (v >>> 16);
        b[at + 3] = (byte) (v >>> 24);
    }

    static volatile Object sink;

    public static void main(String[] args) throws Exception {
        int bytes = (16 << 20) - 1024;
        int seconds = 20;
        int decoders = 4;
        int allocators = 4;
        boolean ballast = false;
        int keep = 48;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--bytes": bytes = Integer.parseInt(args[++i]); break;
                case "--seconds": seconds = Integer.parseInt(args[++i]); break;
                case "--decoders": decoders = Integer.parseInt(args[++i]); break;
                case "--allocators": allocators = Integer.parseInt(args[++i]); break;
                case "--keep": keep = Integer.parseInt(args[++i]); break;
                case "--ballast": ballast = true; break;
                default: throw new IllegalArgumentException(args[i]);
            }
        }
        final byte[] reply = reply(bytes);
        final long end = System.nanoTime() + seconds * 1_000_000_000L;
        AtomicLong decodes = new AtomicLong();
        AtomicLong allocations = new AtomicLong();
        AtomicLong refused = new AtomicLong();
        AtomicLong longest = new AtomicLong();
        AtomicLong decodeErrors = new AtomicLong();
        Thread[] threads = new Thread[decoders + allocators];
        final byte[][] held = new byte[decoders][];
        for (int t = 0; t < decoders; t++) {
            final int index = t;
            final boolean hold = ballast;
            threads[t] = new Thread(() -> {
                if (hold) held[index] = new byte[reply.length / 2];
                BenchReport report = new BenchReport(false);
                while (System.nanoTime() < end) {
                    try {
                        MapResult r = Wyn.decode(reply, Report.AVAILABILITY_BY_LOCATION, report);
                        if (r.status() != MapResult.Status.DECODED) decodeErrors.incrementAndGet();
                        decodes.incrementAndGet();
                    } catch (OutOfMemoryError e) {
                        decodeErrors.incrementAndGet();
                    }
                }
            }, "decoder-" + t);
        }
        final int kept = keep;
        for (int t = 0; t < allocators; t++) {
            threads[decoders + t] = new Thread(() -> {
                byte[][] last = new byte[Math.max(kept, 1)][];
                for (long n = 0; System.nanoTime() < end; n++) {
                    long start = System.nanoTime();
                    try {
                        byte[] a = new byte[ALLOCATION];
                        a[ALLOCATION - 1] = 1;
                        last[(int) (n % last.length)] = a;
                        allocations.incrementAndGet();
                    } catch (OutOfMemoryError e) {
                        refused.incrementAndGet();
                    }
                    long took = System.nanoTime() - start;
                    longest.accumulateAndGet(took, Math::max);
                }
            }, "allocator-" + t);
        }
        for (Thread t : threads) t.start();
        for (Thread t : threads) t.join();
        System.out.printf("reply %d bytes (%s), %d s, %d decoding and %d allocating threads keeping %d arrays%s%n",
                reply.length, reply.length <= 16 << 20 ? "read in place" : "copied a window at a time", seconds,
                decoders, allocators, keep, ballast ? ", ballast" : "");
        System.out.printf("  decodes %d (failed %d), allocations %d, OutOfMemoryError %d, longest allocation %.1f ms%n",
                decodes.get(), decodeErrors.get(), allocations.get(), refused.get(), longest.get() / 1e6);
        if (held.length > 0) sink = held;
    }
}
