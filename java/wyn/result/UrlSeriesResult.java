package wyn.result;

import java.time.Duration;
import java.time.Instant;
import java.util.Objects;

/**
 * A page of a report on one URL seen from one location over a span, sampled
 * at an interval: the reliability, availability, response-time and
 * serviceability reports (types 4 to 7), which share these header fields.
 *
 * @param <E> the type of the entries
 */
public abstract class UrlSeriesResult<E> extends ListResult<E> {
    private final int sampleInterval;
    private final String url;
    private final String location;
    private final String timeStampStart;
    private final Instant timeStampStartInstant;
    private final String timeStampEnd;
    private final Instant timeStampEndInstant;

    UrlSeriesResult(SeriesCollecting<E> c) {
        super(c.collected(), c.continueIdx);
        sampleInterval = c.sampleInterval;
        url = c.url;
        location = c.location;
        timeStampStart = c.timeStampStart;
        timeStampStartInstant = Stamps.instant(timeStampStart);
        timeStampEnd = c.timeStampEnd;
        timeStampEndInstant = Stamps.instant(timeStampEnd);
    }

    /** What the collectors of types 4 to 7 share: the header fields of one URL's series. */
    abstract static class SeriesCollecting<E> extends Collecting<E> {
        private int sampleInterval;
        private int continueIdx;
        private String url;
        private String location;
        private String timeStampStart;
        private String timeStampEnd;

        /** The header call: a new reply begins with these fields. */
        final void header(int sampleInterval, int continueIdx, String url, String location,
                String timeStampStart, String timeStampEnd) {
            start();
            this.sampleInterval = sampleInterval;
            this.continueIdx = continueIdx;
            this.url = url;
            this.location = location;
            this.timeStampStart = timeStampStart;
            this.timeStampEnd = timeStampEnd;
        }
    }

    /**
     * How often the URL is sampled.
     *
     * @return the sampling interval, in seconds
     */
    public final int sampleInterval() {
        return sampleInterval;
    }

    /**
     * {@link #sampleInterval()} as a duration.
     *
     * @return the duration (negative when the server sent a negative count)
     */
    public final Duration sampleIntervalDuration() {
        return Duration.ofSeconds(sampleInterval);
    }

    /**
     * The monitored URL.
     *
     * @return the URL as the server sent it
     */
    public final String url() {
        return url;
    }

    /**
     * The location the URL was sampled from.
     *
     * @return the location's name; for the availability and response-time
     *     reports asked for "NOLOCATION", the server's name for all of them
     *     (the sample server's: "All locations")
     */
    public final String location() {
        return location;
    }

    /**
     * Start of the reported span.
     *
     * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     */
    public final String timeStampStart() {
        return timeStampStart;
    }

    /**
     * {@link #timeStampStart()} as an instant, read once when the result was made.
     *
     * @return the instant; null when the text is not a time stamp
     *     "yyyy-MM-dd HH:mm:ss" of a real date and time (UTC)
     */
    public final Instant timeStampStartInstant() {
        return timeStampStartInstant;
    }

    /**
     * End of the reported span.
     *
     * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     */
    public final String timeStampEnd() {
        return timeStampEnd;
    }

    /**
     * {@link #timeStampEnd()} as an instant, read once when the result was made.
     *
     * @return the instant; null when the text is not a time stamp
     *     "yyyy-MM-dd HH:mm:ss" of a real date and time (UTC)
     */
    public final Instant timeStampEndInstant() {
        return timeStampEndInstant;
    }

    /** Whether {@code r} holds the same header fields and entries: for the subclasses' equals. */
    final boolean sameSeries(UrlSeriesResult<?> r) {
        return sameList(r) && sampleInterval == r.sampleInterval && Objects.equals(url, r.url)
                && Objects.equals(location, r.location)
                && Objects.equals(timeStampStart, r.timeStampStart)
                && Objects.equals(timeStampEnd, r.timeStampEnd);
    }

    /** A hash code of the header fields and the entries: for the subclasses' hashCode. */
    final int seriesHash() {
        int h = listHash();
        h = 31 * h + sampleInterval;
        h = 31 * h + Objects.hashCode(url);
        h = 31 * h + Objects.hashCode(location);
        h = 31 * h + Objects.hashCode(timeStampStart);
        h = 31 * h + Objects.hashCode(timeStampEnd);
        return h;
    }
}
