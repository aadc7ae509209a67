package wyn.result;

import java.time.Duration;
import java.time.Instant;
import java.util.Objects;

import wyn.report.AvailabilityAlertReport;

/**
 * A page of a user's availability alerts, report type 12 ("ALERT_REPORT").
 */
public final class AvailabilityAlertResult extends ListResult<AvailabilityAlertResult.Entry> {
    private final String user;
    private final int sympathyCount;
    private final int totalCount;

    private AvailabilityAlertResult(Collector c) {
        super(c.collected(), c.continueIdx);
        user = c.user;
        sympathyCount = c.sympathyCount;
        totalCount = c.totalCount;
    }

    /**
     * The user whose alerts these are.
     *
     * @return the user's name
     */
    public String user() {
        return user;
    }

    /**
     * The server's alert sympathy count.
     *
     * @return a count
     */
    public int sympathyCount() {
        return sympathyCount;
    }

    /**
     * The alerts of the whole report, all pages together.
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
        if (!(o instanceof AvailabilityAlertResult)) return false;
        AvailabilityAlertResult r = (AvailabilityAlertResult) o;
        return sameList(r) && Objects.equals(user, r.user) && sympathyCount == r.sympathyCount
                && totalCount == r.totalCount;
    }

    /** A hash code of the same fields. */
    @Override
    public int hashCode() {
        int h = listHash();
        h = 31 * h + Objects.hashCode(user);
        h = 31 * h + sympathyCount;
        h = 31 * h + totalCount;
        return h;
    }

    /** For logs: the header's fields, the first ten entries and how many more. */
    @Override
    public String toString() {
        return new Show("AvailabilityAlertResult").add("user", user).add("continueIdx", continueIdx())
                .add("sympathyCount", sympathyCount).add("totalCount", totalCount)
                .entries(entries()).toString();
    }

    /** One alert. Immutable. */
    public static final class Entry {
        private final String location;
        private final String url;
        private final String timeStampStart;
        private final Instant timeStampStartInstant;
        private final String ispName;
        private final int latestStatusCode;
        private final int downTime;
        private final int count;
        private final int sampleInterval;

        Entry(String location, String url, String timeStampStart, String ispName, int latestStatusCode,
                int downTime, int count, int sampleInterval) {
            this.location = location;
            this.url = url;
            this.timeStampStart = timeStampStart;
            this.timeStampStartInstant = Stamps.instant(timeStampStart);
            this.ispName = ispName;
            this.latestStatusCode = latestStatusCode;
            this.downTime = downTime;
            this.count = count;
            this.sampleInterval = sampleInterval;
        }

        /**
         * The location that raised the alert.
         *
         * @return the location's name
         */
        public String location() {
            return location;
        }

        /**
         * The URL the alert is about.
         *
         * @return the URL as the server sent it
         */
        public String url() {
            return url;
        }

        /**
         * When the alert started.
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
         * The location's network provider.
         *
         * @return the provider's name
         */
        public String ispName() {
            return ispName;
        }

        /**
         * What the latest sample got.
         *
         * @return the HTTP status code, as the server sent it (0: no HTTP answer)
         */
        public int latestStatusCode() {
            return latestStatusCode;
        }

        /**
         * How long the URL has been down.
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
         * The failed samples since the alert started.
         *
         * @return a count
         */
        public int count() {
            return count;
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
         * {@link #sampleInterval()} as a duration.
         *
         * @return the duration (negative when the server sent a negative count)
         */
        public Duration sampleIntervalDuration() {
            return Duration.ofSeconds(sampleInterval);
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
            return Objects.equals(location, r.location) && Objects.equals(url, r.url)
                    && Objects.equals(timeStampStart, r.timeStampStart)
                    && Objects.equals(ispName, r.ispName) && latestStatusCode == r.latestStatusCode
                    && downTime == r.downTime && count == r.count
                    && sampleInterval == r.sampleInterval;
        }

        /** A hash code of the same fields. */
        @Override
        public int hashCode() {
            int h = Objects.hashCode(location);
            h = 31 * h + Objects.hashCode(url);
            h = 31 * h + Objects.hashCode(timeStampStart);
            h = 31 * h + Objects.hashCode(ispName);
            h = 31 * h + latestStatusCode;
            h = 31 * h + downTime;
            h = 31 * h + count;
            h = 31 * h + sampleInterval;
            return h;
        }

        /** For logs: every field. */
        @Override
        public String toString() {
            return new Show("Entry").add("location", location).add("url", url)
                    .add("timeStampStart", timeStampStart).add("ispName", ispName)
                    .add("latestStatusCode", latestStatusCode).add("downTime", downTime)
                    .add("count", count).add("sampleInterval", sampleInterval).toString();
        }
    }

    /**
     * Collects one reply of type 12 into an {@link AvailabilityAlertResult}; see
     * {@link ResultCollector}.
     */
    public static final class Collector extends Collecting<Entry>
            implements AvailabilityAlertReport,
                ResultCollector<AvailabilityAlertReport, AvailabilityAlertResult> {
        private String user;
        private int continueIdx;
        private int sympathyCount;
        private int totalCount;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(String user, int continueIdx, int sympathyCount, int totalCount) {
            start();
            this.user = user;
            this.continueIdx = continueIdx;
            this.sympathyCount = sympathyCount;
            this.totalCount = totalCount;
        }

        @Override
        public void addAlertEntry(String location, String url, String timeStampStart, String ispName,
                int latestStatusCode, int downTime, int count, int sampleInterval) {
            add(new Entry(location, url, timeStampStart, ispName, latestStatusCode, downTime, count,
                    sampleInterval));
        }

        @Override
        public AvailabilityAlertReport report() {
            return this;
        }

        @Override
        public AvailabilityAlertResult result() {
            return new AvailabilityAlertResult(this);
        }
    }
}
