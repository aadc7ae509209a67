package wyn.report;

/**
 * Reliability report, report type 4 ("RELABL_REPORT"): the status code of
 * one URL seen from one location, interval by interval.
 */
public interface ReliabilityReport {
    /**
     * Called once, before any entry.
     *
     * @param sampleInterval the sampling interval
     * @param continueIdx the continuation index: pass it as
     *     {@code continueIdx} of the next request to get the next page of a
     *     long report; 0 when there is no further page
     * @param totalCount the total number of entries of the report, all pages
     * @param url the monitored URL
     * @param location the location the URL was sampled from
     * @param timeStampStart start of the reported span, as the server writes it
     * @param timeStampEnd end of the reported span
     */
    void setData(int sampleInterval, int continueIdx, int totalCount, String url, String location,
            String timeStampStart, String timeStampEnd);

    /**
     * Called once per interval.
     *
     * @param intervalTimeStamp the interval's time stamp
     * @param sampleTimeStamp the time stamp of the sample taken in it
     * @param statusCode the status code of that sample
     */
    void addReliabilityEntry(String intervalTimeStamp, String sampleTimeStamp, int statusCode);
}
