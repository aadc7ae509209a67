package wyn.report;

/**
 * The monitoring server's own information, report type 20
 * ("COLLECTOR_INFO"): one record, no entries.
 */
public interface CollectorInfoReport {
    /**
     * Called once.
     *
     * @param collectorId the collector's identifier, at most 15 characters
     * @param collectorVersion the collector's version, at most 15 characters
     * @param availabilityVersion the version of its availability component, at
     *     most 15 characters
     * @param sampleInterval how often the collector samples a URL by default,
     *     in seconds
     * @param reportPeriodInterval the server's report period, in seconds
     * @param reportHistoryInterval how far back reports reach, in seconds
     * @param alertSympathyCount the server's alert sympathy count: a count
     * @param locationCount locations known to the collector: a count
     * @param urlCount URLs monitored: a count
     */
    void setData(String collectorId, String collectorVersion, String availabilityVersion,
            int sampleInterval, int reportPeriodInterval, int reportHistoryInterval,
            int alertSympathyCount, int locationCount, int urlCount);
}
