package wyn.report;

/**
 * Serviceability report, report type 7 ("SVCABL_REPORT"): the down periods
 * of one URL seen from one location.
 */
public interface ServiceabilityReport {
    /**
     * Called once, before any entry.
     *
     * @param sampleInterval how often the URL is sampled, in seconds
     * @param continueIdx the continuation index for the next page; 0 when there
     *     is no further page
     * @param avgServiceableTime the share of the span in which the URL was
     *     serviceable, in hundredths of a percent (10000: it never went down)
     * @param url the monitored URL
     * @param location the location the URL was sampled from
     * @param timeStampStart start of the reported span: a time stamp as the
     *     server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param timeStampEnd end of the reported span: a time stamp as the server
     *     writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     */
    void setData(int sampleInterval, int continueIdx, int avgServiceableTime, String url,
            String location, String timeStampStart, String timeStampEnd);

    /**
     * Called once per down period.
     *
     * @param downTimeStampStart when the URL went down: a time stamp as the
     *     server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param downTimeStampEnd when it came back: a time stamp as the server
     *     writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param downTime length of the down period, in seconds
     * @param downSampleCount samples that found it down: a count
     */
    void addServiceabilityEntry(String downTimeStampStart, String downTimeStampEnd, int downTime,
            int downSampleCount);
}
