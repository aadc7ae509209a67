package wyn.report;

/**
 * Availability of one URL by location, report types 13 and 14
 * ("AVA_LOC_REPORT"): one entry per location and network provider.
 */
public interface AvailabilityByLocationReport {
    /**
     * Called once, before any entry.
     *
     * @param timeStampStart start of the reported span, as the server writes it
     * @param timeStampEnd end of the reported span
     * @param url the monitored URL
     * @param reportInterval the report's interval
     * @param continueIdx the continuation index for the next page; 0 when
     *     there is no further page
     * @param avgPctAvailable average availability of the URL over the
     *     report, in percent
     */
    void setData(String timeStampStart, String timeStampEnd, String url, int reportInterval,
            int continueIdx, int avgPctAvailable);

    /**
     * Called once per location and provider. Note the order: the average
     * comes before the minimum and the maximum.
     *
     * @param location the location
     * @param ispName the location's network provider
     * @param avgRespTime average response time
     * @param minRespTime shortest response time
     * @param maxRespTime longest response time
     * @param totalSampleCount samples taken
     * @param goodSampleCount samples that found the URL available
     */
    void addUrlByLocationEntry(String location, String ispName, int avgRespTime, int minRespTime,
            int maxRespTime, int totalSampleCount, int goodSampleCount);
}
