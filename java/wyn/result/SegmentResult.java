package wyn.result;

import wyn.report.SegmentReport;

/**
 * A page of the network segment times of one URL from one location and
 * provider, period by period, report type 16 ("SEG_RT_REP").
 */
public final class SegmentResult extends ListResult<SegmentResult.Entry> {
    private final String timeStampStart;
    private final String timeStampEnd;
    private final String url;
    private final String location;
    private final String ispName;
    private final int periodInterval;

    private SegmentResult(Collector c) {
        super(c.collected(), c.continueIdx);
        timeStampStart = c.timeStampStart;
        timeStampEnd = c.timeStampEnd;
        url = c.url;
        location = c.location;
        ispName = c.ispName;
        periodInterval = c.periodInterval;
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
     * The length of one period.
     *
     * @return seconds
     */
    public int periodInterval() {
        return periodInterval;
    }

    /** For logs: the header's fields and every entry. */
    @Override
    public String toString() {
        return new Show("SegmentResult").add("timeStampStart", timeStampStart)
                .add("timeStampEnd", timeStampEnd).add("url", url).add("location", location)
                .add("ispName", ispName).add("periodInterval", periodInterval)
                .add("continueIdx", continueIdx()).add("entries", entries()).toString();
    }

    /** The segment times of one period. Immutable. */
    public static final class Entry {
        private final String periodTimeStampStart;
        private final String periodTimeStampEnd;
        private final int serverRespTime;
        private final int networkRespTime;
        private final int avgRespTime;

        Entry(String periodTimeStampStart, String periodTimeStampEnd, int serverRespTime,
                int networkRespTime, int avgRespTime) {
            this.periodTimeStampStart = periodTimeStampStart;
            this.periodTimeStampEnd = periodTimeStampEnd;
            this.serverRespTime = serverRespTime;
            this.networkRespTime = networkRespTime;
            this.avgRespTime = avgRespTime;
        }

        /**
         * The period's start.
         *
         * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
         */
        public String periodTimeStampStart() {
            return periodTimeStampStart;
        }

        /**
         * The period's end.
         *
         * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
         */
        public String periodTimeStampEnd() {
            return periodTimeStampEnd;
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
            return new Show("Entry").add("periodTimeStampStart", periodTimeStampStart)
                    .add("periodTimeStampEnd", periodTimeStampEnd).add("serverRespTime", serverRespTime)
                    .add("networkRespTime", networkRespTime).add("avgRespTime", avgRespTime).toString();
        }
    }

    /** Collects one reply of type 16 into a {@link SegmentResult}; see {@link ResultCollector}. */
    public static final class Collector extends Collecting<Entry>
            implements SegmentReport, ResultCollector<SegmentReport, SegmentResult> {
        private String timeStampStart;
        private String timeStampEnd;
        private String url;
        private String location;
        private String ispName;
        private int periodInterval;
        private int continueIdx;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(String timeStampStart, String timeStampEnd, String url, String location,
                String ispName, int periodInterval, int continueIdx) {
            start();
            this.timeStampStart = timeStampStart;
            this.timeStampEnd = timeStampEnd;
            this.url = url;
            this.location = location;
            this.ispName = ispName;
            this.periodInterval = periodInterval;
            this.continueIdx = continueIdx;
        }

        @Override
        public void addSegmentEntry(String periodTimeStampStart, String periodTimeStampEnd,
                int serverRespTime, int networkRespTime, int avgRespTime) {
            add(new Entry(periodTimeStampStart, periodTimeStampEnd, serverRespTime, networkRespTime,
                    avgRespTime));
        }

        @Override
        public SegmentReport report() {
            return this;
        }

        @Override
        public SegmentResult result() {
            return new SegmentResult(this);
        }
    }
}
