import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.ValueSource;

/** The request records that buildWYNRequest returns, byte for byte, and its refusals. */
class RequestJvmTest {
    private static final String LOC = "Chicago";
    private static final String URL = "http://example.com/a";
    private static final String USER = "alice";

    static byte[] request(int type, String location, String url, String user) {
        return WYNservlet.buildWYNRequest(type, 11, 22, 33, location, url, user, false);
    }

    /** The record a request must be: zero-filled, with the given fields. */
    static TestReply record(int size, String name) {
        return new TestReply(size).raw(4, name.getBytes(StandardCharsets.US_ASCII));
    }

    static void assertBytes(byte[] expected, byte[] actual) {
        assertNotNull(actual, "request refused");
        assertEquals(TestReply.hex(expected), TestReply.hex(actual));
    }

    @Test
    void theShortPageRequestIsExactly32Bytes() {
        byte[] expected = TestReply.bytesOf(0x20, 0, 0, 0, 'P', 'O', 'P', '_', 'P', 'A', 'G', 'E', '_', 'R', 'E', 'P',
                'O', 'R', 'T', 0, 0x16, 0, 0, 0, 0x0B, 0, 0, 0, 0, 0, 0, 0);
        assertArrayEquals(expected, WYNservlet.buildWYNRequest(1, 11, 22, 99, LOC, URL, USER, false));
    }

    @ParameterizedTest(name = "type {0}: {1}")
    @CsvSource({
            "1,'POP_PAGE_REPORT',32", "2,'POP_AUDIOREPORT',32", "3,'POP_VIDEOREPORT',32",
            "4,'RELABL_REPORT  ',580", "5,'AVALBL_REPORT  ',580", "6,'AV_RESPTIME_REP',580",
            "7,'SVCABL_REPORT  ',580", "8,'WYNH_GETALLLOCS',368", "9,'WYNH_GETALLURLS',368",
            "10,'WYNH_ADD_URLS  ',368", "11,'WYNH_REM_URLS  ',368", "12,'ALERT_REPORT   ',580",
            "13,'AVA_LOC_REPORT ',580", "14,'AVA_LOC_REPORT ',580", "15,'SEG_RT_LOC_REP ',580",
            "16,'SEG_RT_REP     ',580", "17,'OVERVIEW_REPORT',580", "18,'USER_URLS_REPRT',580",
            "19,'WYNH_REM_USER  ',368", "20,'COLLECTOR_INFO ',580", "21,'BUS_ALERTS_REP ',580",
    })
    void everyTypeHasItsLayoutAndCarriesOnlyItsFields(int type, String name, int size) {
        TestReply r = record(size, name);
        if (size != 368) r.i32(20, 22).i32(24, 11);
        final boolean all = type >= 4 && type <= 7 || type >= 13 && type <= 16;
        if (size == 580) {
            if (all || type == 12 || type == 17 || type == 18 || type == 21) r.text(28, USER);
            if (all || type == 18) r.text(60, LOC);
            if (all || type == 12 || type == 21) r.text(316, URL);
            if (type != 12) r.i32(576, 33);
        }
        if (size == 368) {
            r.text(20, USER).i32(52, 1);
            if (type == 8 || type == 9) r.i32(64, 2);
            if (type == 10 || type == 11) r.text(68, URL);
        }
        assertBytes(r.bytes(), request(type, LOC, URL, USER));
    }

    @Test
    void theReportRequestPlacesItsTextsAndParameter() {
        byte[] expected = record(580, "RELABL_REPORT  ").i32(20, 22).i32(24, 11).text(28, "u")
                .text(60, "l").text(316, "http://x/").i32(576, -7).bytes();
        assertBytes(expected, WYNservlet.buildWYNRequest(4, 11, 22, -7, "l", "http://x/", "u", false));
    }

    @ParameterizedTest(name = "type {0} user {1}: userScope {2}")
    @CsvSource({"8,sysadmin,1", "9,sysadmin,1", "8,SYSADMIN,2", "8,sysadmin2,2", "9,sysadmi,2", "8,'',2",
            "19,sysadmin,0", "10,sysadmin,0"})
    void theAdministratorGetsUserScopeOne(int type, String user, int userScope) {
        byte[] r = request(type, LOC, URL, user);
        assertEquals(368, r.length);
        assertEquals(userScope, TestReply.i32At(r, 64));
        assertEquals(user, new String(r, 20, user.length(), StandardCharsets.US_ASCII));
    }

    @ParameterizedTest(name = "type {0} location {1}: carried {2}")
    @CsvSource({"5,NOLOCATION,false", "6,NOLOCATION,false", "4,NOLOCATION,true", "5,nolocation,true",
            "5,NOLOCATIONS,true", "6,'',true", "18,NOLOCATION,true"})
    void noLocationLeavesTheLocationEmptyForTypes5And6(int type, String location, boolean carried) {
        byte[] r = request(type, location, URL, USER);
        byte[] field = new byte[256];
        if (carried) System.arraycopy(location.getBytes(StandardCharsets.US_ASCII), 0, field, 0, location.length());
        assertArrayEquals(field, Arrays.copyOfRange(r, 60, 316));
    }

    @ParameterizedTest(name = "type {0} url {1}: carried {2}")
    @CsvSource({"12,NOURL,false", "21,NOURL,false", "4,NOURL,true", "12,nourl,true", "21,NOURLS,true"})
    void noUrlLeavesTheUrlEmptyForTypes12And21(int type, String url, boolean carried) {
        byte[] r = request(type, LOC, url, USER);
        byte[] field = new byte[260];
        if (carried) System.arraycopy(url.getBytes(StandardCharsets.US_ASCII), 0, field, 0, url.length());
        assertArrayEquals(field, Arrays.copyOfRange(r, 316, 576));
    }

    @Test
    void aNoUrlManagementRequestCarriesTheText() {
        assertEquals("NOURL", new String(request(10, LOC, "NOURL", USER), 68, 5, StandardCharsets.US_ASCII));
    }

    @Test
    void nullTextsAreRefused() {
        assertNull(request(4, LOC, null, USER));
        assertNull(request(4, LOC, URL, null));
        assertNull(request(4, null, URL, USER));
        assertNull(request(1, null, URL, USER), "refused even where the location is not carried");
        assertNull(request(8, null, null, null));
    }

    @ParameterizedTest(name = "type {0}")
    @ValueSource(ints = {0, 22, -1, Integer.MIN_VALUE, Integer.MAX_VALUE})
    void invalidTypesAreRefused(int type) {
        assertNull(request(type, LOC, URL, USER));
    }

    /** A carried text longer than its field is refused; one that fits exactly fills it. */
    @ParameterizedTest(name = "type {0}: user {1}, location {2}, url {3} bytes -> {4}")
    @CsvSource({
            "4,32,256,260,580", "4,33,1,1,null", "4,1,257,1,null", "4,1,1,261,null",
            "8,32,1,1,368", "8,33,1,1,null", "19,33,1,1,null",
            "10,1,1,256,368", "10,1,1,257,null", "11,1,1,257,null",
            "18,1,257,1,null", "12,1,1,261,null", "21,1,1,261,null", "17,33,1,1,null",
            // Texts a type does not carry are not looked at.
            "1,100,300,300,32", "20,100,300,300,580", "17,1,300,300,580", "18,1,1,300,580", "8,1,300,300,368",
            "12,1,300,1,580", "5,1,300,1,null", "5,1,1,1,580",
    })
    void aCarriedTextLongerThanItsFieldIsRefused(int type, int user, int location, int url, String result) {
        byte[] r = request(type, "L".repeat(location), "U".repeat(url), "S".repeat(user));
        assertEquals(result, r == null ? "null" : String.valueOf(r.length));
    }

    @Test
    void aUserOf32BytesFillsItsFieldUpToTheNextOne() {
        byte[] r = request(4, "L", URL, "S".repeat(32));
        assertEquals("S".repeat(32) + "L", new String(r, 28, 33, StandardCharsets.US_ASCII));
        byte[] m = request(8, "L", URL, "S".repeat(32));
        assertEquals(1, TestReply.i32At(m, 52), "reportEntryCt follows the full user field");
    }

    /** Texts travel as their modified UTF-8 bytes, and are measured in bytes. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
            "e acute|\u00e9|C3 A9",
            "euro sign|\u20ac|E2 82 AC",
            "NUL inside|a\u0000b|61 C0 80 62",
            "supplementary character|\ud83d\ude00|ED A0 BD ED B8 80",
    })
    void nonAsciiTextIsCarriedAsModifiedUtf8(String name, String text, String hex) {
        byte[] expected = IntakeJvmTest.bytes(hex);
        byte[] r = request(4, text, text, text);
        for (int at : new int[] {28, 60, 316}) {
            assertArrayEquals(expected, Arrays.copyOfRange(r, at, at + expected.length), "at " + at);
            assertEquals(0, r[at + expected.length], "ended at " + at);
        }
    }

    @Test
    void fieldWidthsCountModifiedUtf8Bytes() {
        assertNotNull(request(4, LOC, URL, "\u00e9".repeat(16)), "32 bytes");
        assertNull(request(4, LOC, URL, "\u00e9".repeat(16) + "x"), "33 bytes");
        assertNull(request(4, LOC, URL, "\u0000".repeat(17)), "34 bytes");
        assertNotNull(request(4, "\u00e9".repeat(128), URL, USER), "256 bytes");
        assertNull(request(4, "\u00e9".repeat(129), URL, USER), "258 bytes");
        assertNull(request(10, LOC, "\ud83d\ude00".repeat(43), USER), "258 bytes");
    }

    @Test
    void eachCallReturnsANewArray() {
        byte[] a = request(4, LOC, URL, USER);
        byte[] b = request(4, LOC, URL, USER);
        assertArrayEquals(a, b);
        a[0] = 9;
        assertEquals(580, TestReply.i32At(b, 0));
    }
}
