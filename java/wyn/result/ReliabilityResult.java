package wyn.result;

import java.time.Instant;
import java.util.Objects;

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
        if (!(o instanceof ReliabilityResult)) return false;
        ReliabilityResult r = (ReliabilityResult) o;
        return sameSeries(r) && totalCount == r.totalCount;
    }

    /** A hash code of the same fields. */
    @Override
    public int hashCode() {
        int h = seriesHash();
        h = 31 * h + totalCount;
        return h;
    }

    /** For logs: the header's fields, the first ten entries and how many more. */
    @Override
    public String toString() {
        return new Show("ReliabilityResult").add("sampleInterval", sampleInterval())
                .add("continueIdx", continueIdx()).add("totalCount", totalCount).add("url", url())
                .add("location", location()).add("timeStampStart", timeStampStart())
                .add("timeStampEnd", timeStampEnd()).entries(entries()).toString();
    }

    /** The sample of one interval. Immutable. */
    public static final class Entry {
        private final String intervalTimeStamp;
        private final Instant intervalTimeStampInstant;
        private final String sampleTimeStamp;
        private final Instant sampleTimeStampInstant;
        private final int statusCode;

        Entry(String intervalTimeStamp, String sampleTimeStamp, int statusCode) {
            this.intervalTimeStamp = intervalTimeStamp;
            this.intervalTimeStampInstant = Stamps.instant(intervalTimeStamp);
            this.sampleTimeStamp = sampleTimeStamp;
            this.sampleTimeStampInstant = Stamps.instant(sampleTimeStamp);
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
         * {@link #intervalTimeStamp()} as an instant, read once when the result was made.
         *
         * @return the instant; null when the text is not a time stamp
         *     "yyyy-MM-dd HH:mm:ss" of a real date and time (UTC)
         */
        public Instant intervalTimeStampInstant() {
            return intervalTimeStampInstant;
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
         * {@link #sampleTimeStamp()} as an instant, read once when the result was made.
         *
         * @return the instant; null when the text is not a time stamp
         *     "yyyy-MM-dd HH:mm:ss" of a real date and time (UTC)
         */
        public Instant sampleTimeStampInstant() {
            return sampleTimeStampInstant;
        }

        /**
         * What the sample got.
         *
         * @return the HTTP status code, as the server sent it (200: the page came)
         */
        public int statusCode() {
            return statusCode;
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
                    && Objects.equals(sampleTimeStamp, r.sampleTimeStamp)
                    && statusCode == r.statusCode;
        }

        /** A hash code of the same fields. */
        @Override
        public int hashCode() {
            int h = Objects.hashCode(intervalTimeStamp);
            h = 31 * h + Objects.hashCode(sampleTimeStamp);
            h = 31 * h + statusCode;
            return h;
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
