package wyn.result;

import wyn.report.OverviewReport;

/**
 * The overview of a user's monitoring, report type 17 ("OVERVIEW_REPORT"): one
 * record of counts.
 */
public final class OverviewResult {
    private final int webServerProblemCount;
    private final int webServerCount;
    private final int locationCount;
    private final int networkProblemCount;
    private final int appServerCount;
    private final int appServerProblemCount;
    private final int healthIndex;

    private OverviewResult(Collector c) {
        c.checkStarted();
        webServerProblemCount = c.webServerProblemCount;
        webServerCount = c.webServerCount;
        locationCount = c.locationCount;
        networkProblemCount = c.networkProblemCount;
        appServerCount = c.appServerCount;
        appServerProblemCount = c.appServerProblemCount;
        healthIndex = c.healthIndex;
    }

    /**
     * The web servers with a problem.
     *
     * @return a count
     */
    public int webServerProblemCount() {
        return webServerProblemCount;
    }

    /**
     * The web servers monitored.
     *
     * @return a count
     */
    public int webServerCount() {
        return webServerCount;
    }

    /**
     * The monitoring locations.
     *
     * @return a count
     */
    public int locationCount() {
        return locationCount;
    }

    /**
     * The network problems.
     *
     * @return a count
     */
    public int networkProblemCount() {
        return networkProblemCount;
    }

    /**
     * The application servers monitored.
     *
     * @return a count
     */
    public int appServerCount() {
        return appServerCount;
    }

    /**
     * The application servers with a problem.
     *
     * @return a count
     */
    public int appServerProblemCount() {
        return appServerProblemCount;
    }

    /**
     * The server's health index of the user's monitoring.
     *
     * @return 0 to 100; 100 when nothing has a problem
     */
    public int healthIndex() {
        return healthIndex;
    }

    /**
     * Whether {@code o} is a result of this class with equal fields,
     * and equal entries in the same order.
     *
     * @param o the object to compare with
     * @return true when they are equal
     */
    @Override
    public boolean equals(Object o) {
        if (o == this) return true;
        if (!(o instanceof OverviewResult)) return false;
        OverviewResult r = (OverviewResult) o;
        return webServerProblemCount == r.webServerProblemCount
                && webServerCount == r.webServerCount && locationCount == r.locationCount
                && networkProblemCount == r.networkProblemCount
                && appServerCount == r.appServerCount
                && appServerProblemCount == r.appServerProblemCount && healthIndex == r.healthIndex;
    }

    /** A hash code of the same fields. */
    @Override
    public int hashCode() {
        int h = webServerProblemCount;
        h = 31 * h + webServerCount;
        h = 31 * h + locationCount;
        h = 31 * h + networkProblemCount;
        h = 31 * h + appServerCount;
        h = 31 * h + appServerProblemCount;
        h = 31 * h + healthIndex;
        return h;
    }

    /** For logs: the header's fields. */
    @Override
    public String toString() {
        return new Show("OverviewResult").add("webServerProblemCount", webServerProblemCount)
                .add("webServerCount", webServerCount).add("locationCount", locationCount)
                .add("networkProblemCount", networkProblemCount).add("appServerCount", appServerCount)
                .add("appServerProblemCount", appServerProblemCount)
                .add("healthIndex", healthIndex).toString();
    }

    /** Collects one reply of type 17 into an {@link OverviewResult}; see {@link ResultCollector}. */
    public static final class Collector extends Collecting<Void>
            implements OverviewReport, ResultCollector<OverviewReport, OverviewResult> {
        private int webServerProblemCount;
        private int webServerCount;
        private int locationCount;
        private int networkProblemCount;
        private int appServerCount;
        private int appServerProblemCount;
        private int healthIndex;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(int webServerProblemCount, int webServerCount, int locationCount,
                int networkProblemCount, int appServerCount, int appServerProblemCount,
                int healthIndex) {
            start();
            this.webServerProblemCount = webServerProblemCount;
            this.webServerCount = webServerCount;
            this.locationCount = locationCount;
            this.networkProblemCount = networkProblemCount;
            this.appServerCount = appServerCount;
            this.appServerProblemCount = appServerProblemCount;
            this.healthIndex = healthIndex;
        }

        @Override
        public OverviewReport report() {
            return this;
        }

        @Override
        public OverviewResult result() {
            return new OverviewResult(this);
        }
    }
}
