package wyn.report;

/**
 * Statistics of a user's URLs, one entry per URL, report type 18
 * ("USER_URLS_REPRT").
 */
public interface ByUrlReport {
    /**
     * Called once, before any entry.
     *
     * @param timeStampStart start of the reported span, as the server writes it
     * @param timeStampEnd end of the reported span
     * @param reportInterval the report's interval
     * @param continueIdx the continuation index for the next page; 0 when
     *     there is no further page
     */
    void setData(String timeStampStart, String timeStampEnd, int reportInterval, int continueIdx);

    /**
     * Called once per URL. Note the order: the average comes before the
     * minimum and the maximum, and the availability before the counts.
     *
     * @param url the URL
     * @param avgRespTime average response time
     * @param minRespTime shortest response time
     * @param maxRespTime longest response time
     * @param pctAvailable the URL's availability, in percent
     * @param totalSampleCount samples taken
     * @param goodSampleCount samples that found the URL available
     */
    void addByURLEntry(String url, int avgRespTime, int minRespTime, int maxRespTime,
            int pctAvailable, int totalSampleCount, int goodSampleCount);
}
