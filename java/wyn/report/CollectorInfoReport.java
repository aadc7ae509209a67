package wyn.report;

/**
 * The monitoring server's own information, report type 20
 * ("COLLECTOR_INFO"): one record, no entries.
 */
public interface CollectorInfoReport {
    /**
     * Called once.
     *
     * @param collectorId the collector's identifier
     * @param collectorVersion the collector's version
     * @param availabilityVersion the version of its availability component
     * @param sampleInterval the sampling interval
     * @param reportPeriodInterval the report period interval
     * @param reportHistoryInterval how far back reports reach
     * @param alertSympathyCount the alert sympathy count
     * @param locationCount locations known to the collector
     * @param urlCount URLs monitored
     */
    void setData(String collectorId, String collectorVersion, String availabilityVersion,
            int sampleInterval, int reportPeriodInterval, int reportHistoryInterval,
            int alertSympathyCount, int locationCount, int urlCount);
}
