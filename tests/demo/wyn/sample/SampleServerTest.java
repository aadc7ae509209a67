package wyn.sample;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.DataInputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.lang.reflect.Method;
import java.lang.reflect.Parameter;
import java.net.Socket;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

import wyn.report.ReportType;
import wyntest.TestLayouts;

/**
 * The sample server on its own, without the library: its replies in the
 * layouts the library is held to, status replies where they belong, paging
 * through continuation indexes, framing, and that it stops (by itself when
 * idle, at once when closed) with no thread left.
 */
class SampleServerTest {
    private SampleServer server;
    private Socket socket;
    private DataInputStream in;
    private OutputStream out;

    @BeforeEach
    void start() throws IOException {
        server = SampleServer.start(10_000);
        socket = new Socket(server.address(), server.port());
        socket.setSoTimeout(5000);
        in = new DataInputStream(socket.getInputStream());
        out = socket.getOutputStream();
    }

    @AfterEach
    void stop() throws IOException {
        socket.close();
        server.close();
        assertFalse(server.isRunning(), "server thread ended");
    }

    /** A report request (580 bytes) as the library lays it out. */
    private static byte[] report(String name, int scroll, int continueIdx, String user,
            String location, String url) {
        return new Record(580).raw(4, String.format("%-15s", name)).i32(20, scroll)
                .i32(24, continueIdx).text(28, 32, user).text(60, 256, location)
                .text(316, 260, url).bytes();
    }

    /** A management request (368 bytes). */
    private static byte[] management(String name, String user, String url) {
        return new Record(368).raw(4, String.format("%-15s", name)).text(20, 32, user)
                .i32(52, 1).text(68, 256, url).bytes();
    }

    private byte[] ask(byte[] request) throws IOException {
        out.write(request);
        out.flush();
        byte[] word = new byte[4];
        in.readFully(word);
        int length = Record.i32At(word, 0);
        assertTrue(length >= 4 && length < (1 << 20), "reply length " + length);
        byte[] reply = Arrays.copyOf(word, length);
        in.readFully(reply, 4, length - 4);
        return reply;
    }

    private static String statusOf(byte[] reply) {
        assertEquals(28, reply.length, "a status reply");
        return new String(reply, 4, 15, java.nio.charset.StandardCharsets.US_ASCII);
    }

    /**
     * The server writes its replies itself: each must be the layout of
     * tests/data/layouts.txt that the library's tests hold it to, so that a
     * layout changed there and not here (or here and not there) fails. A
     * reply is as long as its header and the entries its count announces,
     * holds nothing but zeros where its layout has no field, and carries the
     * request's user, location and URL in the header's arguments that the
     * report interface names so.
     */
    @ParameterizedTest(name = "type {0}")
    @CsvSource(delimiter = '|', value = {
        " 1 | POP_PAGE_REPORT |          |               |",
        " 3 | POP_VIDEOREPORT |          |               |",
        " 4 | RELABL_REPORT   | alice    | London, UK    | http://www.example.com/",
        " 5 | AVALBL_REPORT   | alice    |               | https://api.example.net/v2/status",
        " 6 | AV_RESPTIME_REP | alice    | Frankfurt, DE | http://www.example.com/",
        " 7 | SVCABL_REPORT   | alice    | Tokyo, JP     | https://api.example.net/v2/status",
        " 8 | WYNH_GETALLLOCS | sysadmin |               |",
        " 9 | WYNH_GETALLURLS | alice    |               |",
        "10 | WYNH_ADD_URLS   | alice    |               | https://blog.example.org/feed.xml",
        "11 | WYNH_REM_URLS   | alice    |               | http://www.example.org/news/",
        "12 | ALERT_REPORT    | alice    |               |",
        "13 | AVA_LOC_REPORT  | alice    |               | http://www.example.com/",
        "14 | AVA_LOC_REPORT  | alice    |               | http://www.example.com/",
        "15 | SEG_RT_LOC_REP  | alice    |               | https://api.example.net/v2/status",
        "16 | SEG_RT_REP      | alice    | S\u00e3o Paulo, BR | http://www.example.com/",
        "17 | OVERVIEW_REPORT | alice    |               |",
        "18 | USER_URLS_REPRT | alice    |               |",
        "20 | COLLECTOR_INFO  |          |               |",
        "21 | BUS_ALERTS_REP  | alice    |               |",
    })
    void repliesAreTheLayoutsTheLibraryReads(int type, String name, String user, String location,
            String url) throws IOException {
        user = user == null ? "" : user;
        location = location == null ? "" : location;
        url = url == null ? "" : url;
        byte[] request = type <= 3 ? new Record(32).raw(4, String.format("%-15s", name)).i32(20, 10).bytes()
                : type >= 8 && type <= 11 ? management(name, user, url)
                : report(name, 10, 0, user, location, url);
        byte[] reply = ask(request);
        assertTrue(reply.length != 28, "a report, not a status reply: " + new String(reply, 4, 15,
                java.nio.charset.StandardCharsets.ISO_8859_1));
        TestLayouts.Layout layout = TestLayouts.layout(type);

        int count = layout.hasEntries() ? Record.i32At(reply, layout.countAt) : 0;
        assertTrue(count >= 0, "entry count " + count);
        assertEquals(layout.size(count), reply.length, "header and " + count + " entries");

        // Where the layout has a field: the length word, the report name, the
        // count, every field of the header and of each entry. The server also
        // writes what this type's decoder does not read: the user at 20 of a
        // reply to a request that carries one, and the fields of the types
        // whose records have the same shape (the response times of type 6 in
        // type 5's entries, the flags of type 21 in type 12's).
        boolean[] field = new boolean[reply.length];
        Arrays.fill(field, 0, 20, true);
        Arrays.fill(field, 20, Math.min(reply.length, 52), !user.isEmpty());
        if (layout.hasEntries()) Arrays.fill(field, layout.countAt, layout.countAt + 4, true);
        for (int other : TestLayouts.DECODED_TYPES) {
            TestLayouts.Layout same = TestLayouts.layout(other);
            if (same.entrySize != layout.entrySize) continue;
            if (same.firstEntry == layout.firstEntry) {
                for (TestLayouts.Field f : same.fields(false)) mark(field, 0, f);
            }
            for (int k = 1; k <= count; k++) {
                int base = layout.firstEntry + (k - 1) * layout.entrySize;
                for (TestLayouts.Field f : same.fields(true)) mark(field, base, f);
            }
        }
        for (int i = 0; i < reply.length; i++) {
            if (reply[i] != 0 && !field[i]) {
                throw new AssertionError("byte " + i + " of the reply (" + (reply[i] & 0xFF)
                        + ") lies in no field of the layout of type " + type);
            }
        }

        // The request's texts where the report interface's header method names them.
        if (layout.header == null) return;
        Object[] arguments = TestLayouts.headerArguments(type, reply);
        Method header = null;
        for (Method m : ReportType.of(type).reportInterface().getMethods()) {
            if (m.getName().equals(layout.header) && m.getParameterCount() == arguments.length) header = m;
        }
        assertTrue(header != null, layout.header + " of " + ReportType.of(type).reportInterface());
        Map<String, String> asked = Map.of("user", user, "location", location, "url", url);
        Parameter[] parameters = header.getParameters();
        for (int i = 0; i < parameters.length; i++) {
            String wanted = asked.get(parameters[i].getName());
            if (wanted == null || wanted.isEmpty()) continue;
            assertEquals(wanted, arguments[i], layout.header + "'s " + parameters[i].getName());
        }
    }

    /** Marks the bytes of a field whose offset is relative to {@code base}. */
    private static void mark(boolean[] field, int base, TestLayouts.Field f) {
        int width = f.kind == 'I' || f.kind == 'F' ? 4 : f.kind == 'T' || f.kind == 'D' ? f.width : 0;
        Arrays.fill(field, base + f.offset, Math.min(field.length, base + f.offset + width), true);
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        "unknown user      | mallory | London, UK | http://www.example.com/     | 0   | 'USER_NOT_FOUND '",
        "unknown URL       | alice   | London, UK | http://unknown.example.net/ | 0   | 'URL_NOT_FOUND  '",
        "unknown location  | alice   | Atlantis   | http://www.example.com/     | 0   | 'LOC_NOT_FOUND  '",
        "never issued index| alice   | London, UK | http://www.example.com/     | 999 | 'FAIL_BAD_CONTIX'",
    })
    void refusalsAreStatusReplies(String why, String user, String location, String url,
            int continueIdx, String code) throws IOException {
        byte[] reply = ask(report("RELABL_REPORT", 10, continueIdx, user, location, url));
        assertEquals(code, statusOf(reply));
    }

    @Test
    void longReportIsPagedThroughIssuedIndexes() throws IOException {
        String url = "https://shop.example.com/cart/checkout?step=2&currency=EUR";
        List<Integer> counts = new ArrayList<>();
        List<Integer> next = new ArrayList<>();
        int continueIdx = 0;
        do {
            byte[] reply = ask(report("AV_RESPTIME_REP", 10, continueIdx, "alice", "Frankfurt, DE", url));
            counts.add(Record.i32At(reply, 308));
            continueIdx = Record.i32At(reply, 312);
            next.add(continueIdx);
            assertEquals(908 + 92 * counts.get(counts.size() - 1), reply.length);
        } while (continueIdx != 0 && counts.size() < 10);
        assertEquals(Arrays.asList(10, 10, 4), counts);
        assertEquals(Arrays.asList(11, 21, 0), next);

        // An index issued for one report is no index of another.
        byte[] other = ask(report("AV_RESPTIME_REP", 10, 11, "alice", "London, UK", url));
        assertEquals("FAIL_BAD_CONTIX", statusOf(other));
    }

    @Test
    void urlListChangesWithAddAndRemove() throws IOException {
        String feed = "https://blog.example.org/feed.xml";
        byte[] added = ask(management("WYNH_ADD_URLS", "alice", feed));
        assertEquals(64, added.length);
        assertEquals(0, Record.i32At(added, 60));
        assertEquals(SampleMonitor.RC_ALREADY_MONITORED,
                Record.i32At(ask(management("WYNH_ADD_URLS", "alice", feed)), 60));
        assertEquals(0, Record.i32At(ask(management("WYNH_REM_URLS", "alice", feed)), 60));
        assertEquals("URL_NOT_FOUND  ", statusOf(ask(management("WYNH_REM_URLS", "alice", feed))));
    }

    @Test
    void unknownLayoutClosesTheConnection() throws IOException {
        // Only the length word: no request of the protocol is 100 bytes long.
        out.write(new byte[] {100, 0, 0, 0});
        out.flush();
        assertEquals(-1, in.read(), "connection closed");
        assertTrue(server.isRunning(), "the server itself goes on");
    }

    @Test
    void requestsUseTheirMsgLenOnly() throws IOException {
        // Two requests in one write: each is framed by its own length word.
        byte[] a = management("WYNH_GETALLLOCS", "sysadmin", "");
        byte[] b = new Record(32).raw(4, "COLLECTOR_INFO ").bytes();
        byte[] both = Arrays.copyOf(a, a.length + b.length);
        System.arraycopy(b, 0, both, a.length, b.length);
        out.write(both);
        out.flush();
        byte[] word = new byte[4];
        in.readFully(word);
        byte[] first = new byte[Record.i32At(word, 0) - 4];
        in.readFully(first);
        in.readFully(word);
        assertEquals(92, Record.i32At(word, 0), "the collector reply follows");
    }

    /** A second client is answered while the first keeps its connection open. */
    @Test
    void clientsAreServedAtOnce() throws IOException {
        ask(management("WYNH_GETALLLOCS", "sysadmin", ""));
        try (Socket second = new Socket(server.address(), server.port())) {
            second.setSoTimeout(5000);
            second.getOutputStream().write(new Record(32).raw(4, "COLLECTOR_INFO ").bytes());
            byte[] word = new byte[4];
            new DataInputStream(second.getInputStream()).readFully(word);
            assertEquals(92, Record.i32At(word, 0));
        }
        ask(management("WYNH_GETALLLOCS", "sysadmin", ""));
    }

    @Test
    void requestLogHasALinePerRequest() throws IOException {
        List<String> lines = java.util.Collections.synchronizedList(new ArrayList<>());
        try (SampleServer logged = SampleServer.start(0, 10_000, lines::add);
                Socket s = new Socket(logged.address(), logged.port())) {
            s.setSoTimeout(5000);
            DataInputStream sin = new DataInputStream(s.getInputStream());
            s.getOutputStream().write(report("RELABL_REPORT", 10, 0, "alice", "Atlantis",
                    "http://www.example.com/"));
            sin.readFully(new byte[28]);
            s.getOutputStream().write(new Record(32).raw(4, "COLLECTOR_INFO ").bytes());
            sin.readFully(new byte[92]);
            logged.close();
        }
        assertEquals(Arrays.asList(
                "RELABL_REPORT   user=\"alice\" location=\"Atlantis\" url=\"http://www.example.com/\""
                        + " -> status LOC_NOT_FOUND",
                "COLLECTOR_INFO  -> 92 bytes"), lines);
    }

    @Test
    void stopsByItselfWhenIdle() throws Exception {
        try (SampleServer idle = SampleServer.start(300)) {
            long deadline = System.nanoTime() + 5_000_000_000L;
            while (idle.isRunning() && System.nanoTime() < deadline) Thread.sleep(50);
            assertFalse(idle.isRunning(), "stopped after its idle timeout");
        }
    }

    @Test
    void closeEndsTheThreadWhileAClientIsConnected() throws IOException {
        ask(management("WYNH_GETALLLOCS", "sysadmin", ""));
        server.close();
        assertFalse(server.isRunning());
        assertEquals(-1, in.read(), "the client's connection is closed");
    }

    @Test
    void textsTravelAsModifiedUtf8() throws IOException {
        byte[] reply = ask(report("SEG_RT_REP", 30, 0, "alice", "S\u00e3o Paulo, BR",
                "http://www.example.com/"));
        assertEquals(908 + 24 * 84, reply.length);
        assertArrayEquals("S\u00e3o Paulo, BR".getBytes(java.nio.charset.StandardCharsets.UTF_8),
                Arrays.copyOfRange(reply, 392, 392 + 14));
    }
}
