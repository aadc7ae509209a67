package example.frontend;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.logging.Handler;
import java.util.logging.Level;
import java.util.logging.LogRecord;
import java.util.logging.Logger;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

import wyn.MapResult;
import wyn.Report;
import wyn.Wyn;
import wyn.report.OverviewReport;
import wyn.report.SegmentByLocationReport;
import wyntest.TestReply;

/**
 * The records the API writes to java.util.logging: what a caller cannot
 * see in a result, and nothing for a reply that went as it should.
 */
class WynLoggingTest {
    /** Keeps every record of the API's logger. */
    static final class Capture extends Handler {
        final List<LogRecord> records = Collections.synchronizedList(new ArrayList<>());

        @Override
        public void publish(LogRecord record) {
            records.add(record);
        }

        @Override
        public void flush() {}

        @Override
        public void close() {}

        /** "LEVEL message" of each record. */
        List<String> lines() {
            List<String> out = new ArrayList<>();
            synchronized (records) {
                for (LogRecord r : records) out.add(r.getLevel() + " " + r.getMessage());
            }
            return out;
        }
    }

    private Logger logger;
    private Level level;
    private boolean parents;
    private final Capture capture = new Capture();

    @BeforeEach
    void listen() {
        logger = Logger.getLogger(Wyn.LOGGER_NAME);
        level = logger.getLevel();
        parents = logger.getUseParentHandlers();
        logger.setLevel(Level.ALL);
        logger.setUseParentHandlers(false);
        capture.setLevel(Level.ALL);
        logger.addHandler(capture);
    }

    @AfterEach
    void stopListening() {
        logger.removeHandler(capture);
        logger.setLevel(level);
        logger.setUseParentHandlers(parents);
    }

    /** What the API says about a refused reply when there is no trace file, as here. */
    private static String noTraceFile(int type) {
        return "the library writes why to a trace file only if the directory "
                + Paths.get(System.getProperty("user.dir"), "logs").toAbsolutePath()
                + " exists when it is loaded; wyn-view --type " + type + " shows why for a saved reply";
    }

    @Test
    void repliesThatWentAsTheyShouldWriteNothing() {
        Wyn.decode(Replies.responseTime(3), Report.RESPONSE_TIME, new Replies.ResponseTimes());
        Wyn.decode(Replies.urlManage("WYNH_ADD_URLS  ", 7), Report.ADD_URL);
        Wyn.decode(Replies.urlManage("WYNH_REM_URLS", 0), Report.REMOVE_URL);  // no padding: alike
        Wyn.decode(Replies.responseTime(1), Report.POP_AUDIO);
        assertEquals(Collections.emptyList(), capture.lines());
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        "count beyond the reply  | count beyond | a reply of 1092 bytes",
        "word beyond the array   | long word    | a reply of 1000 bytes whose length word says 1001",
        "empty reply             | zero word    | a reply of 1000 bytes whose length word says 0",
        "no length word          | two bytes    | a reply of 2 bytes, too short for its length word",
    })
    void aRefusedReplyIsAWarningWithTypeLengthAndTraceFile(String what, String reply, String says) {
        MapResult r = Wyn.decode(WynApiTest.reply(reply), Report.RESPONSE_TIME,
                new Replies.ResponseTimes());
        assertEquals(MapResult.Status.FAILED, r.status());
        assertEquals(Arrays.asList("WARNING report type 6 (AV_RESPTIME_REP): the library refused "
                + says + "; " + noTraceFile(6)), capture.lines());
        LogRecord record = capture.records.get(0);
        assertEquals(Wyn.LOGGER_NAME, record.getLoggerName());
        assertEquals("wyn.Wyn", record.getSourceClassName());
        assertEquals("decode", record.getSourceMethodName());
    }

    @Test
    void statusRepliesAreFineAndUnknownCodesAWarning() {
        Wyn.decode(Replies.status("URL_NOT_FOUND  "), Report.RESPONSE_TIME, new Replies.ResponseTimes());
        Wyn.decode(Replies.status("USER_NOT_FOUND "), Report.REMOVE_URL);
        Wyn.decode(Replies.status("NO_SUCH_CODE"), Report.RESPONSE_TIME, new Replies.ResponseTimes());
        Wyn.decode(Replies.status("url_not_found\u00e9 "), Report.ADD_URL);
        assertEquals(Arrays.asList(
                "FINE report type 6 (AV_RESPTIME_REP): status reply URL_NOT_FOUND",
                "FINE report type 11 (WYNH_REM_URLS): status reply USER_NOT_FOUND",
                "WARNING report type 6 (AV_RESPTIME_REP): status reply with the unknown code"
                        + " \"NO_SUCH_CODE\"; not decoded",
                "WARNING report type 10 (WYNH_ADD_URLS): status reply with the unknown code"
                        + " \"url_not_found\\xe9 \"; not decoded"),
                capture.lines());

        capture.records.clear();
        logger.setLevel(Level.INFO);
        Wyn.decode(Replies.status("LOC_NOT_FOUND  "), Report.RESPONSE_TIME, new Replies.ResponseTimes());
        assertEquals(Collections.emptyList(), capture.lines(), "FINE is below INFO");
    }

    /** A reply that carries another report type's name cannot be of this one: refused, and why. */
    @Test
    void aReplyNamedForAnotherReportIsRefusedWithTheReason() {
        Replies.ResponseTimes report = new Replies.ResponseTimes();
        MapResult r = Wyn.decode(Replies.responseTime(2, 2, "RELABL_REPORT  "), Report.RESPONSE_TIME,
                report);
        assertEquals(MapResult.Status.FAILED, r.status());
        assertEquals(Collections.emptyList(), report.calls);
        MapResult rc = Wyn.decode(Replies.urlManage("WYNH_REM_URLS  ", 0), Report.ADD_URL);
        assertEquals(MapResult.Status.FAILED, rc.status());
        Wyn.decode(Replies.responseTime(1, 1, "OVERVIEW_REPORT"), Report.RESPONSE_TIME,
                new Replies.ResponseTimes());

        assertEquals(Arrays.asList(
                "WARNING report type 6 (AV_RESPTIME_REP): the library refused a reply of 1092 bytes: it is named"
                        + " \"RELABL_REPORT  \", the name of report type 4 (RELABL_REPORT)",
                "WARNING report type 10 (WYNH_ADD_URLS): the library refused a reply of 64 bytes: it is named"
                        + " \"WYNH_REM_URLS  \", the name of report type 11 (WYNH_REM_URLS)",
                "WARNING report type 6 (AV_RESPTIME_REP): the library refused a reply of 1000 bytes: it is named"
                        + " \"OVERVIEW_REPORT\", the name of report type 17 (OVERVIEW_REPORT)"),
                capture.lines());
        assertEquals("it is named \"RELABL_REPORT  \", the name of report type 4 (RELABL_REPORT)", r.notOfType());
        assertEquals(null, Wyn.decode(Replies.responseTime(1), Report.RESPONSE_TIME,
                new Replies.ResponseTimes()).notOfType());
    }

    /** A name that is no report type's says nothing of the type: a warning, and decoded. */
    @Test
    void aReplyNamedForNoReportIsAWarningAndStillDecoded() {
        Replies.ResponseTimes report = new Replies.ResponseTimes();
        MapResult r = Wyn.decode(Replies.responseTime(1, 1, "AV_RESPTIME_REPX"), Report.RESPONSE_TIME,
                report);
        assertEquals(MapResult.Status.DECODED, r.status());
        assertEquals(2, report.calls.size());
        Wyn.decode(Replies.responseTime(1, 1, "AV_RESP\u00e9"), Report.RESPONSE_TIME,
                new Replies.ResponseTimes());

        assertEquals(Arrays.asList(
                "WARNING report type 6 (AV_RESPTIME_REP): the reply (1000 bytes) is named"
                        + " \"AV_RESPTIME_REPX\"; decoding it as report type 6 all the same",
                "WARNING report type 6 (AV_RESPTIME_REP): the reply (1000 bytes) is named"
                        + " \"AV_RESP\\xe9\"; decoding it as report type 6 all the same"),
                capture.lines());
    }

    /**
     * Replies whose layout has no report name are checked by their length:
     * one record is that record's size, a list its header and whole entries.
     */
    @Test
    void layoutsWithoutANameAreCheckedByTheirLength() {
        final List<Integer> health = new ArrayList<>();
        OverviewReport overview = new OverviewReport() {
            @Override
            public void setData(int webServerProblemCount, int webServerCount, int locationCount,
                    int networkProblemCount, int appServerCount, int appServerProblemCount,
                    int healthIndex) {
                health.add(healthIndex);
            }
        };
        byte[] reply = new TestReply(80).text(4, "SOMETHING ELSE").i32(76, 97).bytes();
        assertEquals(MapResult.Status.DECODED, Wyn.decode(reply, Report.OVERVIEW, overview).status());
        assertEquals(Arrays.asList(97), health);
        assertEquals(Collections.emptyList(), capture.lines());

        byte[] longer = new TestReply(81).i32(76, 98).bytes();
        assertEquals(MapResult.Status.FAILED, Wyn.decode(longer, Report.OVERVIEW, overview).status());
        assertEquals(Arrays.asList(97), health);
        byte[] segments = new TestReply(396 + 528 + 100).i32(52, 1).bytes();
        assertEquals(MapResult.Status.FAILED, Wyn.decode(segments, Report.SEGMENTS_BY_LOCATION,
                new SegmentByLocationReport() {
                    @Override
                    public void setData(String timeStampStart, String timeStampEnd, String url,
                            int reportInterval, int continueIdx) {
                        health.add(-1);
                    }

                    @Override
                    public void addSegByLocEntry(String location, String ispName, int serverRespTime,
                            int networkRespTime, int avgRespTime) {
                        health.add(-2);
                    }
                }).status());
        assertEquals(Arrays.asList(97), health);
        assertEquals(Arrays.asList(
                "WARNING report type 17 (OVERVIEW_REPORT): the library refused a reply of 81 bytes:"
                        + " no reply of this type is 81 bytes long (its replies are 80 bytes)",
                "WARNING report type 15 (SEG_RT_LOC_REP): the library refused a reply of 1024 bytes:"
                        + " no reply of this type is 1024 bytes long (its replies are 396 bytes and 528 per entry)"),
                capture.lines());
    }

    @Test
    void type19IsFineNotAWarning() {
        MapResult r = Wyn.decode(Replies.urlManage("WYNH_REM_USER  ", 0), Report.REMOVE_USER);
        assertEquals(MapResult.Status.FAILED, r.status());
        assertEquals(Arrays.asList("FINE report type 19 (WYNH_REM_USER): the library decodes no reply"
                + " of this type; 64 bytes not read"), capture.lines());
        assertTrue(capture.records.get(0).getLevel().intValue() < Level.INFO.intValue());
    }

    /**
     * The client throws what went wrong and leaves the logging to its
     * caller: its refused and status replies are FINE records, without the
     * trace file's whereabouts; a report name of no report type, which is
     * decoded and not thrown, warns once a minute for each name.
     */
    @Test
    void throughTheClientFailuresAreThrownNotWarned() throws Exception {
        // Names no other test's client has warned about in this JVM.
        final String suffix = Long.toString(System.nanoTime() % 1_000_000, 36);
        final String unknown = "ZZ_" + suffix;
        final String another = "YY_" + suffix;
        final java.util.Map<Integer, byte[]> replies = new java.util.HashMap<>();
        replies.put(1, WynApiTest.reply("count beyond"));
        replies.put(2, Replies.status("NEW_STATUS     "));
        replies.put(3, Replies.responseTime(1, 1, "SVCABL_REPORT  "));
        replies.put(4, Replies.responseTime(1, 1, unknown));
        replies.put(5, Replies.responseTime(1, 1, unknown));
        replies.put(6, Replies.responseTime(1, 1, unknown));
        replies.put(7, Replies.responseTime(1, 1, another));
        // The request's scrollAmount says which reply the server sends.
        try (FakeMonitor server = new FakeMonitor((s, request, out) ->
                out.write(replies.get(request[20] & 0xFF)));
                wyn.WynClient client = wyn.WynClient.builder("127.0.0.1", server.port()).build()) {
            for (int i = 1; i <= 7; i++) {
                wyn.Request request = wyn.ResultType.RESPONSE_TIME.request().user("alice").scrollAmount(i);
                if (i <= 3) {
                    java.io.IOException e = org.junit.jupiter.api.Assertions.assertThrows(
                            java.io.IOException.class, () -> client.fetch(wyn.ResultType.RESPONSE_TIME, request));
                    assertTrue(e instanceof wyn.WynException, e.toString());
                } else {
                    assertEquals(1, client.fetch(wyn.ResultType.RESPONSE_TIME, request).entries().size());
                }
            }
        }
        List<String> warnings = new ArrayList<>();
        for (String line : capture.lines()) {
            if (!line.startsWith("FINE ")) warnings.add(line);
            assertTrue(!line.contains("trace file"), line);
        }
        assertEquals(Arrays.asList(
                "WARNING report type 6 (AV_RESPTIME_REP): the reply (1000 bytes) is named \"" + unknown
                        + "\"; decoding it as report type 6 all the same",
                "WARNING report type 6 (AV_RESPTIME_REP): the reply (1000 bytes) is named \"" + another
                        + "\"; decoding it as report type 6 all the same"),
                warnings);
        assertEquals(3, capture.lines().size() - warnings.size(), "a FINE record of each failure: " + capture.lines());
    }
}
