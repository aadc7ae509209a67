package wyn.report;

/**
 * Network segment times of one URL from one location and provider, period
 * by period, report type 16 ("SEG_RT_REP").
 */
public interface SegmentReport {
    /**
     * Called once, before any entry.
     *
     * @param timeStampStart start of the reported span, as the server writes it
     * @param timeStampEnd end of the reported span
     * @param url the monitored URL
     * @param location the location
     * @param ispName the location's network provider
     * @param periodInterval the length of one period
     * @param continueIdx the continuation index for the next page; 0 when
     *     there is no further page
     */
    void setData(String timeStampStart, String timeStampEnd, String url, String location,
            String ispName, int periodInterval, int continueIdx);

    /**
     * Called once per period.
     *
     * @param periodTimeStampStart the period's start
     * @param periodTimeStampEnd the period's end
     * @param serverRespTime time spent in the web server
     * @param networkRespTime time spent in the network
     * @param avgRespTime average total response time
     */
    void addSegmentEntry(String periodTimeStampStart, String periodTimeStampEnd,
            int serverRespTime, int networkRespTime, int avgRespTime);
}
