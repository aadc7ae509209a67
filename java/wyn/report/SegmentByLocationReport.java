package wyn.report;

/**
 * Network segment times of one URL by location, report type 15
 * ("SEG_RT_LOC_REP"): server and network time per location and provider.
 */
public interface SegmentByLocationReport {
    /**
     * Called once, before any entry.
     *
     * @param timeStampStart start of the reported span, as the server writes it
     * @param timeStampEnd end of the reported span
     * @param url the monitored URL
     * @param reportInterval the report's interval
     * @param continueIdx the continuation index for the next page; 0 when
     *     there is no further page
     */
    void setData(String timeStampStart, String timeStampEnd, String url, int reportInterval,
            int continueIdx);

    /**
     * Called once per location and provider.
     *
     * @param location the location
     * @param ispName the location's network provider
     * @param serverRespTime time spent in the web server
     * @param networkRespTime time spent in the network
     * @param avgRespTime average total response time
     */
    void addSegByLocEntry(String location, String ispName, int serverRespTime,
            int networkRespTime, int avgRespTime);
}
