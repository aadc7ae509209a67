package wyn.report;

/**
 * A user's monitored URLs, report type 9 ("WYNH_GETALLURLS"). For the user
 * "sysadmin" the server lists the URLs of all users.
 */
public interface UrlListReport {
    /**
     * Called once, before any entry. The number of URLs is the number of
     * {@link #addGetallurlsEntry} calls that follow.
     *
     * @param user the user whose URLs are listed
     * @param reportPeriodInterval the server's report period, in seconds
     * @param returnCode the listing's return code, passed on as it stands
     */
    void setData(String user, int reportPeriodInterval, int returnCode);

    /**
     * Called once per monitored URL.
     *
     * @param url the URL
     * @param alias the user's short name for it; empty when there is none
     * @param sampleInterval how often it is sampled, in seconds
     * @param returnCode the entry's return code
     */
    void addGetallurlsEntry(String url, String alias, int sampleInterval, int returnCode);
}
