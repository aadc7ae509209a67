/**
 * Immutable results of the reports, one class per report interface of
 * {@link wyn.report}: the header's fields under their names, and an
 * unmodifiable list of immutable entries. {@code wyn.WynClient} returns them;
 * each class's {@code Collector} makes one from the calls of one reply, for a
 * front end that decodes with {@code wyn.Wyn.decode} itself.
 *
 * <p>A report that lists entries comes in pages: {@link wyn.result.ListResult}
 * has the page's entries and the continuation index of the next page. The
 * reports of one record (types 17 and 20) have no entries.
 *
 * <p>Units are in each getter's description: response times in
 * milliseconds, intervals, periods and down times in seconds,
 * availabilities in percent; beside each int that is a duration, a getter
 * named {@code ...Duration()} gives it as a {@link java.time.Duration}.
 * Time stamps are the server's texts as it wrote them ({@code "yyyy-MM-dd
 * HH:mm:ss"} in UTC); beside each, a getter named {@code ...Instant()} gives
 * the instant, read when the result was made, or null when the text is not
 * such a stamp (never an exception).
 *
 * <p>Results and their entries are values: {@code equals} and
 * {@code hashCode} cover every field, a result's entries in order included;
 * {@code toString} is for logs and shows at most ten entries. They are not
 * {@link java.io.Serializable}. Instances of the results and their entries
 * may be shared between threads; a collector belongs to one thread.
 *
 * <p>Nulls: a getter returns null only where its description says so; the
 * API's rule on nulls is in the {@code wyn} package's description.
 */
package wyn.result;
