package wyn.result;

import wyn.report.SegmentByLocationReport;

/**
 * A page of the network segment times of one URL by location, report type 15
 * ("SEG_RT_LOC_REP"): server and network time per location and provider.
 */
public final class SegmentByLocationResult extends ListResult<SegmentByLocationResult.Entry> {
    private final String timeStampStart;
    private final String timeStampEnd;
    private final String url;
    private final int reportInterval;

    private SegmentByLocationResult(Collector c) {
        super(c.collected(), c.continueIdx);
        timeStampStart = c.timeStampStart;
        timeStampEnd = c.timeStampEnd;
        url = c.url;
        reportInterval = c.reportInterval;
    }

    /**
     * Start of the reported span.
     *
     * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     */
    public String timeStampStart() {
        return timeStampStart;
    }

    /**
     * End of the reported span.
     *
     * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     */
    public String timeStampEnd() {
        return timeStampEnd;
    }

    /**
     * The monitored URL.
     *
     * @return the URL as the server sent it
     */
    public String url() {
        return url;
    }

    /**
     * The span the report sums up.
     *
     * @return seconds (86400: one day)
     */
    public int reportInterval() {
        return reportInterval;
    }

    /** For logs: the header's fields and every entry. */
    @Override
    public String toString() {
        return new Show("SegmentByLocationResult").add("timeStampStart", timeStampStart)
                .add("timeStampEnd", timeStampEnd).add("url", url).add("reportInterval", reportInterval)
                .add("continueIdx", continueIdx()).add("entries", entries()).toString();
    }

    /** The segment times of one location and provider. Immutable. */
    public static final class Entry {
        private final String location;
        private final String ispName;
        private final int serverRespTime;
        private final int networkRespTime;
        private final int avgRespTime;

        Entry(String location, String ispName, int serverRespTime, int networkRespTime,
                int avgRespTime) {
            this.location = location;
            this.ispName = ispName;
            this.serverRespTime = serverRespTime;
            this.networkRespTime = networkRespTime;
            this.avgRespTime = avgRespTime;
        }

        /**
         * The location.
         *
         * @return the location's name
         */
        public String location() {
            return location;
        }

        /**
         * The location's network provider.
         *
         * @return the provider's name
         */
        public String ispName() {
            return ispName;
        }

        /**
         * The time spent in the web server.
         *
         * @return milliseconds
         */
        public int serverRespTime() {
            return serverRespTime;
        }

        /**
         * The time spent in the network.
         *
         * @return milliseconds
         */
        public int networkRespTime() {
            return networkRespTime;
        }

        /**
         * The average total response time.
         *
         * @return milliseconds
         */
        public int avgRespTime() {
            return avgRespTime;
        }

        /** For logs: every field. */
        @Override
        public String toString() {
            return new Show("Entry").add("location", location).add("ispName", ispName)
                    .add("serverRespTime", serverRespTime).add("networkRespTime", networkRespTime)
                    .add("avgRespTime", avgRespTime).toString();
        }
    }

    /**
     * Collects one reply of type 15 into a {@link SegmentByLocationResult}; see
     * {@link ResultCollector}.
     */
    public static final class Collector extends Collecting<Entry>
            implements SegmentByLocationReport,
                ResultCollector<SegmentByLocationReport, SegmentByLocationResult> {
        private String timeStampStart;
        private String timeStampEnd;
        private String url;
        private int reportInterval;
        private int continueIdx;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(String timeStampStart, String timeStampEnd, String url, int reportInterval,
                int continueIdx) {
            start();
            this.timeStampStart = timeStampStart;
            this.timeStampEnd = timeStampEnd;
            this.url = url;
            this.reportInterval = reportInterval;
            this.continueIdx = continueIdx;
        }

        @Override
        public void addSegByLocEntry(String location, String ispName, int serverRespTime,
                int networkRespTime, int avgRespTime) {
            add(new Entry(location, ispName, serverRespTime, networkRespTime, avgRespTime));
        }

        @Override
        public SegmentByLocationReport report() {
            return this;
        }

        @Override
        public SegmentByLocationResult result() {
            return new SegmentByLocationResult(this);
        }
    }
}
