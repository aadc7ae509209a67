import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.Set;
import java.util.TreeSet;
import java.util.stream.Collectors;
import java.util.stream.IntStream;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.ValueSource;

import wyntest.TestData;
import wyntest.TestReply;

/** The request records that buildWYNRequest returns, byte for byte, and its refusals. */
class RequestJvmTest {
    private static final String LOC = "Chicago";
    private static final String URL = "http://example.com/a";
    private static final String USER = "alice";

    static byte[] request(int type, String location, String url, String user) {
        return WYNservlet.buildWYNRequest(type, 11, 22, 33, location, url, user, false);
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

    /**
     * The requests of tests/data/requests.txt, which the Windows test program
     * checks as well: every report type with the same arguments, each
     * carrying only its fields; texts as modified UTF-8, measured in bytes;
     * null texts refused.
     */
    @TestFactory
    Stream<DynamicTest> theSharedRequestsAreComposedByteForByte() {
        return TestData.requests().stream().map(r -> DynamicTest.dynamicTest(r.toString(), () -> {
            byte[] got = WYNservlet.buildWYNRequest(r.type, r.continueIdx, r.scrollAmount, r.reportParam,
                    r.location, r.url, r.user, false);
            if (r.record == null) assertNull(got, "refused");
            else assertBytes(r.record, got);
        }));
    }

    @Test
    void theSharedRequestsComposeEveryType() {
        Set<Integer> types = new TreeSet<>();
        for (TestData.Request r : TestData.requests()) {
            if (r.record != null) types.add(r.type);
        }
        assertEquals(IntStream.rangeClosed(1, 21).boxed().collect(Collectors.toSet()), types);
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

    @Test
    void eachCallReturnsANewArray() {
        byte[] a = request(4, LOC, URL, USER);
        byte[] b = request(4, LOC, URL, USER);
        assertArrayEquals(a, b);
        a[0] = 9;
        assertEquals(580, TestReply.i32At(b, 0));
    }
}
