package wyn.result;

import java.time.Instant;
import java.util.Objects;

import wyn.report.AvailabilityReport;

/**
 * A page of the availability report, report type 5 ("AVALBL_REPORT"): sample
 * counts of one URL, interval by interval.
 */
public final class AvailabilityResult extends UrlSeriesResult<AvailabilityResult.Entry> {

    private AvailabilityResult(Collector c) {
        super(c);
    }

    /**
     * Whether {@code o} is a result of this class with equal fields,
     * and equal entries in the same order.
     *
     * @param o the object to compare with
     * @return true when they are equal
     */
    @Override
    public boolean equals(Object o) {
        if (o == this) return true;
        if (!(o instanceof AvailabilityResult)) return false;
        AvailabilityResult r = (AvailabilityResult) o;
        return sameSeries(r);
    }

    /** A hash code of the same fields. */
    @Override
    public int hashCode() {
        return seriesHash();
    }

    /** For logs: the header's fields, the first ten entries and how many more. */
    @Override
    public String toString() {
        return new Show("AvailabilityResult").add("sampleInterval", sampleInterval())
                .add("continueIdx", continueIdx()).add("url", url()).add("location", location())
                .add("timeStampStart", timeStampStart()).add("timeStampEnd", timeStampEnd())
                .entries(entries()).toString();
    }

    /** The sample counts of one interval. Immutable. */
    public static final class Entry {
        private final String intervalTimeStamp;
        private final Instant intervalTimeStampInstant;
        private final int totalSampleCount;
        private final int goodSampleCount;

        Entry(String intervalTimeStamp, int totalSampleCount, int goodSampleCount) {
            this.intervalTimeStamp = intervalTimeStamp;
            this.intervalTimeStampInstant = Stamps.instant(intervalTimeStamp);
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
         * {@link #intervalTimeStamp()} as an instant, read once when the result was made.
         *
         * @return the instant; null when the text is not a time stamp
         *     "yyyy-MM-dd HH:mm:ss" of a real date and time (UTC)
         */
        public Instant intervalTimeStampInstant() {
            return intervalTimeStampInstant;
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

        /**
         * Whether {@code o} is an entry of this class with equal fields.
         *
         * @param o the object to compare with
         * @return true when they are equal
         */
        @Override
        public boolean equals(Object o) {
            if (o == this) return true;
            if (!(o instanceof Entry)) return false;
            Entry r = (Entry) o;
            return Objects.equals(intervalTimeStamp, r.intervalTimeStamp)
                    && totalSampleCount == r.totalSampleCount
                    && goodSampleCount == r.goodSampleCount;
        }

        /** A hash code of the same fields. */
        @Override
        public int hashCode() {
            int h = Objects.hashCode(intervalTimeStamp);
            h = 31 * h + totalSampleCount;
            h = 31 * h + goodSampleCount;
            return h;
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
