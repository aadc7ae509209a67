package wyn.result;

import java.time.Duration;
import java.time.Instant;
import java.util.Objects;

import wyn.report.SegmentReport;

/**
 * A page of the network segment times of one URL from one location and
 * provider, period by period, report type 16 ("SEG_RT_REP").
 */
public final class SegmentResult extends ListResult<SegmentResult.Entry> {
    private final String timeStampStart;
    private final Instant timeStampStartInstant;
    private final String timeStampEnd;
    private final Instant timeStampEndInstant;
    private final String url;
    private final String location;
    private final String ispName;
    private final int periodInterval;

    private SegmentResult(Collector c) {
        super(c.collected(), c.continueIdx);
        timeStampStart = c.timeStampStart;
        timeStampStartInstant = Stamps.instant(timeStampStart);
        timeStampEnd = c.timeStampEnd;
        timeStampEndInstant = Stamps.instant(timeStampEnd);
        url = c.url;
        location = c.location;
        ispName = c.ispName;
        periodInterval = c.periodInterval;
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
     * The length of one period.
     *
     * @return seconds
     */
    public int periodInterval() {
        return periodInterval;
    }

    /**
     * {@link #periodInterval()} as a duration.
     *
     * @return the duration (negative when the server sent a negative count)
     */
    public Duration periodIntervalDuration() {
        return Duration.ofSeconds(periodInterval);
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
        if (!(o instanceof SegmentResult)) return false;
        SegmentResult r = (SegmentResult) o;
        return sameList(r) && Objects.equals(timeStampStart, r.timeStampStart)
                && Objects.equals(timeStampEnd, r.timeStampEnd) && Objects.equals(url, r.url)
                && Objects.equals(location, r.location) && Objects.equals(ispName, r.ispName)
                && periodInterval == r.periodInterval;
    }

    /** A hash code of the same fields. */
    @Override
    public int hashCode() {
        int h = listHash();
        h = 31 * h + Objects.hashCode(timeStampStart);
        h = 31 * h + Objects.hashCode(timeStampEnd);
        h = 31 * h + Objects.hashCode(url);
        h = 31 * h + Objects.hashCode(location);
        h = 31 * h + Objects.hashCode(ispName);
        h = 31 * h + periodInterval;
        return h;
    }

    /** For logs: the header's fields, the first ten entries and how many more. */
    @Override
    public String toString() {
        return new Show("SegmentResult").add("timeStampStart", timeStampStart)
                .add("timeStampEnd", timeStampEnd).add("url", url).add("location", location)
                .add("ispName", ispName).add("periodInterval", periodInterval)
                .add("continueIdx", continueIdx()).entries(entries()).toString();
    }

    /** The segment times of one period. Immutable. */
    public static final class Entry {
        private final String periodTimeStampStart;
        private final Instant periodTimeStampStartInstant;
        private final String periodTimeStampEnd;
        private final Instant periodTimeStampEndInstant;
        private final int serverRespTime;
        private final int networkRespTime;
        private final int avgRespTime;

        Entry(String periodTimeStampStart, String periodTimeStampEnd, int serverRespTime,
                int networkRespTime, int avgRespTime) {
            this.periodTimeStampStart = periodTimeStampStart;
            this.periodTimeStampStartInstant = Stamps.instant(periodTimeStampStart);
            this.periodTimeStampEnd = periodTimeStampEnd;
            this.periodTimeStampEndInstant = Stamps.instant(periodTimeStampEnd);
            this.serverRespTime = serverRespTime;
            this.networkRespTime = networkRespTime;
            this.avgRespTime = avgRespTime;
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
         * The period's end.
         *
         * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
         */
        public String periodTimeStampEnd() {
            return periodTimeStampEnd;
        }

        /**
         * {@link #periodTimeStampEnd()} as an instant, read once when the result was made.
         *
         * @return the instant; null when the text is not a time stamp
         *     "yyyy-MM-dd HH:mm:ss" of a real date and time (UTC)
         */
        public Instant periodTimeStampEndInstant() {
            return periodTimeStampEndInstant;
        }

        /**
         * The time spent in the web server.
         *
         * @return milliseconds
         */
        public int serverRespTime() {
            return serverRespTime;
        }

        /**
         * {@link #serverRespTime()} as a duration.
         *
         * @return the duration (negative when the server sent a negative count)
         */
        public Duration serverRespTimeDuration() {
            return Duration.ofMillis(serverRespTime);
        }

        /**
         * The time spent in the network.
         *
         * @return milliseconds
         */
        public int networkRespTime() {
            return networkRespTime;
        }

        /**
         * {@link #networkRespTime()} as a duration.
         *
         * @return the duration (negative when the server sent a negative count)
         */
        public Duration networkRespTimeDuration() {
            return Duration.ofMillis(networkRespTime);
        }

        /**
         * The average total response time.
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
                    && Objects.equals(periodTimeStampEnd, r.periodTimeStampEnd)
                    && serverRespTime == r.serverRespTime && networkRespTime == r.networkRespTime
                    && avgRespTime == r.avgRespTime;
        }

        /** A hash code of the same fields. */
        @Override
        public int hashCode() {
            int h = Objects.hashCode(periodTimeStampStart);
            h = 31 * h + Objects.hashCode(periodTimeStampEnd);
            h = 31 * h + serverRespTime;
            h = 31 * h + networkRespTime;
            h = 31 * h + avgRespTime;
            return h;
        }

        /** For logs: every field. */
        @Override
        public String toString() {
            return new Show("Entry").add("periodTimeStampStart", periodTimeStampStart)
                    .add("periodTimeStampEnd", periodTimeStampEnd).add("serverRespTime", serverRespTime)
                    .add("networkRespTime", networkRespTime).add("avgRespTime", avgRespTime).toString();
        }
    }

    /** Collects one reply of type 16 into a {@link SegmentResult}; see {@link ResultCollector}. */
    public static final class Collector extends Collecting<Entry>
            implements SegmentReport, ResultCollector<SegmentReport, SegmentResult> {
        private String timeStampStart;
        private String timeStampEnd;
        private String url;
        private String location;
        private String ispName;
        private int periodInterval;
        private int continueIdx;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(String timeStampStart, String timeStampEnd, String url, String location,
                String ispName, int periodInterval, int continueIdx) {
            start();
            this.timeStampStart = timeStampStart;
            this.timeStampEnd = timeStampEnd;
            this.url = url;
            this.location = location;
            this.ispName = ispName;
            this.periodInterval = periodInterval;
            this.continueIdx = continueIdx;
        }

        @Override
        public void addSegmentEntry(String periodTimeStampStart, String periodTimeStampEnd,
                int serverRespTime, int networkRespTime, int avgRespTime) {
            add(new Entry(periodTimeStampStart, periodTimeStampEnd, serverRespTime, networkRespTime,
                    avgRespTime));
        }

        @Override
        public SegmentReport report() {
            return this;
        }

        @Override
        public SegmentResult result() {
            return new SegmentResult(this);
        }
    }
}
