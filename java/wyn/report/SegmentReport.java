package wyn.report;

/**
 * Network segment times of one URL from one location and provider, period
 * by period, report type 16 ("SEG_RT_REP").
 */
public interface SegmentReport {
    /**
     * Called once, before any entry.
     *
     * @param timeStampStart start of the reported span: a time stamp as the
     *     server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param timeStampEnd end of the reported span: a time stamp as the server
     *     writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param url the monitored URL
     * @param location the location
     * @param ispName the location's network provider
     * @param periodInterval the length of one period, in seconds
     * @param continueIdx the continuation index for the next page; 0 when there
     *     is no further page
     */
    void setData(String timeStampStart, String timeStampEnd, String url, String location,
            String ispName, int periodInterval, int continueIdx);

    /**
     * Called once per period.
     *
     * @param periodTimeStampStart the period's start: a time stamp as the
     *     server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param periodTimeStampEnd the period's end: a time stamp as the server
     *     writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param serverRespTime time spent in the web server, in milliseconds
     * @param networkRespTime time spent in the network, in milliseconds
     * @param avgRespTime average total response time, in milliseconds
     */
    void addSegmentEntry(String periodTimeStampStart, String periodTimeStampEnd,
            int serverRespTime, int networkRespTime, int avgRespTime);
}
