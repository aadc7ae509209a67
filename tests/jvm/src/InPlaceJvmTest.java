import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicReference;
import java.util.logging.Level;
import java.util.logging.Logger;

import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

import wyn.MapResult;
import wyn.Report;
import wyn.Wyn;

import wyntest.TestLayouts;
import wyntest.TestReply;

/**
 * The strings of a decode come from the bytes the library measured: texts
 * of every script in replies read where the VM keeps them, and another
 * thread writing the texts while replies short and long are decoded. Run
 * under -Xcheck:jni and, since the checker hands the library copies of
 * arrays it reads in place, without it too (tests/jvm/run.sh).
 */
class InPlaceJvmTest {
    private static Level level;

    @BeforeAll
    static void quiet() {
        level = Logger.getLogger(Wyn.LOGGER_NAME).getLevel();
        Logger.getLogger(Wyn.LOGGER_NAME).setLevel(Level.OFF);
    }

    @AfterAll
    static void loud() {
        Logger.getLogger(Wyn.LOGGER_NAME).setLevel(level);
    }

    /** A reply of the type with at least {@code entries} entries and more than 16 KiB. */
    static TestLayouts.Sample longSample(int type, int entries) {
        TestLayouts.Layout l = TestLayouts.layout(type);
        int n = Math.max(entries, 16384 / Math.max(l.entrySize, 1) + 1);
        return TestLayouts.sample(type, l.hasEntries() ? n : 0);
    }

    /** Writes {@code text} with its NUL into every text field it fits, header and entries. */
    static void putTexts(TestLayouts.Sample s, byte[] text, byte[] reply, int entries) {
        TestLayouts.Layout l = s.layout;
        for (int k = 0; k <= (l.hasEntries() ? entries : 0); k++) {
            int base = k == 0 ? 0 : l.firstEntry + (k - 1) * l.entrySize;
            for (TestLayouts.Field f : l.fields(k > 0)) {
                if (f.kind != 'T' || text.length >= f.width) continue;
                System.arraycopy(text, 0, reply, base + f.offset, text.length);
                reply[base + f.offset + text.length] = 0;
            }
        }
    }

    /**
     * Characters above U+00FF in replies over 16 KiB, read in place: each
     * text reaches the report object as mapData makes it, whichever way the
     * library hands it over (UTF-8 for Java, or made natively).
     */
    @Test
    void textsOfEveryScriptInLongRepliesReadAsMapDataMakesThem() {
        String[] texts = {"\u0141\u00f3d\u017a", "\u6771\u4eac", "\ud83d\ude00 ok", "M\u0105ka \u0107ma",
            "\u0141\u00f3d\u017a \u6771\u4eac \ud83d\ude00"};
        for (int type : TestLayouts.DECODED_TYPES) {
            TestLayouts.Sample s = longSample(type, 100);
            if (s.reply.length <= 16384) continue;  // a record, never long
            for (String text : texts) {
                byte[] reply = s.reply.clone();
                int entries = s.layout.hasEntries() ? TestReply.i32At(reply, s.layout.countAt) : 0;
                putTexts(s, text.getBytes(StandardCharsets.UTF_8), reply, entries);
                assertEquals(ApiDecodeJvmTest.viaMapData(reply, type), ApiDecodeJvmTest.viaApi(reply, type),
                        s + " with \"" + text + "\"");
            }
        }
    }

    /**
     * Threads decode a reply while another writes its texts: a string may
     * be any version of a text, never one that no version holds. The
     * decoders never make U+0000 (a text ends at its NUL) and the values
     * written never make U+FFFD; a string made from bytes other than those
     * the library measured does. A short reply (copied) and a long one
     * (read in place).
     */
    @Test
    void anotherThreadWritingTheTextsGivesNoStringThatNoVersionHolds() throws Exception {
        int[][] cases = {{4, 40}, {12, 1000}};  // type, entries: 10 KiB and about 165 KiB
        for (int[] c : cases) {
            int type = c[0];
            TestLayouts.Sample s = TestLayouts.sample(type, c[1]);
            TestLayouts.Layout l = s.layout;
            byte[] reply = s.reply.clone();
            List<Integer> textAt = new ArrayList<>();
            for (int k = 0; k <= c[1]; k++) {
                int base = k == 0 ? 0 : l.firstEntry + (k - 1) * l.entrySize;
                for (TestLayouts.Field f : l.fields(k > 0)) {
                    if (f.kind == 'T' && f.width >= 8) textAt.add(base + f.offset);
                }
            }
            AtomicBoolean stop = new AtomicBoolean();
            Thread writer = new Thread(() -> {
                byte[] values = {'x', 0, (byte) 0xE9, (byte) 0xC3, (byte) 0xA9, (byte) 0xF0, (byte) 0x9F, 'y'};
                java.util.SplittableRandom random = new java.util.SplittableRandom(11);
                while (!stop.get()) {
                    reply[textAt.get(random.nextInt(textAt.size())) + random.nextInt(7)] =
                            values[random.nextInt(values.length)];
                }
            });
            AtomicReference<String> wrong = new AtomicReference<>();
            int decodes = type == 4 ? 3000 : 300;
            Thread[] readers = new Thread[2];
            for (int t = 0; t < readers.length; t++) {
                readers[t] = new Thread(() -> {
                    try {
                        for (int i = 0; i < decodes && wrong.get() == null; i++) {
                            TypedRecorder[] recorder = new TypedRecorder[1];
                            @SuppressWarnings("unchecked")
                            Report<Object> kind = (Report<Object>) Report.of(type);
                            MapResult r = Wyn.decode(reply, kind, TypedRecorder.of(kind, recorder));
                            if (r.status() != MapResult.Status.DECODED) {
                                wrong.compareAndSet(null, "status " + r);
                            }
                            for (String call : recorder[0].calls()) {
                                if (call.contains("\\u0000") || call.contains("\\ufffd")) {
                                    wrong.compareAndSet(null, call);
                                }
                            }
                        }
                    } catch (Throwable e) {
                        wrong.compareAndSet(null, e.toString());
                    }
                });
            }
            writer.start();
            for (Thread t : readers) t.start();
            try {
                for (Thread t : readers) t.join();
            } finally {
                stop.set(true);
                writer.join();
            }
            assertTrue(reply.length > 16384 == (type == 12), "the long reply is the alert list");
            assertNull(wrong.get(), "type " + type + ": a string no version of the reply holds");
        }
    }
}
