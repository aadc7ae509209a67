import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.time.Instant;
import java.time.LocalDateTime;
import java.time.ZoneOffset;
import java.time.format.DateTimeFormatter;
import java.time.temporal.ChronoUnit;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import java.util.stream.IntStream;
import java.util.stream.Stream;

import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

import wyn.MapResult;
import wyn.ResultType;
import wyn.Wyn;
import wyn.report.ReportType;
import wyn.result.AvailabilityByLocationResult;
import wyn.result.ListResult;
import wyn.result.PopPageResult;
import wyn.result.ResultCollector;
import wyntest.TestLayouts;
import wyntest.TestReply;

/**
 * The results as values: equality over every field a reply carries, a
 * toString that stays short on a long page, the server's time stamps as
 * instants (every time-stamp field of every layout, with texts that are
 * stamps and texts that are not) and the durations beside the ints that are
 * durations, in their units.
 */
class ResultValuesJvmTest {

    private static Stream<Integer> typesWithResults() {
        return IntStream.of(TestLayouts.DECODED_TYPES).boxed()
                .filter(t -> ResultType.of(ReportType.of(t)) != null);
    }

    private static Object collect(int type, byte[] reply) {
        final ResultType<?, ?> rt = ResultType.of(ReportType.of(type));
        return collect(rt, reply);
    }

    private static <R, T> T collect(ResultType<R, T> type, byte[] reply) {
        final ResultCollector<R, T> c = type.collector();
        final MapResult r = Wyn.decode(reply, type.report(), c.report());
        assertTrue(r.isDecoded(), r.toString());
        return c.result();
    }

    private static Object firstEntry(Object result) {
        return ((ListResult<?>) result).entries().get(0);
    }

    /** The report method's parameter names, in the order of the layout's arguments. */
    private static String[] parameters(int type, String method) {
        for (Method m : ReportType.of(type).reportInterface().getMethods()) {
            if (m.getName().equals(method)) {
                return Arrays.stream(m.getParameters()).map(p -> p.getName()).toArray(String[]::new);
            }
        }
        throw new AssertionError("type " + type + " has no " + method);
    }

    /** Where argument {@code arg} of the header (entry 0) or of entry {@code k} lies in the reply. */
    private static int at(TestLayouts.Layout l, int k, TestLayouts.Field f) {
        return (k == 0 ? 0 : l.firstEntry + (k - 1) * l.entrySize) + f.offset;
    }

    /** The field's text: its UTF-8 bytes, the rest of the field zero. */
    private static void putText(byte[] reply, int at, int width, String text) {
        final byte[] b = text.getBytes(StandardCharsets.UTF_8);
        if (b.length > width) throw new IllegalArgumentException(text + " is wider than " + width);
        Arrays.fill(reply, at, at + width, (byte) 0);
        System.arraycopy(b, 0, reply, at, b.length);
    }

    private static Object get(Object from, String getter) {
        try {
            return from.getClass().getMethod(getter).invoke(from);
        } catch (ReflectiveOperationException e) {
            throw new AssertionError(from.getClass().getName() + " has no " + getter + "()", e);
        }
    }

    // ------------------------------------------------------------------ equality

    /**
     * Every argument of the header and of an entry that the reply carries,
     * changed alone, makes an unequal result; the same reply decoded twice
     * makes equal results with equal hash codes.
     */
    @TestFactory
    Stream<DynamicTest> resultsAreEqualExactlyWhenEveryFieldIs() {
        return typesWithResults().map(t -> DynamicTest.dynamicTest("type " + t, () -> {
            final TestLayouts.Layout l = TestLayouts.layout(t);
            final int entries = l.hasEntries() ? 2 : 0;
            final byte[] base = TestLayouts.sample(t, entries).reply;
            final Object a = collect(t, base);
            final Object b = collect(t, base.clone());
            assertEquals(a, b);
            assertEquals(a.hashCode(), b.hashCode());
            assertFalse(a.equals(null));
            assertFalse(a.equals(a.toString()));
            if (entries > 0) {
                final List<?> e = ((ListResult<?>) a).entries();
                assertEquals(e.get(0), ((ListResult<?>) b).entries().get(0));
                assertEquals(e.get(0).hashCode(), ((ListResult<?>) b).entries().get(0).hashCode());
                assertNotEquals(e.get(0), e.get(1), "two entries of other values");
            }
            for (int k = 0; k <= Math.min(entries, 1); k++) {
                final TestLayouts.Field[] args = k == 0 ? l.headerArgs : l.entryArgs;
                for (int i = 0; i < args.length; i++) {
                    final TestLayouts.Field f = args[i];
                    final int at = at(l, k == 0 ? 0 : 2, f);
                    if (f.kind == 'K' || f.kind == 'N' || k == 0 && (at == 0 || at == l.countAt)) continue;
                    final byte[] changed = base.clone();
                    switch (f.kind) {
                        case 'I': changed[at] ^= 1; break;
                        case 'F': {
                            final int word = TestReply.i32At(changed, at);
                            final int flipped = (word & f.width) == f.width ? word & ~f.width : word | f.width;
                            for (int j = 0; j < 4; j++) changed[at + j] = (byte) (flipped >>> (8 * j));
                            break;
                        }
                        default: changed[at] = (byte) (changed[at] == 'x' ? 'y' : 'x');
                    }
                    final Object c = collect(t, changed);
                    final String what = (k == 0 ? "header" : "entry 2") + " argument " + i + " ("
                            + f.kind + f.offset + ")";
                    assertNotEquals(a, c, what);
                    assertNotEquals(c, a, what);
                }
            }
        }));
    }

    // ------------------------------------------------------------------ toString

    @ParameterizedTest(name = "{0} entries")
    @CsvSource({"0, 0", "3, 3", "10, 10", "11, 10", "20000, 10"})
    void toStringShowsTheFirstTenEntriesAndHowManyMore(int entries, int shown) {
        final TestLayouts.Builder reply = TestLayouts.reply(13, entries).name("AVA_LOC_REPORT");
        for (int k = 1; k <= entries; k++) reply.entry(k, 0, "location-" + k + "!");
        final AvailabilityByLocationResult r = collect(ResultType.AVAILABILITY_BY_LOCATION, reply.bytes());
        final String s = r.toString();
        for (int k = 1; k <= entries; k++) {
            assertEquals(k <= shown, s.contains("\"location-" + k + "!\""), "entry " + k + " in " + s);
        }
        assertEquals(entries > shown, s.contains("... " + (entries - shown) + " more]"), s);
        assertTrue(s.length() < 3000, "a toString of " + s.length() + " characters");
    }

    // ------------------------------------------------------------------ time stamps

    /** Texts that are time stamps, and the instant each stands for (UTC). */
    private static final String[][] STAMPS = {
        {"2026-12-18 08:02:36", "2026-12-18T08:02:36Z"},
        {"1970-01-01 00:00:00", "1970-01-01T00:00:00Z"},
        {"2024-02-29 23:59:59", "2024-02-29T23:59:59Z"},
        {"2000-02-29 12:00:00", "2000-02-29T12:00:00Z"},
        {"2038-01-19 03:14:08", "2038-01-19T03:14:08Z"},
        {"9999-12-31 23:59:59", "9999-12-31T23:59:59Z"},
    };

    /** Texts that are not: each must give null, never an exception. */
    private static final String[] NOT_STAMPS = {
        "", "N/A", "2026-12-18", "2026-12-18 08:02", "2026-12-18T08:02:36", "2026-12-18 08:02:36Z",
        " 2026-12-18 08:02:36", "2026-12-18 08:02:36 ", "2026-1-18 08:02:36", "2026/12/18 08:02:36",
        "2026-12-18 8:02:36 ", "2026-12-18 08:02:3x", "+026-12-18 08:02:36", "-026-12-18 08:02:36",
        "2026-00-10 00:00:00", "2026-13-01 00:00:00", "2026-04-31 12:00:00", "2026-12-00 12:00:00",
        "2026-12-32 12:00:00", "2026-02-29 00:00:00", "1900-02-29 00:00:00", "2026-12-18 24:00:00",
        "2026-12-18 23:60:00", "2026-12-18 23:59:60", "\uff12\uff10\uff12\uff16-12-18 08:02:36",
    };

    /** Every time-stamp field of every layout, in the header and in an entry, with each text. */
    @TestFactory
    Stream<DynamicTest> everyTimeStampFieldIsReadAsAnInstantOrNull() {
        final List<DynamicTest> tests = new ArrayList<>();
        typesWithResults().forEach(t -> {
            final TestLayouts.Layout l = TestLayouts.layout(t);
            for (int k = 0; k <= (l.hasEntries() ? 1 : 0); k++) {
                final String method = k == 0 ? l.header : l.entry;
                final TestLayouts.Field[] args = k == 0 ? l.headerArgs : l.entryArgs;
                final String[] names = parameters(t, method);
                for (int i = 0; i < args.length; i++) {
                    if (!names[i].toLowerCase(Locale.ROOT).contains("timestamp")) continue;
                    final TestLayouts.Field f = args[i];
                    final String name = names[i];
                    final int entry = k;
                    tests.add(DynamicTest.dynamicTest("type " + t + " " + method + " " + name, () -> {
                        final byte[] base = TestLayouts.sample(t, l.hasEntries() ? 1 : 0).reply;
                        final List<String[]> cases = new ArrayList<>(Arrays.asList(STAMPS));
                        for (String text : NOT_STAMPS) cases.add(new String[] {text, null});
                        for (String[] c : cases) {
                            final byte[] reply = base.clone();
                            putText(reply, at(l, entry, f), f.width, c[0]);
                            final Object result = collect(t, reply);
                            final Object from = entry == 0 ? result : firstEntry(result);
                            assertEquals(c[0], get(from, name), "the text as the server sent it");
                            assertEquals(c[1] == null ? null : Instant.parse(c[1]), get(from, name + "Instant"),
                                    "\"" + c[0] + "\"");
                        }
                    }));
                }
            }
        });
        return tests.stream();
    }

    /** The page report's decode time, the library's asctime text in UTC, read the same way. */
    @Test
    void thePageReportsDecodeTimeIsAnInstant() {
        final PopPageResult decoded = collect(ResultType.POP_PAGE, TestLayouts.sample(1, 1).reply);
        final Instant at = LocalDateTime.parse(decoded.decodedAt(),
                DateTimeFormatter.ofPattern("EEE MMM ppd HH:mm:ss yyyy\n", Locale.ROOT)).toInstant(ZoneOffset.UTC);
        assertEquals(at, decoded.decodedAtInstant());

        final String[][] cases = {
            {"Wed Jun 30 21:49:08 1993\n", "1993-06-30T21:49:08Z"},
            {"Thu Jan  1 00:00:00 1970\n", "1970-01-01T00:00:00Z"},
            {"Thu Feb 29 12:00:00 2024", "2024-02-29T12:00:00Z"},
            {"Wed Jun 30 21:49:08 1993\n\n", null},
            {"Thu Jun 30 21:49:08 1993\n", null},   // not that date's day
            {"Wed Jux 30 21:49:08 1993\n", null},
            {"Wed Jun 31 21:49:08 1993\n", null},
            {"Wed Jun 30 24:49:08 1993\n", null},
            {"Wed Jun  0 21:49:08 1993\n", null},
            {"Wed Jun 30 21:49:08 93\n", null},
            {"", null},
        };
        for (String[] c : cases) {
            final PopPageResult.Collector collector = new PopPageResult.Collector();
            collector.setMaxBuckets(c[0], 1, 2, 3, 4);
            assertEquals(c[1] == null ? null : Instant.parse(c[1]), collector.result().decodedAtInstant(),
                    "\"" + c[0].replace("\n", "\\n") + "\"");
        }
    }

    // ------------------------------------------------------------------ durations

    /** The ints that are durations: type, header or entry, getter, unit. */
    private static final Object[][] DURATIONS = {
        {1, "header", "bucket1Max", ChronoUnit.MILLIS}, {1, "header", "bucket2Max", ChronoUnit.MILLIS},
        {1, "header", "bucket3Max", ChronoUnit.MILLIS}, {1, "header", "bucket4Max", ChronoUnit.MILLIS},
        {1, "entry", "totalResponseTime", ChronoUnit.MILLIS},
        {3, "header", "reportInterval", ChronoUnit.SECONDS},
        {4, "header", "sampleInterval", ChronoUnit.SECONDS},
        {5, "header", "sampleInterval", ChronoUnit.SECONDS},
        {6, "header", "sampleInterval", ChronoUnit.SECONDS},
        {6, "entry", "minRespTime", ChronoUnit.MILLIS}, {6, "entry", "maxRespTime", ChronoUnit.MILLIS},
        {6, "entry", "avgRespTime", ChronoUnit.MILLIS},
        {7, "header", "sampleInterval", ChronoUnit.SECONDS},
        {7, "entry", "downTime", ChronoUnit.SECONDS},
        {9, "header", "reportPeriodInterval", ChronoUnit.SECONDS},
        {9, "entry", "sampleInterval", ChronoUnit.SECONDS},
        {12, "entry", "downTime", ChronoUnit.SECONDS}, {12, "entry", "sampleInterval", ChronoUnit.SECONDS},
        {13, "header", "reportInterval", ChronoUnit.SECONDS},
        {13, "entry", "avgRespTime", ChronoUnit.MILLIS}, {13, "entry", "minRespTime", ChronoUnit.MILLIS},
        {13, "entry", "maxRespTime", ChronoUnit.MILLIS},
        {15, "header", "reportInterval", ChronoUnit.SECONDS},
        {15, "entry", "serverRespTime", ChronoUnit.MILLIS}, {15, "entry", "networkRespTime", ChronoUnit.MILLIS},
        {15, "entry", "avgRespTime", ChronoUnit.MILLIS},
        {16, "header", "periodInterval", ChronoUnit.SECONDS},
        {16, "entry", "serverRespTime", ChronoUnit.MILLIS}, {16, "entry", "networkRespTime", ChronoUnit.MILLIS},
        {16, "entry", "avgRespTime", ChronoUnit.MILLIS},
        {18, "header", "reportInterval", ChronoUnit.SECONDS},
        {18, "entry", "avgRespTime", ChronoUnit.MILLIS}, {18, "entry", "minRespTime", ChronoUnit.MILLIS},
        {18, "entry", "maxRespTime", ChronoUnit.MILLIS},
        {20, "header", "sampleInterval", ChronoUnit.SECONDS},
        {20, "header", "reportPeriodInterval", ChronoUnit.SECONDS},
        {20, "header", "reportHistoryInterval", ChronoUnit.SECONDS},
        {21, "entry", "sampleInterval", ChronoUnit.SECONDS}, {21, "entry", "downTime", ChronoUnit.SECONDS},
    };

    @TestFactory
    Stream<DynamicTest> durationsAreTheIntsInTheirUnits() {
        return Arrays.stream(DURATIONS).map(d -> DynamicTest.dynamicTest(
                "type " + d[0] + " " + d[1] + " " + d[2], () -> {
                    final int type = (Integer) d[0];
                    final Object result = collect(type, TestLayouts.sample(type, 1).reply);
                    final Object from = d[1].equals("header") ? result : firstEntry(result);
                    final int value = (Integer) get(from, (String) d[2]);
                    assertTrue(value != 0, "the sample holds a value of its own");
                    assertEquals(Duration.of(value, (ChronoUnit) d[3]), get(from, d[2] + "Duration"));
                }));
    }

    /** No getter returns a duration but those of the table: a duration getter is checked for its unit. */
    @Test
    void noOtherGetterReturnsADuration() {
        final List<String> expected = new ArrayList<>();
        final List<String> found = new ArrayList<>();
        typesWithResults().forEach(t -> {
            final Object result = collect(t, TestLayouts.sample(t, TestLayouts.layout(t).hasEntries() ? 1 : 0).reply);
            for (Object[] d : DURATIONS) {
                if ((Integer) d[0] == t) expected.add(result.getClass().getSimpleName() + " " + d[1] + " " + d[2]);
            }
            for (String where : new String[] {"header", "entry"}) {
                if (where.equals("entry") && !(result instanceof ListResult)) continue;
                final Object from = where.equals("header") ? result : firstEntry(result);
                for (Method m : from.getClass().getMethods()) {
                    if (m.getReturnType() == Duration.class) {
                        found.add(result.getClass().getSimpleName() + " " + where + " "
                                + m.getName().replace("Duration", ""));
                    }
                }
            }
        });
        assertEquals(expected.stream().distinct().sorted().collect(java.util.stream.Collectors.toList()),
                found.stream().distinct().sorted().collect(java.util.stream.Collectors.toList()));
    }
}
