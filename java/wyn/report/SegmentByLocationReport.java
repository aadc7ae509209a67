package wyn.report;

/**
 * Network segment times of one URL by location, report type 15
 * ("SEG_RT_LOC_REP"): server and network time per location and provider.
 */
public interface SegmentByLocationReport {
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
     */
    void setData(String timeStampStart, String timeStampEnd, String url, int reportInterval,
            int continueIdx);

    /**
     * Called once per location and provider.
     *
     * @param location the location
     * @param ispName the location's network provider
     * @param serverRespTime time spent in the web server, in milliseconds
     * @param networkRespTime time spent in the network, in milliseconds
     * @param avgRespTime average total response time, in milliseconds
     */
    void addSegByLocEntry(String location, String ispName, int serverRespTime,
            int networkRespTime, int avgRespTime);
}
