package wyn.webtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.LinkedHashMap;

import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Test;

/**
 * The trace page. Last: once on, tracing stays on for the whole JVM, and
 * the other tests, the load test above all, run without it.
 */
@Order(9)
class TraceTest {
    @Test
    void tracePageSwitchesTracingOnAndSaysWhereTheFileIs() throws Exception {
        Http http = WebFixture.get().http("sysadmin");
        Path trc = Paths.get(System.getProperty("user.dir"), "logs", "WYNjni.trc").toAbsolutePath();
        Http.Page before = http.get("/trace");
        assertEquals(200, before.status);
        assertTrue(before.body.contains("until the server process ends"), before.toString());
        assertTrue(before.body.contains(trc.toString()), before.toString());
        assertTrue(before.body.contains("about eight times the reply"), before.toString());
        assertTrue(before.body.contains("copytruncate"), before.toString());
        // Switched on by a form of this front end's only: a POST without the session's token is refused.
        Http.Page noToken = http.postRaw("/trace", "application/x-www-form-urlencoded", "", java.util.Map.of());
        assertEquals(403, noToken.status, noToken.toString());
        assertFalse(new String(Files.readAllBytes(trc), StandardCharsets.ISO_8859_1).contains(" Entry: "),
                "tracing went on without the token");

        Http.Page on = http.post("/trace", new LinkedHashMap<>());
        assertEquals(200, on.status, on.toString());
        assertTrue(on.message().startsWith("Tracing is on. It stays on until the server process ends"));
        assertEquals(200, http.get("/report?type=20").status);
        // How fast the file grows: a report page of a known reply size, shown ten times.
        long before6 = Files.size(trc);
        for (int i = 0; i < 10; i++) assertEquals(200, http.get("/report?type=6&scroll=24&user=alice").status);
        long reply = 908 + 24 * 92;  // the response-time reply's header and 24 entries
        double factor = (Files.size(trc) - before6) / 10.0 / reply;
        System.out.printf("trace: a %d-byte response-time reply adds %.1f times its size to the trace file%n",
                reply, factor);
        assertTrue(factor > 4 && factor < 14, "the trace page says about eight times; it is " + factor);
        String trace = new String(Files.readAllBytes(trc), StandardCharsets.ISO_8859_1);
        assertTrue(trace.contains("Java_WYNreport_mapData Entry: rep_type<20>"), "no traced reply");
        assertTrue(trace.contains("PrintDump"), "no dump");
    }

}
