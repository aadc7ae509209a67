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
                + " exists when it is loaded; wyn-inspect --type " + type + " shows why for a saved reply";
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

    @Test
    void aReplyNamedForAnotherReportIsAWarningAndStillDecoded() {
        Replies.ResponseTimes report = new Replies.ResponseTimes();
        MapResult r = Wyn.decode(Replies.responseTime(2, 2, "RELABL_REPORT  "), Report.RESPONSE_TIME,
                report);
        assertEquals(MapResult.Status.DECODED, r.status());
        assertEquals(3, report.calls.size());

        MapResult rc = Wyn.decode(Replies.urlManage("WYNH_REM_URLS  ", 0), Report.ADD_URL);
        assertEquals(0, rc.serverReturnCode());
        Wyn.decode(Replies.responseTime(1, 1, "AV_RESPTIME_REPX"), Report.RESPONSE_TIME,
                new Replies.ResponseTimes());
        Wyn.decode(Replies.responseTime(1, 1, "AV_RESP\u00e9"), Report.RESPONSE_TIME,
                new Replies.ResponseTimes());

        assertEquals(Arrays.asList(
                "WARNING report type 6 (AV_RESPTIME_REP): the reply (1092 bytes) is named"
                        + " \"RELABL_REPORT  \"; decoding it as report type 6 all the same",
                "WARNING report type 10 (WYNH_ADD_URLS): the reply (64 bytes) is named"
                        + " \"WYNH_REM_URLS  \"; decoding it as report type 10 all the same",
                "WARNING report type 6 (AV_RESPTIME_REP): the reply (1000 bytes) is named"
                        + " \"AV_RESPTIME_REPX\"; decoding it as report type 6 all the same",
                "WARNING report type 6 (AV_RESPTIME_REP): the reply (1000 bytes) is named"
                        + " \"AV_RESP\\xe9\"; decoding it as report type 6 all the same"),
                capture.lines());
    }

    /** Replies whose layout has no report name are not checked for one. */
    @Test
    void layoutsWithoutANameAreNotChecked() {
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
    }

    @Test
    void type19IsFineNotAWarning() {
        MapResult r = Wyn.decode(Replies.urlManage("WYNH_REM_USER  ", 0), Report.REMOVE_USER);
        assertEquals(MapResult.Status.FAILED, r.status());
        assertEquals(Arrays.asList("FINE report type 19 (WYNH_REM_USER): the library decodes no reply"
                + " of this type; 64 bytes not read"), capture.lines());
        assertTrue(capture.records.get(0).getLevel().intValue() < Level.INFO.intValue());
    }
}
