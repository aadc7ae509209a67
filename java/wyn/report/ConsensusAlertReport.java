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
     * @param entryCount the number of alerts on this page
     * @param continueIdx the continuation index for the next page; 0 when
     *     there is no further page
     * @param totalCount the total number of alerts, all pages
     * @param reportTimeUTC the report's time, as the server's integer
     * @param sympathyCount the server's sympathy count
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
     * @param timeStampStart when the alert started
     * @param sampleInterval the sampling interval
     * @param latestStatusCode the latest status code seen
     * @param downTime how long the URL has been down
     * @param count the alert's count
     * @param flag80 1 when flag bit 0x80 is set
     * @param flag40 1 when flag bit 0x40 is set
     * @param flag40And200 1 when flag bits 0x40 and 0x200 are both set
     * @param flag40And100 1 when flag bits 0x40 and 0x100 are both set
     */
    void addAlertEntry(String url, String ispName, String location, String timeStampStart,
            int sampleInterval, int latestStatusCode, int downTime, int count, int flag80,
            int flag40, int flag40And200, int flag40And100);
}
