package wyn.result;

import java.time.Duration;
import java.time.Instant;
import java.util.Objects;

import wyn.report.ResponseTimeReport;

/**
 * A page of the response-time report, report type 6 ("AV_RESPTIME_REP"):
 * response times of one URL, period by period.
 */
public final class ResponseTimeResult extends UrlSeriesResult<ResponseTimeResult.Entry> {

    private ResponseTimeResult(Collector c) {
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
        if (!(o instanceof ResponseTimeResult)) return false;
        ResponseTimeResult r = (ResponseTimeResult) o;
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
        return new Show("ResponseTimeResult").add("sampleInterval", sampleInterval())
                .add("continueIdx", continueIdx()).add("url", url()).add("location", location())
                .add("timeStampStart", timeStampStart()).add("timeStampEnd", timeStampEnd())
                .entries(entries()).toString();
    }

    /** The response times of one period. Immutable. */
    public static final class Entry {
        private final String periodTimeStampStart;
        private final Instant periodTimeStampStartInstant;
        private final int minRespTime;
        private final int maxRespTime;
        private final int avgRespTime;
        private final int totalSampleCount;
        private final int goodSampleCount;

        Entry(String periodTimeStampStart, int minRespTime, int maxRespTime, int avgRespTime,
                int totalSampleCount, int goodSampleCount) {
            this.periodTimeStampStart = periodTimeStampStart;
            this.periodTimeStampStartInstant = Stamps.instant(periodTimeStampStart);
            this.minRespTime = minRespTime;
            this.maxRespTime = maxRespTime;
            this.avgRespTime = avgRespTime;
            this.totalSampleCount = totalSampleCount;
            this.goodSampleCount = goodSampleCount;
        }

        /**
         * The period's start.
         *
         * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
         */
        public String periodTimeStampStart() {
            return periodTimeStampStart;
        }

        /**
         * {@link #periodTimeStampStart()} as an instant, read once when the result was made.
         *
         * @return the instant; null when the text is not a time stamp
         *     "yyyy-MM-dd HH:mm:ss" of a real date and time (UTC)
         */
        public Instant periodTimeStampStartInstant() {
            return periodTimeStampStartInstant;
        }

        /**
         * The shortest response time in the period.
         *
         * @return milliseconds
         */
        public int minRespTime() {
            return minRespTime;
        }

        /**
         * {@link #minRespTime()} as a duration.
         *
         * @return the duration (negative when the server sent a negative count)
         */
        public Duration minRespTimeDuration() {
            return Duration.ofMillis(minRespTime);
        }

        /**
         * The longest response time in the period.
         *
         * @return milliseconds
         */
        public int maxRespTime() {
            return maxRespTime;
        }

        /**
         * {@link #maxRespTime()} as a duration.
         *
         * @return the duration (negative when the server sent a negative count)
         */
        public Duration maxRespTimeDuration() {
            return Duration.ofMillis(maxRespTime);
        }

        /**
         * The average response time in the period.
         *
         * @return milliseconds
         */
        public int avgRespTime() {
            return avgRespTime;
        }

        /**
         * {@link #avgRespTime()} as a duration.
         *
         * @return the duration (negative when the server sent a negative count)
         */
        public Duration avgRespTimeDuration() {
            return Duration.ofMillis(avgRespTime);
        }

        /**
         * The samples taken in the period.
         *
         * @return a count
         */
        public int totalSampleCount() {
            return totalSampleCount;
        }

        /**
         * The samples that found the URL available.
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
            return Objects.equals(periodTimeStampStart, r.periodTimeStampStart)
                    && minRespTime == r.minRespTime && maxRespTime == r.maxRespTime
                    && avgRespTime == r.avgRespTime && totalSampleCount == r.totalSampleCount
                    && goodSampleCount == r.goodSampleCount;
        }

        /** A hash code of the same fields. */
        @Override
        public int hashCode() {
            int h = Objects.hashCode(periodTimeStampStart);
            h = 31 * h + minRespTime;
            h = 31 * h + maxRespTime;
            h = 31 * h + avgRespTime;
            h = 31 * h + totalSampleCount;
            h = 31 * h + goodSampleCount;
            return h;
        }

        /** For logs: every field. */
        @Override
        public String toString() {
            return new Show("Entry").add("periodTimeStampStart", periodTimeStampStart)
                    .add("minRespTime", minRespTime).add("maxRespTime", maxRespTime)
                    .add("avgRespTime", avgRespTime).add("totalSampleCount", totalSampleCount)
                    .add("goodSampleCount", goodSampleCount).toString();
        }
    }

    /** Collects one reply of type 6 into a {@link ResponseTimeResult}; see {@link ResultCollector}. */
    public static final class Collector extends SeriesCollecting<Entry>
            implements ResponseTimeReport, ResultCollector<ResponseTimeReport, ResponseTimeResult> {

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(int sampleInterval, int continueIdx, String url, String location,
                String timeStampStart, String timeStampEnd) {
            header(sampleInterval, continueIdx, url, location, timeStampStart, timeStampEnd);
        }

        @Override
        public void addRsptimeEntry(String periodTimeStampStart, int minRespTime, int maxRespTime,
                int avgRespTime, int totalSampleCount, int goodSampleCount) {
            add(new Entry(periodTimeStampStart, minRespTime, maxRespTime, avgRespTime,
                    totalSampleCount, goodSampleCount));
        }

        @Override
        public ResponseTimeReport report() {
            return this;
        }

        @Override
        public ResponseTimeResult result() {
            return new ResponseTimeResult(this);
        }
    }
}
