package wyn.result;

import java.time.Duration;
import java.time.Instant;
import java.util.Objects;

import wyn.report.AvailabilityByLocationReport;

/**
 * A page of the availability of one URL by location, report types 13 and 14
 * ("AVA_LOC_REPORT"): one entry per location and network provider.
 */
public final class AvailabilityByLocationResult extends ListResult<AvailabilityByLocationResult.Entry> {
    private final String timeStampStart;
    private final Instant timeStampStartInstant;
    private final String timeStampEnd;
    private final Instant timeStampEndInstant;
    private final String url;
    private final int reportInterval;
    private final int avgPctAvailable;

    private AvailabilityByLocationResult(Collector c) {
        super(c.collected(), c.continueIdx);
        timeStampStart = c.timeStampStart;
        timeStampStartInstant = Stamps.instant(timeStampStart);
        timeStampEnd = c.timeStampEnd;
        timeStampEndInstant = Stamps.instant(timeStampEnd);
        url = c.url;
        reportInterval = c.reportInterval;
        avgPctAvailable = c.avgPctAvailable;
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
     * The monitored URL.
     *
     * @return the URL as the server sent it
     */
    public String url() {
        return url;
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
     * The availability of the URL over the report, all locations together.
     *
     * @return percent, 0 to 100
     */
    public int avgPctAvailable() {
        return avgPctAvailable;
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
        if (!(o instanceof AvailabilityByLocationResult)) return false;
        AvailabilityByLocationResult r = (AvailabilityByLocationResult) o;
        return sameList(r) && Objects.equals(timeStampStart, r.timeStampStart)
                && Objects.equals(timeStampEnd, r.timeStampEnd) && Objects.equals(url, r.url)
                && reportInterval == r.reportInterval && avgPctAvailable == r.avgPctAvailable;
    }

    /** A hash code of the same fields. */
    @Override
    public int hashCode() {
        int h = listHash();
        h = 31 * h + Objects.hashCode(timeStampStart);
        h = 31 * h + Objects.hashCode(timeStampEnd);
        h = 31 * h + Objects.hashCode(url);
        h = 31 * h + reportInterval;
        h = 31 * h + avgPctAvailable;
        return h;
    }

    /** For logs: the header's fields, the first ten entries and how many more. */
    @Override
    public String toString() {
        return new Show("AvailabilityByLocationResult").add("timeStampStart", timeStampStart)
                .add("timeStampEnd", timeStampEnd).add("url", url).add("reportInterval", reportInterval)
                .add("continueIdx", continueIdx()).add("avgPctAvailable", avgPctAvailable)
                .entries(entries()).toString();
    }

    /** The figures of one location and provider over the span. Immutable. */
    public static final class Entry {
        private final String location;
        private final String ispName;
        private final int avgRespTime;
        private final int minRespTime;
        private final int maxRespTime;
        private final int totalSampleCount;
        private final int goodSampleCount;

        Entry(String location, String ispName, int avgRespTime, int minRespTime, int maxRespTime,
                int totalSampleCount, int goodSampleCount) {
            this.location = location;
            this.ispName = ispName;
            this.avgRespTime = avgRespTime;
            this.minRespTime = minRespTime;
            this.maxRespTime = maxRespTime;
            this.totalSampleCount = totalSampleCount;
            this.goodSampleCount = goodSampleCount;
        }

        /**
         * The location.
         *
         * @return the location's name
         */
        public String location() {
            return location;
        }

        /**
         * The location's network provider.
         *
         * @return the provider's name
         */
        public String ispName() {
            return ispName;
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
            return Objects.equals(location, r.location) && Objects.equals(ispName, r.ispName)
                    && avgRespTime == r.avgRespTime && minRespTime == r.minRespTime
                    && maxRespTime == r.maxRespTime && totalSampleCount == r.totalSampleCount
                    && goodSampleCount == r.goodSampleCount;
        }

        /** A hash code of the same fields. */
        @Override
        public int hashCode() {
            int h = Objects.hashCode(location);
            h = 31 * h + Objects.hashCode(ispName);
            h = 31 * h + avgRespTime;
            h = 31 * h + minRespTime;
            h = 31 * h + maxRespTime;
            h = 31 * h + totalSampleCount;
            h = 31 * h + goodSampleCount;
            return h;
        }

        /** For logs: every field. */
        @Override
        public String toString() {
            return new Show("Entry").add("location", location).add("ispName", ispName)
                    .add("avgRespTime", avgRespTime).add("minRespTime", minRespTime)
                    .add("maxRespTime", maxRespTime).add("totalSampleCount", totalSampleCount)
                    .add("goodSampleCount", goodSampleCount).toString();
        }
    }

    /**
     * Collects one reply of type 13 or 14 into an {@link AvailabilityByLocationResult};
     * see {@link ResultCollector}.
     */
    public static final class Collector extends Collecting<Entry>
            implements AvailabilityByLocationReport,
                ResultCollector<AvailabilityByLocationReport, AvailabilityByLocationResult> {
        private String timeStampStart;
        private String timeStampEnd;
        private String url;
        private int reportInterval;
        private int continueIdx;
        private int avgPctAvailable;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(String timeStampStart, String timeStampEnd, String url, int reportInterval,
                int continueIdx, int avgPctAvailable) {
            start();
            this.timeStampStart = timeStampStart;
            this.timeStampEnd = timeStampEnd;
            this.url = url;
            this.reportInterval = reportInterval;
            this.continueIdx = continueIdx;
            this.avgPctAvailable = avgPctAvailable;
        }

        @Override
        public void addUrlByLocationEntry(String location, String ispName, int avgRespTime,
                int minRespTime, int maxRespTime, int totalSampleCount, int goodSampleCount) {
            add(new Entry(location, ispName, avgRespTime, minRespTime, maxRespTime, totalSampleCount,
                    goodSampleCount));
        }

        @Override
        public AvailabilityByLocationReport report() {
            return this;
        }

        @Override
        public AvailabilityByLocationResult result() {
            return new AvailabilityByLocationResult(this);
        }
    }
}
