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
 * <p>The classes of {@code wynjni.jar} belong on one class path with the
 * library on that JVM's {@code java.library.path}; in a servlet container,
 * the container's shared class path, since a JVM loads a native library into
 * one class loader only.
 */
package wyn;
