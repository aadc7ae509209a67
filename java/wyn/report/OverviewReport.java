package wyn.report;

/**
 * Overview of a user's monitoring, report type 17 ("OVERVIEW_REPORT"): one
 * record, no entries.
 */
public interface OverviewReport {
    /**
     * Called once. Note the order, which is not the reply's.
     *
     * @param webServerProblemCount web servers with a problem
     * @param webServerCount web servers monitored
     * @param locationCount locations
     * @param networkProblemCount network problems
     * @param appServerCount application servers monitored
     * @param appServerProblemCount application servers with a problem
     * @param healthIndex the server's health index
     */
    void setData(int webServerProblemCount, int webServerCount, int locationCount,
            int networkProblemCount, int appServerCount, int appServerProblemCount,
            int healthIndex);
}
