package wyn.result;

import wyn.report.ReliabilityReport;

/**
 * A page of the reliability report, report type 4 ("RELABL_REPORT"): the
 * sample of each interval of one URL, seen from one location.
 */
public final class ReliabilityResult extends UrlSeriesResult<ReliabilityResult.Entry> {
    private final int totalCount;

    private ReliabilityResult(Collector c) {
        super(c);
        totalCount = c.totalCount;
    }

    /**
     * The entries of the whole report, all pages together.
     *
     * @return a count
     */
    public int totalCount() {
        return totalCount;
    }

    /** For logs: the header's fields and every entry. */
    @Override
    public String toString() {
        return new Show("ReliabilityResult").add("sampleInterval", sampleInterval())
                .add("continueIdx", continueIdx()).add("totalCount", totalCount).add("url", url())
                .add("location", location()).add("timeStampStart", timeStampStart())
                .add("timeStampEnd", timeStampEnd()).add("entries", entries()).toString();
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
    public static final class Collector extends SeriesCollecting<Entry>
            implements ReliabilityReport, ResultCollector<ReliabilityReport, ReliabilityResult> {
        private int totalCount;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(int sampleInterval, int continueIdx, int totalCount, String url,
                String location, String timeStampStart, String timeStampEnd) {
            header(sampleInterval, continueIdx, url, location, timeStampStart, timeStampEnd);
            this.totalCount = totalCount;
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
