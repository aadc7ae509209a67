import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import java.lang.reflect.Parameter;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.IntStream;
import java.util.stream.Stream;

import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;

import wyn.MapResult;
import wyn.ResultType;
import wyn.Wyn;
import wyn.report.ReportType;
import wyn.result.ListResult;
import wyn.result.ResponseTimeResult;
import wyn.result.ResultCollector;
import wyntest.TestLayouts;
import wyntest.TestReply;
import wyntest.TestReport;

/**
 * The immutable results against the layouts: every report type's collector,
 * fed a sample reply in which every field holds a value of its own, gives a
 * result whose getters, read under the report method's parameter names,
 * make exactly the calls the layout expects. A getter wired to the wrong
 * argument shows as a wrong call.
 */
class ResultJvmTest {

    /** The types that have a result: every decoded type whose reply calls a report object. */
    private static Stream<Integer> typesWithResults() {
        return IntStream.of(TestLayouts.DECODED_TYPES).boxed()
                .filter(t -> ResultType.of(ReportType.of(t)) != null);
    }

    private static <R, T> T collect(ResultType<R, T> type, byte[] reply) {
        ResultCollector<R, T> c = type.collector();
        MapResult r = Wyn.decode(reply, type.report(), c.report());
        assertTrue(r.isDecoded(), r.toString());
        return c.result();
    }

    /** The calls a result stands for, as the layout's expectations write them. */
    private static List<String> callsOf(ReportType type, Object result) throws Exception {
        final TestLayouts.Layout layout = TestLayouts.layout(type.number());
        final List<String> calls = new ArrayList<>();
        calls.add(TestReport.call(layout.header, arguments(method(type, layout.header), result, true)));
        if (result instanceof ListResult) {
            for (Object entry : ((ListResult<?>) result).entries()) {
                calls.add(TestReport.call(layout.entry, arguments(method(type, layout.entry), entry, false)));
            }
        }
        return calls;
    }

    private static Method method(ReportType type, String name) {
        for (Method m : type.reportInterface().getMethods()) {
            if (m.getName().equals(name)) return m;
        }
        throw new AssertionError(type.reportInterface() + " has no " + name);
    }

    /** The report method's arguments, each read from the getter of its parameter's name. */
    private static Object[] arguments(Method m, Object from, boolean header) throws Exception {
        final Parameter[] parameters = m.getParameters();
        final Object[] args = new Object[parameters.length];
        for (int i = 0; i < parameters.length; i++) {
            final String name = parameters[i].getName();
            assertTrue(parameters[i].isNamePresent(), "wynjni.jar keeps parameter names");
            Object v;
            if (from instanceof String) {
                v = from;  // a location list's entry is the location itself
            } else if (!header && name.matches("value\\d+")) {
                v = from.getClass().getMethod("value", int.class).invoke(from, Integer.parseInt(name.substring(5)));
            } else {
                v = from.getClass().getMethod(name).invoke(from);
            }
            if (v instanceof Boolean) v = (Boolean) v ? 1 : 0;
            if (name.equals("decodedAt")) {
                assertEquals(25, ((String) v).length(), "asctime text: " + v);
                v = "<time>";
            }
            args[i] = v;
        }
        return args;
    }

    @TestFactory
    Stream<DynamicTest> everyResultHoldsEachFieldUnderItsName() {
        return typesWithResults().flatMap(t -> (TestLayouts.layout(t).hasEntries() ? Stream.of(0, 1, 3)
                : Stream.of(0)).map(n -> DynamicTest.dynamicTest(
                "type " + t + (TestLayouts.layout(t).hasEntries() ? ", " + n + " entries" : ""), () -> {
                    final ReportType type = ReportType.of(t);
                    final TestLayouts.Sample s = TestLayouts.sample(t, n);
                    final Object result = collect(ResultType.of(type), s.reply);
                    assertEquals(s.calls, callsOf(type, result));
                    assertNotNull(result.toString());
                })));
    }

    @TestFactory
    Stream<DynamicTest> textsThatAreNotModifiedUtf8ReachTheResultAsTheLibraryMakesThem() {
        return typesWithResults().map(t -> DynamicTest.dynamicTest("type " + t, () -> {
            final ReportType type = ReportType.of(t);
            final TestLayouts.Sample s = TestLayouts.sample(t, 2, 2, TestLayouts.Texts.BAD_UTF8);
            assertEquals(s.calls, callsOf(type, collect(ResultType.of(type), s.reply)));
        }));
    }

    @Test
    void resultsCannotBeChangedAndOutliveTheirCollector() {
        final ResultCollector<?, ResponseTimeResult> c = ResultType.RESPONSE_TIME.collector();
        assertTrue(Wyn.decode(TestLayouts.sample(6, 2).reply, wyn.Report.RESPONSE_TIME,
                (wyn.report.ResponseTimeReport) c.report()).isDecoded());
        final ResponseTimeResult first = c.result();
        assertThrows(UnsupportedOperationException.class, () -> first.entries().clear());
        assertThrows(UnsupportedOperationException.class, () -> first.entries().add(null));

        // An entry after the result, then the next reply afresh: the first result stays as it was.
        ((wyn.report.ResponseTimeReport) c.report()).addRsptimeEntry("later", 1, 2, 3, 4, 5);
        assertEquals(2, first.entries().size());
        assertEquals(3, c.result().entries().size());
        final ResponseTimeResult third = c.result();
        Wyn.decode(TestLayouts.sample(6, 1).reply, wyn.Report.RESPONSE_TIME,
                (wyn.report.ResponseTimeReport) c.report());
        assertEquals(2, first.entries().size());
        assertEquals(3, third.entries().size());
        assertEquals(1, c.result().entries().size());
    }

    @Test
    void aCollectorThatReceivedNothingHasNoResult() {
        for (int t : typesWithResults().mapToInt(Integer::intValue).toArray()) {
            final ResultCollector<?, ?> c = ResultType.of(ReportType.of(t)).collector();
            assertThrows(IllegalStateException.class, c::result, "type " + t);
        }
        final ResultCollector<?, ResponseTimeResult> c = ResultType.RESPONSE_TIME.collector();
        // A status reply calls no method.
        final MapResult r = Wyn.decode(TestReply.status("URL_NOT_FOUND  "), wyn.Report.RESPONSE_TIME,
                (wyn.report.ResponseTimeReport) c.report());
        assertFalse(r.isDecoded());
        assertThrows(IllegalStateException.class, c::result);
    }

    @Test
    void theTypesWithoutAResultHaveNoResultType() {
        for (ReportType t : ReportType.values()) {
            assertEquals(t.reportInterface() == null, ResultType.of(t) == null, t.toString());
            if (ResultType.of(t) != null) assertEquals(t, ResultType.of(t).type());
        }
    }
}
