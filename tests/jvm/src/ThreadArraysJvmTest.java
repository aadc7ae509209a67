import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.ref.SoftReference;
import java.lang.reflect.Field;
import java.util.concurrent.atomic.AtomicReference;
import java.util.stream.Stream;

import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

import wyn.ResultType;
import wyn.Wyn;
import wyn.result.AvailabilityByLocationResult;
import wyn.result.ResultCollector;
import wyntest.TestLayouts;

/**
 * What a thread keeps between decodes: its description and texts arrays,
 * of at most 256 KiB each. A long reply's arrays serve that decode alone,
 * and the thread keeps the arrays it had before; a pool of container
 * threads that once decoded 16 MiB replies would otherwise hold 8 MiB of
 * texts and 16 MiB of description each. Read through the decoder's
 * per-thread box, on a fresh thread per case.
 */
class ThreadArraysJvmTest {
    private static final int MOST_KEPT = 256 << 10;
    /** Type 13: a 400-byte header and 536-byte entries of two texts and five ints. */
    private static final int TYPE = 13;

    /** The sizes around what is kept: texts of half the reply, a description of 10 ints an entry. */
    static Stream<Arguments> replies() {
        return Stream.of(
                // entries, the texts array kept afresh, the description kept afresh
                Arguments.of(1, false, false),
                Arguments.of(500, true, true),       // 268 KiB: texts of 134 KiB, kept
                Arguments.of(1200, false, true),     // 643 KiB: texts of 321 KiB, decode only
                Arguments.of(6000, false, true),     // 3.1 MiB: a description of 60,000 ints, kept
                Arguments.of(16000, false, false));  // 8.2 MiB: neither kept
    }

    @ParameterizedTest(name = "{0} entries")
    @MethodSource("replies")
    void aThreadKeepsNoArrayOverTheBoundAndKeepsWhatItHadBefore(int entries, boolean newTexts,
            boolean newDescription) throws Exception {
        final AtomicReference<Throwable> failed = new AtomicReference<>();
        final Thread t = new Thread(() -> {
            try {
                decode(1);
                final int[] d0 = description();
                final byte[] t0 = texts();
                assertEquals(entries, decode(entries));
                final int[] d1 = description();
                final byte[] t1 = texts();
                assertTrue(d1.length * 4 <= MOST_KEPT, "a description of " + d1.length + " ints kept");
                assertTrue(t1.length <= MOST_KEPT, "a texts array of " + t1.length + " bytes kept");
                if (newTexts) {
                    assertTrue(t1.length >= (400 + 536 * entries) / 2, "room for the reply's texts");
                } else {
                    assertSame(t0, t1, "the texts array the thread had");
                }
                if (!newDescription) assertSame(d0, d1, "the description the thread had");
                // The next short reply takes what is kept.
                assertEquals(1, decode(1));
                assertSame(d1, description());
                assertSame(t1, texts());
            } catch (Throwable e) {
                failed.set(e);
            }
        });
        t.start();
        t.join();
        if (failed.get() != null) throw new AssertionError(failed.get());
    }

    /** Decodes a reply of {@code entries} entries on this thread; its entry count. */
    private static int decode(int entries) {
        final ResultCollector<?, AvailabilityByLocationResult> c = ResultType.AVAILABILITY_BY_LOCATION.collector();
        final byte[] reply = TestLayouts.reply(TYPE, entries).name("AVA_LOC_REPORT").bytes();
        assertTrue(Wyn.decode(reply, ResultType.AVAILABILITY_BY_LOCATION.report(),
                (wyn.report.AvailabilityByLocationReport) c.report()).isDecoded());
        return c.result().entries().size();
    }

    private static Object[] box() throws Exception {
        final Field f = Class.forName("wyn.NativeDecoder").getDeclaredField("DESCRIPTIONS");
        f.setAccessible(true);
        final Object[] box = (Object[]) ((ThreadLocal<?>) f.get(null)).get();
        assertNotNull(box, "the thread's decoding state");
        return box;
    }

    private static int[] description() throws Exception {
        return (int[]) kept(box()[0]);
    }

    private static byte[] texts() throws Exception {
        return (byte[]) kept(box()[1]);
    }

    private static Object kept(Object reference) {
        assertNotNull(reference, "an array kept for the next reply");
        final Object array = ((SoftReference<?>) reference).get();
        assertNotNull(array, "an array kept for the next reply (the collector took it)");
        return array;
    }
}
