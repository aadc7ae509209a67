package wyn.report;

/**
 * Overview of a user's monitoring, report type 17 ("OVERVIEW_REPORT"): one
 * record, no entries.
 */
public interface OverviewReport {
    /**
     * Called once. Note the order, which is not the reply's.
     *
     * @param webServerProblemCount web servers with a problem: a count
     * @param webServerCount web servers monitored: a count
     * @param locationCount monitoring locations: a count
     * @param networkProblemCount network problems: a count
     * @param appServerCount application servers monitored: a count
     * @param appServerProblemCount application servers with a problem: a count
     * @param healthIndex the server's health index of the user's monitoring, 0
     *     to 100 (100: nothing has a problem)
     */
    void setData(int webServerProblemCount, int webServerCount, int locationCount,
            int networkProblemCount, int appServerCount, int appServerProblemCount,
            int healthIndex);
}
