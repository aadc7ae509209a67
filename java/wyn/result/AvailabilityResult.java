package wyn.result;

import wyn.report.AvailabilityReport;

/**
 * A page of the availability report, report type 5 ("AVALBL_REPORT"): sample
 * counts of one URL, interval by interval.
 */
public final class AvailabilityResult extends UrlSeriesResult<AvailabilityResult.Entry> {

    private AvailabilityResult(Collector c) {
        super(c);
    }

    /** For logs: the header's fields and every entry. */
    @Override
    public String toString() {
        return new Show("AvailabilityResult").add("sampleInterval", sampleInterval())
                .add("continueIdx", continueIdx()).add("url", url()).add("location", location())
                .add("timeStampStart", timeStampStart()).add("timeStampEnd", timeStampEnd())
                .add("entries", entries()).toString();
    }

    /** The sample counts of one interval. Immutable. */
    public static final class Entry {
        private final String intervalTimeStamp;
        private final int totalSampleCount;
        private final int goodSampleCount;

        Entry(String intervalTimeStamp, int totalSampleCount, int goodSampleCount) {
            this.intervalTimeStamp = intervalTimeStamp;
            this.totalSampleCount = totalSampleCount;
            this.goodSampleCount = goodSampleCount;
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
         * The samples taken in the interval.
         *
         * @return a count
         */
        public int totalSampleCount() {
            return totalSampleCount;
        }

        /**
         * The samples of the interval that found the URL available.
         *
         * @return a count
         */
        public int goodSampleCount() {
            return goodSampleCount;
        }

        /** For logs: every field. */
        @Override
        public String toString() {
            return new Show("Entry").add("intervalTimeStamp", intervalTimeStamp)
                    .add("totalSampleCount", totalSampleCount)
                    .add("goodSampleCount", goodSampleCount).toString();
        }
    }

    /** Collects one reply of type 5 into an {@link AvailabilityResult}; see {@link ResultCollector}. */
    public static final class Collector extends SeriesCollecting<Entry>
            implements AvailabilityReport, ResultCollector<AvailabilityReport, AvailabilityResult> {

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(int sampleInterval, int continueIdx, String url, String location,
                String timeStampStart, String timeStampEnd) {
            header(sampleInterval, continueIdx, url, location, timeStampStart, timeStampEnd);
        }

        @Override
        public void addAvailabilityEntry(String intervalTimeStamp, int totalSampleCount,
                int goodSampleCount) {
            add(new Entry(intervalTimeStamp, totalSampleCount, goodSampleCount));
        }

        @Override
        public AvailabilityReport report() {
            return this;
        }

        @Override
        public AvailabilityResult result() {
            return new AvailabilityResult(this);
        }
    }
}
