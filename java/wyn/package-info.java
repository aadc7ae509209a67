/**
 * The library's API for front ends in a named package, in two layers.
 *
 * <p>{@link wyn.WynClient} asks the monitoring server: one connection and one
 * deadline per request, immutable results ({@link wyn.result}, chosen by a
 * {@link wyn.ResultType}), pages of long reports, and one exception type for
 * each thing that goes wrong (a status reply, a refused reply, a deadline, a
 * busy client).
 *
 * <p>Beneath it, {@link wyn.Wyn} composes requests, reads replies off a
 * stream and decodes them into report objects whose interfaces
 * ({@link wyn.report}) the compiler checks against the report type
 * ({@link wyn.Report}); a {@link wyn.MapResult} says what became of each
 * reply. A front end that keeps its own connection uses it alone.
 *
 * <p>What both layers do is counted and published as MXBeans
 * ({@link wyn.WynDecoderMXBean}, {@link wyn.WynClientMXBean}) in the
 * platform MBean server, for jconsole, VisualVM or a JMX exporter.
 *
 * <p>{@link wyn.WynOperations} is what {@link wyn.WynClient} offers, as an
 * interface, so that a front end's unit tests can put a test double in its
 * place. An interface of the API that callers implement
 * ({@link wyn.WynOperations}, the report interfaces of {@link wyn.report})
 * grows only by default methods: a class that implements it compiles and
 * runs unchanged with a later version of the jar.
 *
 * <p>Nulls, in this package and in {@link wyn.report} and
 * {@link wyn.result}: no parameter takes null unless its description says
 * so, and a null given to one that does not throws
 * {@link java.lang.NullPointerException}, naming the parameter, where the
 * call is made. No method returns null unless its description says so. A
 * lookup that can find nothing returns an {@link java.util.Optional}
 * ({@link wyn.ResultType#find(wyn.report.ReportType)}); one given a value
 * outside its range throws {@link java.lang.IllegalArgumentException}
 * ({@link wyn.report.ReportType#of(int)}, {@link wyn.Report#of(int)}).
 * {@code ResultType.of}, which answers null, is deprecated for
 * {@code find}.
 *
 * <p>The classes of {@code wynjni.jar} belong on one class path with the
 * library on that JVM's {@code java.library.path}; in a servlet container,
 * the container's shared class path, since a JVM loads a native library into
 * one class loader only.
 */
package wyn;
