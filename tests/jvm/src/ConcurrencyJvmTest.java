import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;

import wyntest.TestChildJvm;
import wyntest.TestTrace;

/** Eight threads at once, tracing on: every result as expected, every trace line whole. */
class ConcurrencyJvmTest {
    /** The location line of each thread's first request names the thread. */
    private static final Pattern NAMING = Pattern.compile("location 0<> url 0<> user<(main|thread(\\d+))>\\n");

    @Test
    void eightThreadsGetTheirResultsAndTheTraceKeepsEveryLineWhole() throws Exception {
        Path dir = TestChildJvm.workDir("threads", true);
        try {
            TestChildJvm.Result r = TestChildJvm.run(dir, "ConcurrencyMain");
            assertEquals(List.of("calls=" + ConcurrencyPlan.THREADS * ConcurrencyPlan.CALLS_PER_THREAD,
                    "mismatches=0"), r.lines());

            List<TestTrace.Record> records = TestTrace.parse(TestTrace.read(dir.resolve("logs/WYNjni.trc")));
            TestTrace.Record last = records.remove(records.size() - 1);
            assertEquals(TestTrace.DETACH, last.text, "the detach line comes last");

            // Each thread's records, in the order it wrote them.
            Map<String, List<String>> byThread = new LinkedHashMap<>();
            for (TestTrace.Record rec : records) {
                byThread.computeIfAbsent(rec.thread, k -> new ArrayList<>()).add(rec.text);
            }
            assertEquals(ConcurrencyPlan.THREADS + 1, byThread.size(), "one thread id per calling thread");
            Set<String> seen = new HashSet<>();
            for (Map.Entry<String, List<String>> e : byThread.entrySet()) {
                final String name = name(e.getValue());
                assertTrue(name != null, "thread 0x" + e.getKey() + " starts with its naming request");
                assertTrue(seen.add(name), name + " twice");
                final List<TestTrace.Expect> expected = name.equals("main") ? ConcurrencyPlan.opener().records
                        : ConcurrencyPlan.records(Integer.parseInt(name.substring("thread".length())));
                // Threads that never asked for tracing are traced all the same.
                TestTrace.assertRecords(name + " (0x" + e.getKey() + ")", expected, e.getValue());
            }
        } finally {
            TestChildJvm.deleteTree(dir);
        }
    }

    private static String name(List<String> texts) {
        for (int i = 0; i < Math.min(2, texts.size()); i++) {
            Matcher m = NAMING.matcher(texts.get(i));
            if (m.matches()) return m.group(1);
        }
        return null;
    }
}
