package wyn.report;

/**
 * Response-time report, report type 6 ("AV_RESPTIME_REP"): response times of
 * one URL, period by period. A request with the location "NOLOCATION" asks
 * for all locations together.
 */
public interface ResponseTimeReport {
    /**
     * Called once, before any entry.
     *
     * @param sampleInterval how often the URL is sampled, in seconds
     * @param continueIdx the continuation index for the next page; 0 when there
     *     is no further page
     * @param url the monitored URL
     * @param location the location the URL was sampled from
     * @param timeStampStart start of the reported span: a time stamp as the
     *     server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param timeStampEnd end of the reported span: a time stamp as the server
     *     writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     */
    void setData(int sampleInterval, int continueIdx, String url, String location,
            String timeStampStart, String timeStampEnd);

    /**
     * Called once per period.
     *
     * @param periodTimeStampStart the period's start: a time stamp as the
     *     server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param minRespTime shortest response time in the period, in milliseconds
     * @param maxRespTime longest response time, in milliseconds
     * @param avgRespTime average response time, in milliseconds
     * @param totalSampleCount samples taken in the period: a count
     * @param goodSampleCount samples that found the URL available: a count
     */
    void addRsptimeEntry(String periodTimeStampStart, int minRespTime, int maxRespTime,
            int avgRespTime, int totalSampleCount, int goodSampleCount);
}
