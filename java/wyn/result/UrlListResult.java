package wyn.result;

import java.time.Duration;
import java.util.Objects;

import wyn.report.UrlListReport;

/**
 * The URLs a user monitors, report type 9 ("WYNH_GETALLURLS"); for the user
 * "sysadmin" the URLs of all users. It comes in one piece.
 */
public final class UrlListResult extends ListResult<UrlListResult.Entry> {
    private final String user;
    private final int reportPeriodInterval;
    private final int returnCode;

    private UrlListResult(Collector c) {
        super(c.collected(), 0);
        user = c.user;
        reportPeriodInterval = c.reportPeriodInterval;
        returnCode = c.returnCode;
    }

    /**
     * The user whose URLs these are.
     *
     * @return the user's name
     */
    public String user() {
        return user;
    }

    /**
     * The server's report period.
     *
     * @return seconds
     */
    public int reportPeriodInterval() {
        return reportPeriodInterval;
    }

    /**
     * {@link #reportPeriodInterval()} as a duration.
     *
     * @return the duration (negative when the server sent a negative count)
     */
    public Duration reportPeriodIntervalDuration() {
        return Duration.ofSeconds(reportPeriodInterval);
    }

    /**
     * The listing's return code, passed on as the server sent it.
     *
     * @return the return code (the entries are delivered whatever it is)
     */
    public int returnCode() {
        return returnCode;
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
        if (!(o instanceof UrlListResult)) return false;
        UrlListResult r = (UrlListResult) o;
        return sameList(r) && Objects.equals(user, r.user)
                && reportPeriodInterval == r.reportPeriodInterval && returnCode == r.returnCode;
    }

    /** A hash code of the same fields. */
    @Override
    public int hashCode() {
        int h = listHash();
        h = 31 * h + Objects.hashCode(user);
        h = 31 * h + reportPeriodInterval;
        h = 31 * h + returnCode;
        return h;
    }

    /** For logs: the header's fields, the first ten entries and how many more. */
    @Override
    public String toString() {
        return new Show("UrlListResult").add("user", user)
                .add("reportPeriodInterval", reportPeriodInterval).add("returnCode", returnCode)
                .entries(entries()).toString();
    }

    /** One monitored URL. Immutable. */
    public static final class Entry {
        private final String url;
        private final String alias;
        private final int sampleInterval;
        private final int returnCode;

        Entry(String url, String alias, int sampleInterval, int returnCode) {
            this.url = url;
            this.alias = alias;
            this.sampleInterval = sampleInterval;
            this.returnCode = returnCode;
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
         * The user's short name for it.
         *
         * @return the alias; empty when there is none
         */
        public String alias() {
            return alias;
        }

        /**
         * How often it is sampled.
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
         * The entry's return code, passed on as the server sent it.
         *
         * @return the return code
         */
        public int returnCode() {
            return returnCode;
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
            return Objects.equals(url, r.url) && Objects.equals(alias, r.alias)
                    && sampleInterval == r.sampleInterval && returnCode == r.returnCode;
        }

        /** A hash code of the same fields. */
        @Override
        public int hashCode() {
            int h = Objects.hashCode(url);
            h = 31 * h + Objects.hashCode(alias);
            h = 31 * h + sampleInterval;
            h = 31 * h + returnCode;
            return h;
        }

        /** For logs: every field. */
        @Override
        public String toString() {
            return new Show("Entry").add("url", url).add("alias", alias)
                    .add("sampleInterval", sampleInterval).add("returnCode", returnCode).toString();
        }
    }

    /** Collects one reply of type 9 into a {@link UrlListResult}; see {@link ResultCollector}. */
    public static final class Collector extends Collecting<Entry>
            implements UrlListReport, ResultCollector<UrlListReport, UrlListResult> {
        private String user;
        private int reportPeriodInterval;
        private int returnCode;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(String user, int reportPeriodInterval, int returnCode) {
            start();
            this.user = user;
            this.reportPeriodInterval = reportPeriodInterval;
            this.returnCode = returnCode;
        }

        @Override
        public void addGetallurlsEntry(String url, String alias, int sampleInterval, int returnCode) {
            add(new Entry(url, alias, sampleInterval, returnCode));
        }

        @Override
        public UrlListReport report() {
            return this;
        }

        @Override
        public UrlListResult result() {
            return new UrlListResult(this);
        }
    }
}
