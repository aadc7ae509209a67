/**
 * Typed report interfaces: one per reply layout of the monitoring server.
 *
 * <p>The library finds a report object's methods by name and JNI signature
 * at run time. A report class that implements the interface of its report
 * type has those methods checked by the compiler instead: a wrong argument
 * type or order is a compile error, not a {@code NoSuchMethodError} thrown
 * in production. {@code wyn.Wyn.decode(reply, Report.RESPONSE_TIME, report)}
 * goes one step further and accepts only a report object of the type's
 * interface.
 *
 * <p>The library calls the header method ({@code setData}, or
 * {@code setMaxBuckets} for the page report) once per reply, then the
 * add-entry method once per entry, in entry order, on the thread that
 * decodes the reply. Integers are passed as the server sent them; texts are
 * the server's texts, cut at their field's width. A method that throws stops
 * the decoding: no further method is called, and the decoding call throws
 * that exception to its caller.
 *
 * <p>Units: the library passes every number on as the server sent it and
 * computes nothing from it. What each argument counts is in its
 * description: response times (minimum, maximum, average, server and network
 * time) in milliseconds; intervals, periods and down times in seconds;
 * availabilities in percent (0 to 100); everything named a count is a
 * number of samples, requests, alerts or the like. Time stamps are texts as
 * the server writes them, never parsed by the library: the sample server
 * writes {@code "yyyy-MM-dd HH:mm:ss"} in UTC ("2024-05-01 09:00:00"); the
 * page report's {@code decodedAt} is the library's own, in the C library's
 * asctime form.
 *
 * <p>Front ends implement these interfaces, so they grow only by default
 * methods: a report class written against one version compiles and runs
 * unchanged with a later one.
 *
 * <p>Nulls: the library never passes null to a report method (a text is at
 * worst empty), and {@link wyn.report.ReportType#of(int)} throws for a
 * number outside 1 to 21 rather than answer null; the API's rule on nulls
 * is in the {@code wyn} package's description.
 *
 * <p>Report types 2, 10, 11 and 19 call no method, so they have no interface.
 * {@link wyn.report.ReportType} maps each report type to its interface.
 */
package wyn.report;
