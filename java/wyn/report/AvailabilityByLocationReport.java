package wyn.report;

/**
 * Availability of one URL by location, report types 13 and 14
 * ("AVA_LOC_REPORT"): one entry per location and network provider.
 */
public interface AvailabilityByLocationReport {
    /**
     * Called once, before any entry.
     *
     * @param timeStampStart start of the reported span: a time stamp as the
     *     server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param timeStampEnd end of the reported span: a time stamp as the server
     *     writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param url the monitored URL
     * @param reportInterval the span the report sums up, in seconds (86400: one
     *     day)
     * @param continueIdx the continuation index for the next page; 0 when there
     *     is no further page
     * @param avgPctAvailable availability of the URL over the report, all
     *     locations together, in percent (0 to 100)
     */
    void setData(String timeStampStart, String timeStampEnd, String url, int reportInterval,
            int continueIdx, int avgPctAvailable);

    /**
     * Called once per location and provider. Note the order: the average
     * comes before the minimum and the maximum.
     *
     * @param location the location
     * @param ispName the location's network provider
     * @param avgRespTime average response time, in milliseconds
     * @param minRespTime shortest response time, in milliseconds
     * @param maxRespTime longest response time, in milliseconds
     * @param totalSampleCount samples taken: a count
     * @param goodSampleCount samples that found the URL available: a count
     */
    void addUrlByLocationEntry(String location, String ispName, int avgRespTime, int minRespTime,
            int maxRespTime, int totalSampleCount, int goodSampleCount);
}
