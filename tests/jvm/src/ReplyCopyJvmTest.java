import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.Arrays;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;
import org.junit.jupiter.api.Test;
import wyntest.TestLayouts;
import wyntest.TestReport;

/**
 * A reply is decoded from the copy the call made of it, and exactly from
 * that: another thread that writes into the array while mapData runs can
 * make the call refuse the reply, never make it deliver what the reply does
 * not hold.
 */
class ReplyCopyJvmTest {

    @Test
    void aLengthWordFlippedByAnotherThreadNeverDeliversWhatTheReplyDoesNotHold() throws Exception {
        // A location list larger than the library's stack copy, in an array
        // with room to spare after it.
        final TestLayouts.Sample sample = TestLayouts.sample(8, 100);
        final int whole = sample.reply.length;
        final byte[] reply = Arrays.copyOf(sample.reply, whole + 8192);
        // A word the array cannot hold (refused as it is), a smaller one that
        // the reply's count does not fit (refused by the decoder), and the
        // reply's own.
        final int[] words = {whole + 8193, 5000, whole};
        final AtomicBoolean stop = new AtomicBoolean();
        final Thread flipper = new Thread(() -> {
            for (int i = 0; !stop.get(); i = (i + 1) % words.length) {
                final int w = words[i];
                reply[0] = (byte) w;
                reply[1] = (byte) (w >>> 8);
                reply[2] = (byte) (w >>> 16);
                reply[3] = (byte) (w >>> 24);
            }
        }, "flipper");
        flipper.start();
        int decoded = 0;
        int refused = 0;
        try {
            final long end = System.nanoTime() + 3_000_000_000L;
            for (int call = 0; call < 200_000 && System.nanoTime() < end; call++) {
                final TestReport report = sample.report();
                final int result = WYNreport.mapData(reply, report, 8);
                final List<String> calls = report.calls();
                if (result == 0) {
                    assertEquals(sample.calls, calls, "call " + call + " decoded");
                    decoded++;
                } else {
                    assertEquals(1, result, "call " + call);
                    assertEquals(List.of(), calls, "call " + call + " refused");
                    refused++;
                }
            }
        } finally {
            stop.set(true);
            flipper.join();
        }
        assertTrue(decoded > 0 && refused > 0, "decoded " + decoded + ", refused " + refused);
    }
}
