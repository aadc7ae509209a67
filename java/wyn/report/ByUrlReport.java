package wyn.report;

/**
 * Statistics of a user's URLs, one entry per URL, report type 18
 * ("USER_URLS_REPRT").
 */
public interface ByUrlReport {
    /**
     * Called once, before any entry.
     *
     * @param timeStampStart start of the reported span: a time stamp as the
     *     server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param timeStampEnd end of the reported span: a time stamp as the server
     *     writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param reportInterval the span the report sums up, in seconds (86400: one
     *     day)
     * @param continueIdx the continuation index for the next page; 0 when there
     *     is no further page
     */
    void setData(String timeStampStart, String timeStampEnd, int reportInterval, int continueIdx);

    /**
     * Called once per URL. Note the order: the average comes before the
     * minimum and the maximum, and the availability before the counts.
     *
     * @param url the URL
     * @param avgRespTime average response time, in milliseconds
     * @param minRespTime shortest response time, in milliseconds
     * @param maxRespTime longest response time, in milliseconds
     * @param pctAvailable the URL's availability over the span, in percent (0
     *     to 100)
     * @param totalSampleCount samples taken: a count
     * @param goodSampleCount samples that found the URL available: a count
     */
    void addByURLEntry(String url, int avgRespTime, int minRespTime, int maxRespTime,
            int pctAvailable, int totalSampleCount, int goodSampleCount);
}
