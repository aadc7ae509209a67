package wyn.result;

import wyn.report.ReliabilityReport;

/**
 * A page of the reliability report, report type 4 ("RELABL_REPORT"): the
 * sample of each interval of one URL, seen from one location.
 */
public final class ReliabilityResult extends ListResult<ReliabilityResult.Entry> {
    private final int sampleInterval;
    private final int totalCount;
    private final String url;
    private final String location;
    private final String timeStampStart;
    private final String timeStampEnd;

    private ReliabilityResult(Collector c) {
        super(c.collected(), c.continueIdx);
        sampleInterval = c.sampleInterval;
        totalCount = c.totalCount;
        url = c.url;
        location = c.location;
        timeStampStart = c.timeStampStart;
        timeStampEnd = c.timeStampEnd;
    }

    /**
     * How often the URL is sampled.
     *
     * @return the sampling interval, in seconds
     */
    public int sampleInterval() {
        return sampleInterval;
    }

    /**
     * The entries of the whole report, all pages together.
     *
     * @return a count
     */
    public int totalCount() {
        return totalCount;
    }

    /**
     * The monitored URL.
     *
     * @return the URL as the server sent it
     */
    public String url() {
        return url;
    }

    /**
     * The location the URL was sampled from.
     *
     * @return the location's name
     */
    public String location() {
        return location;
    }

    /**
     * Start of the reported span.
     *
     * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     */
    public String timeStampStart() {
        return timeStampStart;
    }

    /**
     * End of the reported span.
     *
     * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     */
    public String timeStampEnd() {
        return timeStampEnd;
    }

    /** For logs: the header's fields and every entry. */
    @Override
    public String toString() {
        return new Show("ReliabilityResult").add("sampleInterval", sampleInterval)
                .add("continueIdx", continueIdx()).add("totalCount", totalCount).add("url", url)
                .add("location", location).add("timeStampStart", timeStampStart)
                .add("timeStampEnd", timeStampEnd).add("entries", entries()).toString();
    }

    /** The sample of one interval. Immutable. */
    public static final class Entry {
        private final String intervalTimeStamp;
        private final String sampleTimeStamp;
        private final int statusCode;

        Entry(String intervalTimeStamp, String sampleTimeStamp, int statusCode) {
            this.intervalTimeStamp = intervalTimeStamp;
            this.sampleTimeStamp = sampleTimeStamp;
            this.statusCode = statusCode;
        }

        /**
         * The interval's start.
         *
         * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
         */
        public String intervalTimeStamp() {
            return intervalTimeStamp;
        }

        /**
         * When the sample of the interval was taken.
         *
         * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
         */
        public String sampleTimeStamp() {
            return sampleTimeStamp;
        }

        /**
         * What the sample got.
         *
         * @return the HTTP status code, as the server sent it (200: the page came)
         */
        public int statusCode() {
            return statusCode;
        }

        /** For logs: every field. */
        @Override
        public String toString() {
            return new Show("Entry").add("intervalTimeStamp", intervalTimeStamp)
                    .add("sampleTimeStamp", sampleTimeStamp).add("statusCode", statusCode).toString();
        }
    }

    /** Collects one reply of type 4 into a {@link ReliabilityResult}; see {@link ResultCollector}. */
    public static final class Collector extends Collecting<Entry>
            implements ReliabilityReport, ResultCollector<ReliabilityReport, ReliabilityResult> {
        private int sampleInterval;
        private int continueIdx;
        private int totalCount;
        private String url;
        private String location;
        private String timeStampStart;
        private String timeStampEnd;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(int sampleInterval, int continueIdx, int totalCount, String url,
                String location, String timeStampStart, String timeStampEnd) {
            start();
            this.sampleInterval = sampleInterval;
            this.continueIdx = continueIdx;
            this.totalCount = totalCount;
            this.url = url;
            this.location = location;
            this.timeStampStart = timeStampStart;
            this.timeStampEnd = timeStampEnd;
        }

        @Override
        public void addReliabilityEntry(String intervalTimeStamp, String sampleTimeStamp,
                int statusCode) {
            add(new Entry(intervalTimeStamp, sampleTimeStamp, statusCode));
        }

        @Override
        public ReliabilityReport report() {
            return this;
        }

        @Override
        public ReliabilityResult result() {
            return new ReliabilityResult(this);
        }
    }
}
