package wyn.result;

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
    private final String timeStampEnd;

    UrlSeriesResult(SeriesCollecting<E> c) {
        super(c.collected(), c.continueIdx);
        sampleInterval = c.sampleInterval;
        url = c.url;
        location = c.location;
        timeStampStart = c.timeStampStart;
        timeStampEnd = c.timeStampEnd;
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
     * End of the reported span.
     *
     * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     */
    public final String timeStampEnd() {
        return timeStampEnd;
    }
}
