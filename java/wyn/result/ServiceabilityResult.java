package wyn.result;

import java.time.Duration;
import java.time.Instant;
import java.util.Objects;

import wyn.report.ServiceabilityReport;

/**
 * A page of the serviceability report, report type 7 ("SVCABL_REPORT"): the
 * down periods of one URL, seen from one location.
 */
public final class ServiceabilityResult extends UrlSeriesResult<ServiceabilityResult.Entry> {
    private final int avgServiceableTime;

    private ServiceabilityResult(Collector c) {
        super(c);
        avgServiceableTime = c.avgServiceableTime;
    }

    /**
     * The share of the span in which the URL was serviceable.
     *
     * @return hundredths of a percent: 10000 when it never went down
     */
    public int avgServiceableTime() {
        return avgServiceableTime;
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
        if (!(o instanceof ServiceabilityResult)) return false;
        ServiceabilityResult r = (ServiceabilityResult) o;
        return sameSeries(r) && avgServiceableTime == r.avgServiceableTime;
    }

    /** A hash code of the same fields. */
    @Override
    public int hashCode() {
        int h = seriesHash();
        h = 31 * h + avgServiceableTime;
        return h;
    }

    /** For logs: the header's fields, the first ten entries and how many more. */
    @Override
    public String toString() {
        return new Show("ServiceabilityResult").add("sampleInterval", sampleInterval())
                .add("continueIdx", continueIdx()).add("avgServiceableTime", avgServiceableTime)
                .add("url", url()).add("location", location()).add("timeStampStart", timeStampStart())
                .add("timeStampEnd", timeStampEnd()).entries(entries()).toString();
    }

    /** One down period. Immutable. */
    public static final class Entry {
        private final String downTimeStampStart;
        private final Instant downTimeStampStartInstant;
        private final String downTimeStampEnd;
        private final Instant downTimeStampEndInstant;
        private final int downTime;
        private final int downSampleCount;

        Entry(String downTimeStampStart, String downTimeStampEnd, int downTime, int downSampleCount) {
            this.downTimeStampStart = downTimeStampStart;
            this.downTimeStampStartInstant = Stamps.instant(downTimeStampStart);
            this.downTimeStampEnd = downTimeStampEnd;
            this.downTimeStampEndInstant = Stamps.instant(downTimeStampEnd);
            this.downTime = downTime;
            this.downSampleCount = downSampleCount;
        }

        /**
         * When the URL went down.
         *
         * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
         */
        public String downTimeStampStart() {
            return downTimeStampStart;
        }

        /**
         * {@link #downTimeStampStart()} as an instant, read once when the result was made.
         *
         * @return the instant; null when the text is not a time stamp
         *     "yyyy-MM-dd HH:mm:ss" of a real date and time (UTC)
         */
        public Instant downTimeStampStartInstant() {
            return downTimeStampStartInstant;
        }

        /**
         * When it came back.
         *
         * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
         */
        public String downTimeStampEnd() {
            return downTimeStampEnd;
        }

        /**
         * {@link #downTimeStampEnd()} as an instant, read once when the result was made.
         *
         * @return the instant; null when the text is not a time stamp
         *     "yyyy-MM-dd HH:mm:ss" of a real date and time (UTC)
         */
        public Instant downTimeStampEndInstant() {
            return downTimeStampEndInstant;
        }

        /**
         * How long it was down.
         *
         * @return seconds
         */
        public int downTime() {
            return downTime;
        }

        /**
         * {@link #downTime()} as a duration.
         *
         * @return the duration (negative when the server sent a negative count)
         */
        public Duration downTimeDuration() {
            return Duration.ofSeconds(downTime);
        }

        /**
         * The samples that found it down.
         *
         * @return a count
         */
        public int downSampleCount() {
            return downSampleCount;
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
            return Objects.equals(downTimeStampStart, r.downTimeStampStart)
                    && Objects.equals(downTimeStampEnd, r.downTimeStampEnd)
                    && downTime == r.downTime && downSampleCount == r.downSampleCount;
        }

        /** A hash code of the same fields. */
        @Override
        public int hashCode() {
            int h = Objects.hashCode(downTimeStampStart);
            h = 31 * h + Objects.hashCode(downTimeStampEnd);
            h = 31 * h + downTime;
            h = 31 * h + downSampleCount;
            return h;
        }

        /** For logs: every field. */
        @Override
        public String toString() {
            return new Show("Entry").add("downTimeStampStart", downTimeStampStart)
                    .add("downTimeStampEnd", downTimeStampEnd).add("downTime", downTime)
                    .add("downSampleCount", downSampleCount).toString();
        }
    }

    /** Collects one reply of type 7 into a {@link ServiceabilityResult}; see {@link ResultCollector}. */
    public static final class Collector extends SeriesCollecting<Entry>
            implements ServiceabilityReport,
                ResultCollector<ServiceabilityReport, ServiceabilityResult> {
        private int avgServiceableTime;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(int sampleInterval, int continueIdx, int avgServiceableTime, String url,
                String location, String timeStampStart, String timeStampEnd) {
            header(sampleInterval, continueIdx, url, location, timeStampStart, timeStampEnd);
            this.avgServiceableTime = avgServiceableTime;
        }

        @Override
        public void addServiceabilityEntry(String downTimeStampStart, String downTimeStampEnd,
                int downTime, int downSampleCount) {
            add(new Entry(downTimeStampStart, downTimeStampEnd, downTime, downSampleCount));
        }

        @Override
        public ServiceabilityReport report() {
            return this;
        }

        @Override
        public ServiceabilityResult result() {
            return new ServiceabilityResult(this);
        }
    }
}
