package wyn.report;

/**
 * Availability report, report type 5 ("AVALBL_REPORT"): sample counts of one
 * URL, interval by interval. A request with the location "NOLOCATION" asks
 * for all locations together.
 */
public interface AvailabilityReport {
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
     * Called once per interval.
     *
     * @param intervalTimeStamp the interval's start: a time stamp as the server
     *     writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param totalSampleCount samples taken in the interval: a count
     * @param goodSampleCount samples that found the URL available: a count
     */
    void addAvailabilityEntry(String intervalTimeStamp, int totalSampleCount, int goodSampleCount);
}
