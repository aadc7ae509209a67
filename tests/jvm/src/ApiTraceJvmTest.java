import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

import org.junit.jupiter.api.Test;

import wyntest.TestChildJvm;
import wyntest.TestTrace;

/**
 * The packaged API's decode and the trace file, each scenario in a JVM of
 * its own (ApiTraceScenarioMain): with tracing off it writes the "Error: "
 * lines that mapData writes for the same replies and nothing else, where
 * mapData would write them (after the calls made before them, never after a
 * report method threw); with tracing on it writes mapData's lines.
 */
class ApiTraceJvmTest {
    /** What a scenario printed and the lines each part wrote. */
    static final class Parts {
        final Map<String, String> apiResults = new LinkedHashMap<>();
        final Map<String, String> mapDataResults = new LinkedHashMap<>();
        List<String> api;
        List<String> mapData;
    }

    static Parts run(String mode) throws Exception {
        Path dir = TestChildJvm.workDir("api-trace-" + mode, true);
        try {
            TestChildJvm.Result r = TestChildJvm.run(dir, "ApiTraceScenarioMain", mode);
            Parts parts = new Parts();
            Map<String, Long> sizes = new LinkedHashMap<>();
            for (String line : r.lines()) {
                int colon = line.indexOf(": ");
                String[] words = line.split(" ", 2);
                if (colon < 0) {
                    sizes.put(words[0], Long.parseLong(words[1]));
                } else {
                    String name = line.substring(words[0].length() + 1, colon);
                    (words[0].equals("api") ? parts.apiResults : parts.mapDataResults)
                            .put(name, line.substring(colon + 2));
                }
            }
            byte[] trace = Files.readAllBytes(dir.resolve("logs").resolve("WYNjni.trc"));
            parts.api = records(trace, sizes.get("start"), sizes.get("api"));
            parts.mapData = records(trace, sizes.get("api"), sizes.get("mapData"));
            return parts;
        } finally {
            TestChildJvm.deleteTree(dir);
        }
    }

    /** The records of [from, to), stamps removed and the dump's pointer made alike. */
    static List<String> records(byte[] trace, long from, long to) {
        String part = new String(trace, (int) from, (int) (to - from), StandardCharsets.ISO_8859_1);
        List<String> out = new ArrayList<>();
        for (String text : TestTrace.texts(TestTrace.parse(part))) {
            out.add(text.replaceAll("ptr<@[^>]*>", "ptr<@...>"));
        }
        return out;
    }

    @Test
    void withTracingOffTheApiWritesMapDatasErrorLinesAndNothingElse() throws Exception {
        Parts p = run("off");
        assertEquals(p.mapDataResults, p.apiResults, "the same results and calls");
        assertEquals(p.mapData, p.api);
        assertTrue(p.api.stream().allMatch(line -> line.startsWith("Error: ")), p.api.toString());
        // Each kind of line the scenario reaches, so that none is missed alike.
        for (String line : new String[] {"Error: bad URL idx<2> urlLen=9\n", "Error: bad URL idx<3> urlLen=9\n",
                "Error: addVideoEntry threw an exception\n", "Error: setData threw an exception\n",
                "Error: addUrlByLocationEntry threw an exception\n", "Error: zero buflen\n",
                "Error: rep_type=19 invalid\n"}) {
            assertEquals(1, p.api.stream().filter(line::equals).count(), line + " in " + p.api);
        }
        assertEquals("threw", p.apiResults.get("stream list ended, report threw first"));
    }

    @Test
    void withTracingOnTheApiWritesMapDatasLines() throws Exception {
        Parts p = run("on");
        assertEquals(p.mapDataResults, p.apiResults, "the same results and calls");
        assertEquals(p.mapData, p.api);
        assertFalse(p.api.isEmpty());
        assertTrue(p.api.contains("\nJava_WYNreport_mapData Entry: rep_type<13>\n"), p.api.toString());
    }
}
