package wyn.result;

import java.time.Duration;
import java.time.Instant;
import java.util.Objects;

import wyn.report.ByUrlReport;

/**
 * A page of the statistics of a user's URLs, one entry per URL, report type 18
 * ("USER_URLS_REPRT").
 */
public final class ByUrlResult extends ListResult<ByUrlResult.Entry> {
    private final String timeStampStart;
    private final Instant timeStampStartInstant;
    private final String timeStampEnd;
    private final Instant timeStampEndInstant;
    private final int reportInterval;

    private ByUrlResult(Collector c) {
        super(c.collected(), c.continueIdx);
        timeStampStart = c.timeStampStart;
        timeStampStartInstant = Stamps.instant(timeStampStart);
        timeStampEnd = c.timeStampEnd;
        timeStampEndInstant = Stamps.instant(timeStampEnd);
        reportInterval = c.reportInterval;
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
     * {@link #timeStampStart()} as an instant, read once when the result was made.
     *
     * @return the instant; null when the text is not a time stamp
     *     "yyyy-MM-dd HH:mm:ss" of a real date and time (UTC)
     */
    public Instant timeStampStartInstant() {
        return timeStampStartInstant;
    }

    /**
     * End of the reported span.
     *
     * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     */
    public String timeStampEnd() {
        return timeStampEnd;
    }

    /**
     * {@link #timeStampEnd()} as an instant, read once when the result was made.
     *
     * @return the instant; null when the text is not a time stamp
     *     "yyyy-MM-dd HH:mm:ss" of a real date and time (UTC)
     */
    public Instant timeStampEndInstant() {
        return timeStampEndInstant;
    }

    /**
     * The span the report sums up.
     *
     * @return seconds (86400: one day)
     */
    public int reportInterval() {
        return reportInterval;
    }

    /**
     * {@link #reportInterval()} as a duration.
     *
     * @return the duration (negative when the server sent a negative count)
     */
    public Duration reportIntervalDuration() {
        return Duration.ofSeconds(reportInterval);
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
        if (!(o instanceof ByUrlResult)) return false;
        ByUrlResult r = (ByUrlResult) o;
        return sameList(r) && Objects.equals(timeStampStart, r.timeStampStart)
                && Objects.equals(timeStampEnd, r.timeStampEnd)
                && reportInterval == r.reportInterval;
    }

    /** A hash code of the same fields. */
    @Override
    public int hashCode() {
        int h = listHash();
        h = 31 * h + Objects.hashCode(timeStampStart);
        h = 31 * h + Objects.hashCode(timeStampEnd);
        h = 31 * h + reportInterval;
        return h;
    }

    /** For logs: the header's fields, the first ten entries and how many more. */
    @Override
    public String toString() {
        return new Show("ByUrlResult").add("timeStampStart", timeStampStart)
                .add("timeStampEnd", timeStampEnd).add("reportInterval", reportInterval)
                .add("continueIdx", continueIdx()).entries(entries()).toString();
    }

    /** The figures of one URL over the span. Immutable. */
    public static final class Entry {
        private final String url;
        private final int avgRespTime;
        private final int minRespTime;
        private final int maxRespTime;
        private final int pctAvailable;
        private final int totalSampleCount;
        private final int goodSampleCount;

        Entry(String url, int avgRespTime, int minRespTime, int maxRespTime, int pctAvailable,
                int totalSampleCount, int goodSampleCount) {
            this.url = url;
            this.avgRespTime = avgRespTime;
            this.minRespTime = minRespTime;
            this.maxRespTime = maxRespTime;
            this.pctAvailable = pctAvailable;
            this.totalSampleCount = totalSampleCount;
            this.goodSampleCount = goodSampleCount;
        }

        /**
         * The URL.
         *
         * @return the URL as the server sent it
         */
        public String url() {
            return url;
        }

        /**
         * The average response time.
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
         * The shortest response time.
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
         * The longest response time.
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
         * The URL's availability over the span.
         *
         * @return percent, 0 to 100
         */
        public int pctAvailable() {
            return pctAvailable;
        }

        /**
         * The samples taken.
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
            return Objects.equals(url, r.url) && avgRespTime == r.avgRespTime
                    && minRespTime == r.minRespTime && maxRespTime == r.maxRespTime
                    && pctAvailable == r.pctAvailable && totalSampleCount == r.totalSampleCount
                    && goodSampleCount == r.goodSampleCount;
        }

        /** A hash code of the same fields. */
        @Override
        public int hashCode() {
            int h = Objects.hashCode(url);
            h = 31 * h + avgRespTime;
            h = 31 * h + minRespTime;
            h = 31 * h + maxRespTime;
            h = 31 * h + pctAvailable;
            h = 31 * h + totalSampleCount;
            h = 31 * h + goodSampleCount;
            return h;
        }

        /** For logs: every field. */
        @Override
        public String toString() {
            return new Show("Entry").add("url", url).add("avgRespTime", avgRespTime)
                    .add("minRespTime", minRespTime).add("maxRespTime", maxRespTime)
                    .add("pctAvailable", pctAvailable).add("totalSampleCount", totalSampleCount)
                    .add("goodSampleCount", goodSampleCount).toString();
        }
    }

    /** Collects one reply of type 18 into a {@link ByUrlResult}; see {@link ResultCollector}. */
    public static final class Collector extends Collecting<Entry>
            implements ByUrlReport, ResultCollector<ByUrlReport, ByUrlResult> {
        private String timeStampStart;
        private String timeStampEnd;
        private int reportInterval;
        private int continueIdx;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(String timeStampStart, String timeStampEnd, int reportInterval,
                int continueIdx) {
            start();
            this.timeStampStart = timeStampStart;
            this.timeStampEnd = timeStampEnd;
            this.reportInterval = reportInterval;
            this.continueIdx = continueIdx;
        }

        @Override
        public void addByURLEntry(String url, int avgRespTime, int minRespTime, int maxRespTime,
                int pctAvailable, int totalSampleCount, int goodSampleCount) {
            add(new Entry(url, avgRespTime, minRespTime, maxRespTime, pctAvailable, totalSampleCount,
                    goodSampleCount));
        }

        @Override
        public ByUrlReport report() {
            return this;
        }

        @Override
        public ByUrlResult result() {
            return new ByUrlResult(this);
        }
    }
}
