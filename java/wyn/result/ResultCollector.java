package wyn.result;

/**
 * A report object that collects what the library passes to it for one reply
 * and then makes the immutable result of it. Each result class has one
 * ({@code ResponseTimeResult.Collector}, ...); {@code wyn.ResultType} makes
 * them for {@code wyn.WynClient}, and a front end that decodes with
 * {@code wyn.Wyn.decode} may use them too:
 *
 * <pre>{@code
 * ResponseTimeResult.Collector collector = new ResponseTimeResult.Collector();
 * if (Wyn.decode(reply, Report.RESPONSE_TIME, collector).isDecoded()) {
 *     ResponseTimeResult result = collector.result();
 * }
 * }</pre>
 *
 * <p>A collector belongs to one thread and one reply at a time; it is not
 * thread-safe. A header call starts it afresh.
 *
 * @param <R> the report interface it implements
 * @param <T> the result it makes
 */
public interface ResultCollector<R, T> {
    /**
     * The report object to decode into: this collector itself.
     *
     * @return this collector, as its report interface
     */
    R report();

    /**
     * The result of what the collector has received so far.
     *
     * @return a new immutable result
     * @throws IllegalStateException when the header method has not been
     *     called (the reply was not decoded)
     */
    T result();
}
