package wyn.report;

/**
 * Serviceability report, report type 7 ("SVCABL_REPORT"): the down periods
 * of one URL seen from one location.
 */
public interface ServiceabilityReport {
    /**
     * Called once, before any entry.
     *
     * @param sampleInterval the sampling interval
     * @param continueIdx the continuation index for the next page; 0 when
     *     there is no further page
     * @param avgServiceableTime the report's average serviceable time
     * @param url the monitored URL
     * @param location the location the URL was sampled from
     * @param timeStampStart start of the reported span, as the server writes it
     * @param timeStampEnd end of the reported span
     */
    void setData(int sampleInterval, int continueIdx, int avgServiceableTime, String url,
            String location, String timeStampStart, String timeStampEnd);

    /**
     * Called once per down period.
     *
     * @param downTimeStampStart when the URL went down
     * @param downTimeStampEnd when it came back
     * @param downTime length of the down period
     * @param downSampleCount samples that found it down
     */
    void addServiceabilityEntry(String downTimeStampStart, String downTimeStampEnd, int downTime,
            int downSampleCount);
}
