package wyn.report;

/**
 * Reliability report, report type 4 ("RELABL_REPORT"): the status code of
 * one URL seen from one location, interval by interval.
 */
public interface ReliabilityReport {
    /**
     * Called once, before any entry.
     *
     * @param sampleInterval how often the URL is sampled, in seconds
     * @param continueIdx the continuation index: pass it as
     *     {@code continueIdx} of the next request to get the next page of a
     *     long report; 0 when there is no further page
     * @param totalCount the number of entries of all pages together
     * @param url the monitored URL
     * @param location the location the URL was sampled from
     * @param timeStampStart start of the reported span: a time stamp as the
     *     server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param timeStampEnd end of the reported span: a time stamp as the server
     *     writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     */
    void setData(int sampleInterval, int continueIdx, int totalCount, String url, String location,
            String timeStampStart, String timeStampEnd);

    /**
     * Called once per interval.
     *
     * @param intervalTimeStamp the interval's start: a time stamp as the server
     *     writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param sampleTimeStamp when the sample of the interval was taken: a time
     *     stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param statusCode the HTTP status code that sample got, as the server
     *     sent it (200: the page came)
     */
    void addReliabilityEntry(String intervalTimeStamp, String sampleTimeStamp, int statusCode);
}
