package example.frontend;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.io.EOFException;
import java.io.IOException;
import java.io.InputStream;
import java.lang.management.ManagementFactory;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.stream.Stream;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;

import wyn.MapResult;
import wyn.MapResult.Status;
import wyn.ReplyLengthException;
import wyn.Report;
import wyn.Wyn;
import wyn.report.ReportType;
import wyntest.TestData;
import wyntest.TestReply;

/**
 * The API as a front end in its own package uses it, against the real
 * library: requests from named fields, replies read off a stream with the
 * framing rules, typed decoding and what its results tell.
 */
class WynApiTest {

    // ------------------------------------------------------------ requests

    private static int int32At(byte[] b, int at) {
        return (b[at] & 0xFF) | (b[at + 1] & 0xFF) << 8 | (b[at + 2] & 0xFF) << 16 | (b[at + 3] & 0xFF) << 24;
    }

    private static String textAt(byte[] b, int at, int width) {
        int n = 0;
        while (n < width && b[at + n] != 0) n++;
        return new String(b, at, n, StandardCharsets.UTF_8);
    }

    /**
     * The named fields reach the same bytes as the positional native method
     * with the same values: no two fields swapped on the way. Each type's
     * layout keeps what it carries; the texts differ, so any swap shows.
     */
    @ParameterizedTest(name = "type {0}")
    @CsvSource({"1", "4", "5", "6", "8", "9", "10", "12", "17", "18", "19", "20", "21"})
    void namedFieldsMakeTheSameRequestAsTheNativeMethod(int type) {
        byte[] named = Wyn.request(ReportType.of(type)).continueIdx(11).scrollAmount(22)
                .reportParam(33).location("Frankfurt, DE").url("http://www.example.com/")
                .user("alice").build();
        byte[] positional = Wyn.buildWYNRequest(type, 11, 22, 33, "Frankfurt, DE",
                "http://www.example.com/", "alice", false);
        assertArrayEquals(positional, named);
    }

    @Test
    void fieldsLandAtTheirOffsets() {
        byte[] report = Wyn.request(Report.RELIABILITY).continueIdx(11).scrollAmount(22)
                .reportParam(33).user("alice").location("S\u00e3o Paulo, BR")
                .url("http://www.example.com/").build();
        assertEquals(580, report.length);
        assertEquals(22, int32At(report, 20));
        assertEquals(11, int32At(report, 24));
        assertEquals("alice", textAt(report, 28, 32));
        assertEquals("S\u00e3o Paulo, BR", textAt(report, 60, 256));
        assertEquals("http://www.example.com/", textAt(report, 316, 260));
        assertEquals(33, int32At(report, 576));

        byte[] management = Wyn.request(Report.ADD_URL).user("bob").url("https://x.example.net/")
                .build();
        assertEquals(368, management.length);
        assertEquals("bob", textAt(management, 20, 32));
        assertEquals(1, int32At(management, 52));
        assertEquals("https://x.example.net/", textAt(management, 68, 256));

        byte[] shortForm = Wyn.request(Report.POP_PAGE).scrollAmount(7).continueIdx(3).build();
        assertEquals(32, shortForm.length);
        assertEquals(7, int32At(shortForm, 20));
        assertEquals(3, int32At(shortForm, 24));
    }

    @Test
    void aBuilderIsBuiltAgainForTheNextPage() {
        wyn.Request request = Wyn.request(Report.RESPONSE_TIME).user("alice").url("http://a.example/");
        byte[] first = request.build();
        byte[] second = request.continueIdx(11).build();
        assertEquals(0, int32At(first, 24));
        assertEquals(11, int32At(second, 24));
        first[24] = 11;
        assertArrayEquals(first, second, "nothing else changed");
    }

    private static String repeat(String s, int n) {
        return String.join("", Collections.nCopies(n, s));
    }

    /** Lengths count modified UTF-8 bytes: "\u00e9" is two, "\u20ac" three. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        "user of 33 bytes       | 4  | user     | 33  | user is 33 bytes in modified UTF-8, longer than its 32-byte field",
        "user of 17 x e-acute   | 4  | user-e   | 17  | user is 34 bytes in modified UTF-8, longer than its 32-byte field",
        "location of 257 bytes  | 4  | location | 257 | location is 257 bytes in modified UTF-8, longer than its 256-byte field",
        "url of 261 bytes       | 6  | url      | 261 | url is 261 bytes in modified UTF-8, longer than its 260-byte field",
        "url of 257 for type 10 | 10 | url      | 257 | url is 257 bytes in modified UTF-8, longer than its 256-byte field",
        "url of 86 x euro       | 11 | url-euro | 86  | url is 258 bytes in modified UTF-8, longer than its 256-byte field",
    })
    void aTextTooLongForItsFieldIsRefusedByNameWhereItIsSet(String what, int type, String field, int n,
            String message) {
        wyn.Request request = Wyn.request(ReportType.of(type)).user("alice").location("London, UK")
                .url("http://a.example/");
        final byte[] before = request.build();
        final String text;
        final java.util.function.Consumer<String> setter;
        switch (field) {
            case "user": text = repeat("u", n); setter = request::user; break;
            case "user-e": text = repeat("\u00e9", n); setter = request::user; break;
            case "location": text = repeat("l", n); setter = request::location; break;
            case "url": text = repeat("h", n); setter = request::url; break;
            case "url-euro": text = repeat("\u20ac", n); setter = request::url; break;
            default: throw new IllegalArgumentException(field);
        }
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> setter.accept(text));
        assertTrue(e.getMessage().contains("report type " + type + " ("), e.getMessage());
        assertTrue(e.getMessage().endsWith(message), e.getMessage());
        assertArrayEquals(before, request.build(), "the builder kept what it had");
        // One byte less fits.
        setter.accept(text.substring(0, text.length() - 1));
    }

    /** Every report type, and the texts it carries: a text it does not carry may be as long as it likes. */
    @Test
    void eachTypeChecksTheTextsItCarriesAndOnlyThose() {
        final String tooLong = repeat("x", 261);
        for (ReportType type : ReportType.values()) {
            wyn.Request request = Wyn.request(type);
            for (String field : new String[] {"user", "location", "url"}) {
                boolean refused;
                try {
                    switch (field) {
                        case "user": request.user(tooLong); break;
                        case "location": request.location(tooLong); break;
                        default: request.url(tooLong);
                    }
                    refused = false;
                } catch (IllegalArgumentException e) {
                    refused = true;
                }
                // What the library itself refuses, field by field, is what the setter refuses.
                boolean libraryRefuses = Wyn.buildWYNRequest(type.number(), 0, 0, 0,
                        field.equals("location") ? tooLong : "", field.equals("url") ? tooLong : "",
                        field.equals("user") ? tooLong : "", false) == null;
                assertEquals(libraryRefuses, refused, type + " " + field);
            }
        }
    }

    @Test
    void textsAtTheirLimitsOrNotCarriedAreAccepted() {
        assertEquals(580, Wyn.request(Report.RELIABILITY).user(repeat("\u00e9", 16))
                .location(repeat("l", 256)).url(repeat("h", 260)).build().length);
        assertEquals(368, Wyn.request(Report.ADD_URL).url(repeat("h", 256)).build().length);
        // Type 20 carries no text; type 1 carries nothing past its 32 bytes.
        assertEquals(580, Wyn.request(Report.COLLECTOR_INFO).user(repeat("u", 1000)).build().length);
        assertEquals(32, Wyn.request(Report.POP_PAGE).url(repeat("h", 1000)).build().length);
    }

    /** A result type starts requests of its own report type only; a type without a result has none. */
    @Test
    void aResultTypesRequestsAreOfItsReportType() {
        for (ReportType type : ReportType.values()) {
            java.util.Optional<wyn.ResultType<?, ?>> result = wyn.ResultType.find(type);
            assertEquals(type.reportInterface() != null, result.isPresent(), type.toString());
            result.ifPresent(r -> assertEquals(type, r.request().type()));
        }
    }

    @Test
    void nullsAreRefusedWhereTheyAreGiven() {
        wyn.Request request = Wyn.request(Report.RELIABILITY);
        assertThrows(NullPointerException.class, () -> request.user(null));
        assertThrows(NullPointerException.class, () -> request.location(null));
        assertThrows(NullPointerException.class, () -> request.url(null));
        assertThrows(NullPointerException.class, () -> Wyn.request((ReportType) null));
        assertNull(Wyn.buildWYNRequest(4, 0, 0, 0, null, "", "", false), "the native method's null");
    }

    // ------------------------------------------------------------- framing

    /** A stream that hands out at most one byte per read, as a slow socket may. */
    private static InputStream trickling(byte[] bytes) {
        return new ByteArrayInputStream(bytes) {
            @Override
            public synchronized int read(byte[] b, int off, int len) {
                return super.read(b, off, Math.min(len, 1));
            }
        };
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        "negative, 00 00 00 80 | 00 00 00 80 | -2147483648 | is below 4",
        "ff ff ff ff           | ff ff ff ff | -1          | is below 4",
        "zero                  | 00 00 00 00 | 0           | is below 4",
        "too small, 3          | 03 00 00 00 | 3           | is below 4",
        "above the maximum     | 01 01 00 00 | 257         | is above the maximum of 256 bytes",
        "far above the maximum | ff ff ff 7f | 2147483647  | is above the maximum of 256 bytes",
    })
    void impossibleLengthWordsAreRefusedByValue(String what, String hex, int word, String why) {
        String[] parts = hex.trim().split(" ");
        byte[] stream = new byte[64];
        for (int i = 0; i < 4; i++) stream[i] = (byte) Integer.parseInt(parts[i], 16);
        ReplyLengthException e = assertThrows(ReplyLengthException.class,
                () -> Wyn.readReply(new ByteArrayInputStream(stream), 256));
        assertEquals(word, e.lengthWord());
        assertEquals(256, e.maxLength());
        assertEquals("reply length word " + word + " (bytes " + hex.trim() + ") " + why
                + (why.contains("below") ? ": the length counts its own four bytes" : ""),
                e.getMessage());
        assertTrue(e instanceof IOException);
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        "empty stream             | 0   | the stream ended before a reply began",
        "length word cut after 2  | 2   | the stream ended within a reply's length word, after 2 of its 4 bytes",
        "reply cut after 50 of 80 | 50  | reply cut short: the stream ended after 50 of the 80 bytes its length word announces",
        "reply cut after 79 of 80 | 79  | reply cut short: the stream ended after 79 of the 80 bytes its length word announces",
    })
    void aStreamThatEndsEarlyIsAnEofException(String what, int available, String message) {
        byte[] reply = new TestReply(80).i32(40, 7).bytes();
        for (InputStream in : new InputStream[] {
            new ByteArrayInputStream(Arrays.copyOf(reply, available)),
            trickling(Arrays.copyOf(reply, available))}) {
            EOFException e = assertThrows(EOFException.class, () -> Wyn.readReply(in));
            assertEquals(message, e.getMessage());
        }
    }

    @Test
    void repliesAreReadExactlyAndLeaveTheStreamAtTheNext() throws IOException {
        byte[] first = Replies.responseTime(3);
        byte[] status = Replies.status("URL_NOT_FOUND  ");
        byte[] smallest = TestReply.bytesOf(4, 0, 0, 0);
        byte[] atMax = new TestReply(2000).bytes();
        for (InputStream in : new InputStream[] {
            new ByteArrayInputStream(TestReply.concat(first, status, smallest, atMax)),
            trickling(TestReply.concat(first, status, smallest, atMax))}) {
            assertArrayEquals(first, Wyn.readReply(in, 2000));
            assertArrayEquals(status, Wyn.readReply(in, 2000));
            assertArrayEquals(smallest, Wyn.readReply(in, 2000));
            assertArrayEquals(atMax, Wyn.readReply(in, 2000));
            assertThrows(EOFException.class, () -> Wyn.readReply(in, 2000));
        }
    }

    @Test
    void aReplyLargerThanTheFirstReadIsWhole() throws IOException {
        byte[] big = Replies.responseTime(3000);  // 276,908 bytes
        byte[] read = Wyn.readReply(new ByteArrayInputStream(big));
        assertArrayEquals(big, read);
        assertEquals(MapResult.Status.DECODED,
                Wyn.decode(read, Report.RESPONSE_TIME, new Replies.ResponseTimes()).status());
    }

    /** A word that claims 2 GiB and delivers 10 bytes costs no 2 GiB array. */
    @Test
    void aClaimedLengthCostsNoAllocationOfThatSize() {
        com.sun.management.ThreadMXBean threads =
                (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();
        byte[] stream = TestReply.concat(TestReply.bytesOf(0xff, 0xff, 0xff, 0x7f), new byte[10]);
        long before = threads.getThreadAllocatedBytes(Thread.currentThread().getId());
        EOFException e = assertThrows(EOFException.class,
                () -> Wyn.readReply(new ByteArrayInputStream(stream), Integer.MAX_VALUE));
        long allocated = threads.getThreadAllocatedBytes(Thread.currentThread().getId()) - before;
        assertTrue(e.getMessage().contains("after 14 of the 2147483647 bytes"), e.getMessage());
        assertTrue(allocated < 1 << 20, allocated + " bytes allocated");
    }

    @Test
    void maximumBelowTheLengthWordIsAnError() {
        assertThrows(IllegalArgumentException.class,
                () -> Wyn.readReply(new ByteArrayInputStream(new byte[8]), 3));
        assertThrows(NullPointerException.class, () -> Wyn.readReply(null));
    }

    // ------------------------------------------------------------ decoding

    @Test
    void decodedReplyCallsTheReportAndSaysSo() {
        Replies.ResponseTimes report = new Replies.ResponseTimes();
        MapResult r = Wyn.decode(Replies.responseTime(2), Report.RESPONSE_TIME, report);
        assertEquals(Status.DECODED, r.status());
        assertTrue(r.isDecoded());
        assertFalse(r.isStatusReply());
        assertNull(r.statusCode());
        assertEquals(ReportType.RESPONSE_TIME, r.reportType());
        assertEquals(Arrays.asList("setData(300,http://www.example.com/,London, UK)",
                "addRsptimeEntry(2024-05-01 00:00,40)", "addRsptimeEntry(2024-05-01 01:00,41)"),
                report.calls);
        assertThrows(IllegalStateException.class, r::serverReturnCode);
    }

    /**
     * What each reply comes to, and that the result's code is what the
     * native method returns for the same reply.
     */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        // what                         | type | reply              | status          | code | status reply | server code
        "status URL_NOT_FOUND           | 6    | URL_NOT_FOUND      | URL_NOT_FOUND   | 2    | true  | -",
        "status FAIL_BAD_CONTIX         | 6    | FAIL_BAD_CONTIX    | FAIL_BAD_CONTIX | 3    | true  | -",
        "status LOC_NOT_FOUND           | 2    | LOC_NOT_FOUND      | LOC_NOT_FOUND   | 4    | true  | -",
        "status USER_NOT_FOUND          | 19   | USER_NOT_FOUND     | USER_NOT_FOUND  | 5    | true  | -",
        "status with an unknown code    | 6    | NO_SUCH_CODE       | FAILED          | 1    | true  | -",
        "status code in lower case      | 10   | url_not_found      | FAILED          | 1    | true  | -",
        "status reply for type 10       | 10   | URL_NOT_FOUND      | URL_NOT_FOUND   | 2    | true  | -",
        "type 10, return code 0         | 10   | rc 0               | DECODED         | 0    | false | 0",
        "type 11, return code 2         | 11   | rc 2               | DECODED         | 2    | false | 2",
        "type 11, return code 1         | 11   | rc 1               | DECODED         | 1    | false | 1",
        "type 10, return code 7         | 10   | rc 7               | DECODED         | 7    | false | 7",
        "type 11, cut to 63 bytes       | 11   | rc 0 cut 63        | FAILED          | 1    | false | -",
        "count beyond the reply         | 6    | count beyond       | FAILED          | 1    | false | -",
        "length word beyond the array   | 6    | long word          | FAILED          | 1    | false | -",
        "empty reply                    | 6    | zero word          | FAILED          | 1    | false | -",
        "array shorter than a word      | 6    | two bytes          | FAILED          | 1    | false | -",
        "type 2, any reply              | 2    | count beyond       | DECODED         | 0    | false | -",
        "type 19, any reply             | 19   | rc 0               | FAILED          | 1    | false | -",
    })
    void resultsTellWhatBecameOfTheReply(String what, int type, String reply, Status status,
            int code, boolean statusReply, String serverCode) {
        byte[] bytes = reply(reply);
        Report<?> kind = Report.of(type);
        Replies.ResponseTimes report = new Replies.ResponseTimes();
        MapResult r = kind.hasReportObject() ? Wyn.decode(bytes, Report.RESPONSE_TIME, report)
                : Wyn.decode(bytes, voidType(type));
        assertEquals(status, r.status(), r.toString());
        assertEquals(code, r.code());
        assertEquals(statusReply, r.isStatusReply());
        assertEquals(code, Wyn.mapData(bytes, report, type), "the native method's result");
        if (serverCode.equals("-")) {
            assertThrows(IllegalStateException.class, r::serverReturnCode);
        } else {
            assertEquals(Integer.parseInt(serverCode), r.serverReturnCode());
        }
        if (statusReply) assertEquals(new String(bytes, 4, 15, StandardCharsets.ISO_8859_1)
                .replaceAll("\0.*", ""), r.statusCode());
        if (status != Status.DECODED) assertEquals(Collections.emptyList(), report.calls);
    }

    /** The status replies of tests/data/status.txt, which mapData's tests and the Windows test program read too. */
    static Stream<Arguments> sharedStatusReplies() {
        return TestData.statuses().stream().map(Arguments::of);
    }

    /**
     * Each status reply of the shared data through {@code Wyn.decode}, which
     * never decodes one whatever the type: the result's code is mapData's,
     * and the status code is the reply's 15 bytes up to the first zero byte,
     * never its sixteenth.
     */
    @ParameterizedTest(name = "[{index}] for type {1}")
    @MethodSource("sharedStatusReplies")
    void aStatusReplyOfTheSharedDataGivesMapDatasCodeAndItsStatusCode(String code, int type, int result) {
        byte[] reply = TestReply.status(code);
        Replies.ResponseTimes report = new Replies.ResponseTimes();
        MapResult r = Wyn.decode(reply, Report.RESPONSE_TIME, report);
        assertEquals(result, r.code(), r.toString());
        assertTrue(r.isStatusReply(), r.toString());
        String field = code.substring(0, Math.min(15, code.length()));
        int zero = field.indexOf('\0');
        assertEquals(zero < 0 ? field : field.substring(0, zero), r.statusCode());
        assertEquals(Collections.emptyList(), report.calls, "a status reply is never decoded");
    }

    private static Report<Void> voidType(int type) {
        switch (type) {
            case 2: return Report.POP_AUDIO;
            case 10: return Report.ADD_URL;
            case 11: return Report.REMOVE_URL;
            case 19: return Report.REMOVE_USER;
            default: throw new IllegalArgumentException("type " + type + " has a report object");
        }
    }

    static byte[] reply(String what) {
        switch (what) {
            case "URL_NOT_FOUND": return Replies.status("URL_NOT_FOUND  ");
            case "FAIL_BAD_CONTIX": return Replies.status("FAIL_BAD_CONTIX");
            case "LOC_NOT_FOUND": return Replies.status("LOC_NOT_FOUND  ");
            case "USER_NOT_FOUND": return Replies.status("USER_NOT_FOUND ");
            case "NO_SUCH_CODE": return Replies.status("NO_SUCH_CODE");
            case "url_not_found": return Replies.status("url_not_found  ");
            case "rc 0": return Replies.urlManage("WYNH_ADD_URLS  ", 0);
            case "rc 1": return Replies.urlManage("WYNH_REM_URLS  ", 1);
            case "rc 2": return Replies.urlManage("WYNH_REM_URLS  ", 2);
            case "rc 7": return Replies.urlManage("WYNH_ADD_URLS  ", 7);
            case "rc 0 cut 63": return new TestReply(63).text(4, "WYNH_REM_URLS  ").bytes();
            case "count beyond": return Replies.responseTime(2, 3, "AV_RESPTIME_REP");
            case "long word": return new TestReply(1000).i32(0, 1001).text(4, "AV_RESPTIME_REP").bytes();
            case "zero word": return new TestReply(1000).i32(0, 0).bytes();
            case "two bytes": return TestReply.bytesOf(1, 2);
            default: throw new IllegalArgumentException(what);
        }
    }

    @Test
    void resultsWithoutDetailAreShared() {
        MapResult a = Wyn.decode(Replies.responseTime(1), Report.RESPONSE_TIME, new Replies.ResponseTimes());
        MapResult b = Wyn.decode(Replies.responseTime(5), Report.RESPONSE_TIME, new Replies.ResponseTimes());
        assertSame(a, b);
        MapResult status = Wyn.decode(Replies.status("URL_NOT_FOUND  "), Report.RESPONSE_TIME,
                new Replies.ResponseTimes());
        assertEquals("AV_RESPTIME_REP (6): URL_NOT_FOUND, status reply \"URL_NOT_FOUND  \"",
                status.toString());
        assertEquals("WYNH_ADD_URLS (10): DECODED, server return code 7",
                Wyn.decode(Replies.urlManage("WYNH_ADD_URLS  ", 7), Report.ADD_URL).toString());
    }

    @Test
    void aReportObjectIsRequiredWhereTheTypeCallsOne() {
        byte[] reply = Replies.responseTime(1);
        assertThrows(NullPointerException.class, () -> Wyn.decode(reply, Report.RESPONSE_TIME, null));
        assertThrows(NullPointerException.class,
                () -> Wyn.decode(null, Report.RESPONSE_TIME, new Replies.ResponseTimes()));
        // Only raw types get past the compiler with an object of another type.
        @SuppressWarnings({"rawtypes", "unchecked"})
        Report raw = Report.RELIABILITY;
        Replies.ResponseTimes wrong = new Replies.ResponseTimes();
        @SuppressWarnings("unchecked")
        ClassCastException e = assertThrows(ClassCastException.class,
                () -> Wyn.decode(reply, raw, wrong));
        assertEquals(Collections.emptyList(), wrong.calls, "nothing called");
        // A type that calls nothing takes no report object.
        assertEquals(Status.DECODED, Wyn.decode(reply, Report.POP_AUDIO, null).status());
    }

    @Test
    void whatAReportMethodThrowsReachesTheCallerAsItIs() {
        Replies.ResponseTimes report = new Replies.ResponseTimes();
        report.toThrow = new IllegalStateException("report full");
        IllegalStateException e = assertThrows(IllegalStateException.class,
                () -> Wyn.decode(Replies.responseTime(3), Report.RESPONSE_TIME, report));
        assertSame(report.toThrow, e);
        assertEquals(2, report.calls.size(), "no call after the one that threw");

        // A checked exception thrown without being declared is not wrapped either.
        Replies.ResponseTimes sneaky = new Replies.ResponseTimes() {
            @Override
            public void addRsptimeEntry(String periodTimeStampStart, int minRespTime,
                    int maxRespTime, int avgRespTime, int totalSampleCount, int goodSampleCount) {
                WynApiTest.<RuntimeException>sneakyThrow(new IOException("disk full"));
            }
        };
        Throwable t = assertThrows(Throwable.class,
                () -> Wyn.decode(Replies.responseTime(1), Report.RESPONSE_TIME, sneaky));
        assertEquals(IOException.class, t.getClass());
        assertEquals("disk full", t.getMessage());
    }

    @SuppressWarnings("unchecked")
    private static <T extends Throwable> void sneakyThrow(Throwable t) throws T {
        throw (T) t;
    }

    @Test
    void getBufLengthIsTheNativeMethods() {
        assertEquals(28, Wyn.getBufLength(TestReply.bytesOf(0x1c, 0, 0, 0)));
        assertEquals(-1, Wyn.getBufLength(TestReply.bytesOf(0xff, 0xff, 0xff, 0xff)));
        assertEquals(-1, Wyn.getBufLength(TestReply.bytesOf(0x1c, 0)));
        assertEquals(-1, Wyn.getBufLength(null));
        assertEquals(Integer.MIN_VALUE, Wyn.getBufLength(TestReply.bytesOf(0, 0, 0, 0x80)));
    }

    @Test
    void reportConstantsPairEveryTypeWithItsInterface() {
        List<Report<?>> all = Arrays.asList(Report.POP_PAGE, Report.POP_AUDIO, Report.POP_VIDEO,
                Report.RELIABILITY, Report.AVAILABILITY, Report.RESPONSE_TIME, Report.SERVICEABILITY,
                Report.ALL_LOCATIONS, Report.ALL_URLS, Report.ADD_URL, Report.REMOVE_URL,
                Report.AVAILABILITY_ALERTS, Report.AVAILABILITY_BY_LOCATION,
                Report.AVAILABILITY_BY_LOCATION_2, Report.SEGMENTS_BY_LOCATION, Report.SEGMENTS,
                Report.OVERVIEW, Report.BY_URL, Report.REMOVE_USER, Report.COLLECTOR_INFO,
                Report.CONSENSUS_ALERTS);
        for (int n = 1; n <= 21; n++) {
            Report<?> r = all.get(n - 1);
            assertEquals(n, r.number());
            assertSame(r, Report.of(n));
            assertSame(r, Report.of(ReportType.of(n)));
            assertEquals(r.type().name(), r.toString());
            Class<?> iface = r.type().reportInterface();
            assertEquals(iface == null ? Void.class : iface, r.reportInterface());
            assertEquals(iface != null, r.hasReportObject());
        }
        assertThrows(IllegalArgumentException.class, () -> Report.of(22));
    }

    @Test
    void versionIsTheJarsAndTheProjects() {
        String expected = System.getProperty("wyn.version");
        assertTrue(expected != null && !expected.isEmpty(), "run.sh passes -Dwyn.version");
        assertEquals(expected, Wyn.version());
    }
}
