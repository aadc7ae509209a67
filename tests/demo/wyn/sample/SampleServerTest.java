package wyn.sample;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.DataInputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.net.Socket;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * The sample server on its own, without the library: status replies where
 * they belong, paging through continuation indexes, framing, and that it
 * stops (by itself when idle, at once when closed) with no thread left.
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
