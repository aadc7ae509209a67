package wyn.report;

/**
 * Consensus alerts of one user, report type 21 ("BUS_ALERTS_REP"). A request
 * with the URL "NOURL" asks for the alerts of all the user's URLs.
 */
public interface ConsensusAlertReport {
    /**
     * Called once, before any entry.
     *
     * @param user the user whose alerts are listed
     * @param entryCount the number of alerts on this page, as the header counts
     *     them
     * @param continueIdx the continuation index for the next page; 0 when there
     *     is no further page
     * @param totalCount the number of alerts of all pages together
     * @param reportTimeUTC the report's time, in seconds since 1970-01-01
     *     00:00:00 UTC
     * @param sympathyCount the server's alert sympathy count: a count
     */
    void setData(String user, int entryCount, int continueIdx, int totalCount, int reportTimeUTC,
            int sympathyCount);

    /**
     * Called once per alert. The last four arguments are 1 or 0, taken from
     * the alert's flag word.
     *
     * @param url the URL the alert is about
     * @param ispName the network provider of the location
     * @param location the location that raised the alert
     * @param timeStampStart when the alert started: a time stamp as the server
     *     writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param sampleInterval how often the URL is sampled, in seconds
     * @param latestStatusCode the HTTP status code the latest sample got, as
     *     the server sent it (0: no HTTP answer)
     * @param downTime how long the URL has been down, in seconds
     * @param count the failed samples since the alert started: a count
     * @param flag80 1 when flag bit 0x80 is set
     * @param flag40 1 when flag bit 0x40 is set
     * @param flag40And200 1 when flag bits 0x40 and 0x200 are both set
     * @param flag40And100 1 when flag bits 0x40 and 0x100 are both set
     */
    void addAlertEntry(String url, String ispName, String location, String timeStampStart,
            int sampleInterval, int latestStatusCode, int downTime, int count, int flag80,
            int flag40, int flag40And200, int flag40And100);
}
