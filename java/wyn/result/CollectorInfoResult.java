package wyn.result;

import java.time.Duration;
import java.util.Objects;

import wyn.report.CollectorInfoReport;

/**
 * The monitoring server's own information, report type 20 ("COLLECTOR_INFO"):
 * one record.
 */
public final class CollectorInfoResult {
    private final String collectorId;
    private final String collectorVersion;
    private final String availabilityVersion;
    private final int sampleInterval;
    private final int reportPeriodInterval;
    private final int reportHistoryInterval;
    private final int alertSympathyCount;
    private final int locationCount;
    private final int urlCount;

    private CollectorInfoResult(Collector c) {
        c.checkStarted();
        collectorId = c.collectorId;
        collectorVersion = c.collectorVersion;
        availabilityVersion = c.availabilityVersion;
        sampleInterval = c.sampleInterval;
        reportPeriodInterval = c.reportPeriodInterval;
        reportHistoryInterval = c.reportHistoryInterval;
        alertSympathyCount = c.alertSympathyCount;
        locationCount = c.locationCount;
        urlCount = c.urlCount;
    }

    /**
     * The collector's identifier.
     *
     * @return the identifier, at most 15 characters
     */
    public String collectorId() {
        return collectorId;
    }

    /**
     * The collector's version.
     *
     * @return the version text, at most 15 characters
     */
    public String collectorVersion() {
        return collectorVersion;
    }

    /**
     * The version of its availability component.
     *
     * @return the version text, at most 15 characters
     */
    public String availabilityVersion() {
        return availabilityVersion;
    }

    /**
     * How often the collector samples a URL by default.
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
     * How far back reports reach.
     *
     * @return seconds
     */
    public int reportHistoryInterval() {
        return reportHistoryInterval;
    }

    /**
     * {@link #reportHistoryInterval()} as a duration.
     *
     * @return the duration (negative when the server sent a negative count)
     */
    public Duration reportHistoryIntervalDuration() {
        return Duration.ofSeconds(reportHistoryInterval);
    }

    /**
     * The server's alert sympathy count.
     *
     * @return a count
     */
    public int alertSympathyCount() {
        return alertSympathyCount;
    }

    /**
     * The locations known to the collector.
     *
     * @return a count
     */
    public int locationCount() {
        return locationCount;
    }

    /**
     * The URLs monitored.
     *
     * @return a count
     */
    public int urlCount() {
        return urlCount;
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
        if (!(o instanceof CollectorInfoResult)) return false;
        CollectorInfoResult r = (CollectorInfoResult) o;
        return Objects.equals(collectorId, r.collectorId)
                && Objects.equals(collectorVersion, r.collectorVersion)
                && Objects.equals(availabilityVersion, r.availabilityVersion)
                && sampleInterval == r.sampleInterval
                && reportPeriodInterval == r.reportPeriodInterval
                && reportHistoryInterval == r.reportHistoryInterval
                && alertSympathyCount == r.alertSympathyCount && locationCount == r.locationCount
                && urlCount == r.urlCount;
    }

    /** A hash code of the same fields. */
    @Override
    public int hashCode() {
        int h = Objects.hashCode(collectorId);
        h = 31 * h + Objects.hashCode(collectorVersion);
        h = 31 * h + Objects.hashCode(availabilityVersion);
        h = 31 * h + sampleInterval;
        h = 31 * h + reportPeriodInterval;
        h = 31 * h + reportHistoryInterval;
        h = 31 * h + alertSympathyCount;
        h = 31 * h + locationCount;
        h = 31 * h + urlCount;
        return h;
    }

    /** For logs: the header's fields. */
    @Override
    public String toString() {
        return new Show("CollectorInfoResult").add("collectorId", collectorId)
                .add("collectorVersion", collectorVersion)
                .add("availabilityVersion", availabilityVersion).add("sampleInterval", sampleInterval)
                .add("reportPeriodInterval", reportPeriodInterval)
                .add("reportHistoryInterval", reportHistoryInterval)
                .add("alertSympathyCount", alertSympathyCount).add("locationCount", locationCount)
                .add("urlCount", urlCount).toString();
    }

    /** Collects one reply of type 20 into a {@link CollectorInfoResult}; see {@link ResultCollector}. */
    public static final class Collector extends Collecting<Void>
            implements CollectorInfoReport, ResultCollector<CollectorInfoReport, CollectorInfoResult> {
        private String collectorId;
        private String collectorVersion;
        private String availabilityVersion;
        private int sampleInterval;
        private int reportPeriodInterval;
        private int reportHistoryInterval;
        private int alertSympathyCount;
        private int locationCount;
        private int urlCount;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(String collectorId, String collectorVersion, String availabilityVersion,
                int sampleInterval, int reportPeriodInterval, int reportHistoryInterval,
                int alertSympathyCount, int locationCount, int urlCount) {
            start();
            this.collectorId = collectorId;
            this.collectorVersion = collectorVersion;
            this.availabilityVersion = availabilityVersion;
            this.sampleInterval = sampleInterval;
            this.reportPeriodInterval = reportPeriodInterval;
            this.reportHistoryInterval = reportHistoryInterval;
            this.alertSympathyCount = alertSympathyCount;
            this.locationCount = locationCount;
            this.urlCount = urlCount;
        }

        @Override
        public CollectorInfoReport report() {
            return this;
        }

        @Override
        public CollectorInfoResult result() {
            return new CollectorInfoResult(this);
        }
    }
}
