package wyn.result;

import java.time.Duration;
import java.time.Instant;
import java.util.Objects;

import wyn.report.ConsensusAlertReport;

/**
 * A page of a user's consensus alerts, report type 21 ("BUS_ALERTS_REP").
 */
public final class ConsensusAlertResult extends ListResult<ConsensusAlertResult.Entry> {
    private final String user;
    private final int entryCount;
    private final int totalCount;
    private final int reportTimeUTC;
    private final int sympathyCount;

    private ConsensusAlertResult(Collector c) {
        super(c.collected(), c.continueIdx);
        user = c.user;
        entryCount = c.entryCount;
        totalCount = c.totalCount;
        reportTimeUTC = c.reportTimeUTC;
        sympathyCount = c.sympathyCount;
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
     * The alerts on this page, as the header counts them.
     *
     * @return a count
     */
    public int entryCount() {
        return entryCount;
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
     * The report's time, as the server's integer.
     *
     * @return seconds since 1970-01-01 00:00:00 UTC
     */
    public int reportTimeUTC() {
        return reportTimeUTC;
    }

    /**
     * The report's time as an instant: {@link #reportTimeUTC()} read as an
     * unsigned count of seconds, so that it reaches past 2038.
     *
     * @return the instant
     */
    public Instant reportTime() {
        return Instant.ofEpochSecond(reportTimeUTC & 0xFFFFFFFFL);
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
     * Whether {@code o} is a result of this class with equal fields,
     * and equal entries in the same order.
     *
     * @param o the object to compare with
     * @return true when they are equal
     */
    @Override
    public boolean equals(Object o) {
        if (o == this) return true;
        if (!(o instanceof ConsensusAlertResult)) return false;
        ConsensusAlertResult r = (ConsensusAlertResult) o;
        return sameList(r) && Objects.equals(user, r.user) && entryCount == r.entryCount
                && totalCount == r.totalCount && reportTimeUTC == r.reportTimeUTC
                && sympathyCount == r.sympathyCount;
    }

    /** A hash code of the same fields. */
    @Override
    public int hashCode() {
        int h = listHash();
        h = 31 * h + Objects.hashCode(user);
        h = 31 * h + entryCount;
        h = 31 * h + totalCount;
        h = 31 * h + reportTimeUTC;
        h = 31 * h + sympathyCount;
        return h;
    }

    /** For logs: the header's fields, the first ten entries and how many more. */
    @Override
    public String toString() {
        return new Show("ConsensusAlertResult").add("user", user).add("entryCount", entryCount)
                .add("continueIdx", continueIdx()).add("totalCount", totalCount)
                .add("reportTimeUTC", reportTimeUTC).add("sympathyCount", sympathyCount)
                .entries(entries()).toString();
    }

    /** One alert. Immutable. */
    public static final class Entry {
        private final String url;
        private final String ispName;
        private final String location;
        private final String timeStampStart;
        private final Instant timeStampStartInstant;
        private final int sampleInterval;
        private final int latestStatusCode;
        private final int downTime;
        private final int count;
        private final boolean flag80;
        private final boolean flag40;
        private final boolean flag40And200;
        private final boolean flag40And100;

        Entry(String url, String ispName, String location, String timeStampStart, int sampleInterval,
                int latestStatusCode, int downTime, int count, boolean flag80, boolean flag40,
                boolean flag40And200, boolean flag40And100) {
            this.url = url;
            this.ispName = ispName;
            this.location = location;
            this.timeStampStart = timeStampStart;
            this.timeStampStartInstant = Stamps.instant(timeStampStart);
            this.sampleInterval = sampleInterval;
            this.latestStatusCode = latestStatusCode;
            this.downTime = downTime;
            this.count = count;
            this.flag80 = flag80;
            this.flag40 = flag40;
            this.flag40And200 = flag40And200;
            this.flag40And100 = flag40And100;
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
         * The location's network provider.
         *
         * @return the provider's name
         */
        public String ispName() {
            return ispName;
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
         * Bit 0x80 of the alert's flag word.
         *
         * @return true when it is set
         */
        public boolean flag80() {
            return flag80;
        }

        /**
         * Bit 0x40 of the alert's flag word.
         *
         * @return true when it is set
         */
        public boolean flag40() {
            return flag40;
        }

        /**
         * Bits 0x40 and 0x200 of the alert's flag word.
         *
         * @return true when both are set
         */
        public boolean flag40And200() {
            return flag40And200;
        }

        /**
         * Bits 0x40 and 0x100 of the alert's flag word.
         *
         * @return true when both are set
         */
        public boolean flag40And100() {
            return flag40And100;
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
            return Objects.equals(url, r.url) && Objects.equals(ispName, r.ispName)
                    && Objects.equals(location, r.location)
                    && Objects.equals(timeStampStart, r.timeStampStart)
                    && sampleInterval == r.sampleInterval && latestStatusCode == r.latestStatusCode
                    && downTime == r.downTime && count == r.count && flag80 == r.flag80
                    && flag40 == r.flag40 && flag40And200 == r.flag40And200
                    && flag40And100 == r.flag40And100;
        }

        /** A hash code of the same fields. */
        @Override
        public int hashCode() {
            int h = Objects.hashCode(url);
            h = 31 * h + Objects.hashCode(ispName);
            h = 31 * h + Objects.hashCode(location);
            h = 31 * h + Objects.hashCode(timeStampStart);
            h = 31 * h + sampleInterval;
            h = 31 * h + latestStatusCode;
            h = 31 * h + downTime;
            h = 31 * h + count;
            h = 31 * h + (flag80 ? 1 : 0);
            h = 31 * h + (flag40 ? 1 : 0);
            h = 31 * h + (flag40And200 ? 1 : 0);
            h = 31 * h + (flag40And100 ? 1 : 0);
            return h;
        }

        /** For logs: every field. */
        @Override
        public String toString() {
            return new Show("Entry").add("url", url).add("ispName", ispName).add("location", location)
                    .add("timeStampStart", timeStampStart).add("sampleInterval", sampleInterval)
                    .add("latestStatusCode", latestStatusCode).add("downTime", downTime)
                    .add("count", count).add("flag80", flag80).add("flag40", flag40)
                    .add("flag40And200", flag40And200).add("flag40And100", flag40And100).toString();
        }
    }

    /**
     * Collects one reply of type 21 into a {@link ConsensusAlertResult}; see
     * {@link ResultCollector}.
     */
    public static final class Collector extends Collecting<Entry>
            implements ConsensusAlertReport,
                ResultCollector<ConsensusAlertReport, ConsensusAlertResult> {
        private String user;
        private int entryCount;
        private int continueIdx;
        private int totalCount;
        private int reportTimeUTC;
        private int sympathyCount;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(String user, int entryCount, int continueIdx, int totalCount,
                int reportTimeUTC, int sympathyCount) {
            start();
            this.user = user;
            this.entryCount = entryCount;
            this.continueIdx = continueIdx;
            this.totalCount = totalCount;
            this.reportTimeUTC = reportTimeUTC;
            this.sympathyCount = sympathyCount;
        }

        @Override
        public void addAlertEntry(String url, String ispName, String location, String timeStampStart,
                int sampleInterval, int latestStatusCode, int downTime, int count, int flag80,
                int flag40, int flag40And200, int flag40And100) {
            add(new Entry(url, ispName, location, timeStampStart, sampleInterval, latestStatusCode,
                    downTime, count, flag80 != 0, flag40 != 0, flag40And200 != 0, flag40And100 != 0));
        }

        @Override
        public ConsensusAlertReport report() {
            return this;
        }

        @Override
        public ConsensusAlertResult result() {
            return new ConsensusAlertResult(this);
        }
    }
}
