package wyn.report;

/**
 * Availability alerts of one user, report type 12 ("ALERT_REPORT"). A
 * request with the URL "NOURL" asks for the alerts of all the user's URLs.
 */
public interface AvailabilityAlertReport {
    /**
     * Called once, before any entry. Note the order: the sympathy count
     * comes before the total count.
     *
     * @param user the user whose alerts are listed
     * @param continueIdx the continuation index for the next page; 0 when there
     *     is no further page
     * @param sympathyCount the server's alert sympathy count: a count
     * @param totalCount the number of alerts of all pages together
     */
    void setData(String user, int continueIdx, int sympathyCount, int totalCount);

    /**
     * Called once per alert. Note the order: location first, sampling
     * interval last.
     *
     * @param location the location that raised the alert
     * @param url the URL the alert is about
     * @param timeStampStart when the alert started: a time stamp as the server
     *     writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param ispName the network provider of the location
     * @param latestStatusCode the HTTP status code the latest sample got, as
     *     the server sent it (0: no HTTP answer)
     * @param downTime how long the URL has been down, in seconds
     * @param count the failed samples since the alert started: a count
     * @param sampleInterval how often the URL is sampled, in seconds
     */
    void addAlertEntry(String location, String url, String timeStampStart, String ispName,
            int latestStatusCode, int downTime, int count, int sampleInterval);
}
