package wyn.webtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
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
        Http http = WebFixture.get().http();
        Path trc = Paths.get(System.getProperty("user.dir"), "logs", "WYNjni.trc").toAbsolutePath();
        Http.Page before = http.get("/trace");
        assertEquals(200, before.status);
        assertTrue(before.body.contains("until the server process ends"), before.toString());
        assertTrue(before.body.contains(trc.toString()), before.toString());

        Http.Page on = http.post("/trace", new LinkedHashMap<>());
        assertEquals(200, on.status, on.toString());
        assertTrue(on.message().startsWith("Tracing is on. It stays on until the server process ends"));
        assertEquals(200, http.get("/report?type=20").status);
        String trace = new String(Files.readAllBytes(trc), StandardCharsets.ISO_8859_1);
        assertTrue(trace.contains("Java_WYNreport_mapData Entry: rep_type<20>"), "no traced reply");
        assertTrue(trace.contains("PrintDump"), "no dump");
    }

}
