package wyn.result;

import wyn.report.AvailabilityByLocationReport;

/**
 * A page of the availability of one URL by location, report types 13 and 14
 * ("AVA_LOC_REPORT"): one entry per location and network provider.
 */
public final class AvailabilityByLocationResult extends ListResult<AvailabilityByLocationResult.Entry> {
    private final String timeStampStart;
    private final String timeStampEnd;
    private final String url;
    private final int reportInterval;
    private final int avgPctAvailable;

    private AvailabilityByLocationResult(Collector c) {
        super(c.collected(), c.continueIdx);
        timeStampStart = c.timeStampStart;
        timeStampEnd = c.timeStampEnd;
        url = c.url;
        reportInterval = c.reportInterval;
        avgPctAvailable = c.avgPctAvailable;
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

    /**
     * The availability of the URL over the report, all locations together.
     *
     * @return percent, 0 to 100
     */
    public int avgPctAvailable() {
        return avgPctAvailable;
    }

    /** For logs: the header's fields and every entry. */
    @Override
    public String toString() {
        return new Show("AvailabilityByLocationResult").add("timeStampStart", timeStampStart)
                .add("timeStampEnd", timeStampEnd).add("url", url).add("reportInterval", reportInterval)
                .add("continueIdx", continueIdx()).add("avgPctAvailable", avgPctAvailable)
                .add("entries", entries()).toString();
    }

    /** The figures of one location and provider over the span. Immutable. */
    public static final class Entry {
        private final String location;
        private final String ispName;
        private final int avgRespTime;
        private final int minRespTime;
        private final int maxRespTime;
        private final int totalSampleCount;
        private final int goodSampleCount;

        Entry(String location, String ispName, int avgRespTime, int minRespTime, int maxRespTime,
                int totalSampleCount, int goodSampleCount) {
            this.location = location;
            this.ispName = ispName;
            this.avgRespTime = avgRespTime;
            this.minRespTime = minRespTime;
            this.maxRespTime = maxRespTime;
            this.totalSampleCount = totalSampleCount;
            this.goodSampleCount = goodSampleCount;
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
         * The average response time.
         *
         * @return milliseconds
         */
        public int avgRespTime() {
            return avgRespTime;
        }

        /**
         * The shortest response time.
         *
         * @return milliseconds
         */
        public int minRespTime() {
            return minRespTime;
        }

        /**
         * The longest response time.
         *
         * @return milliseconds
         */
        public int maxRespTime() {
            return maxRespTime;
        }

        /**
         * The samples taken.
         *
         * @return a count
         */
        public int totalSampleCount() {
            return totalSampleCount;
        }

        /**
         * The samples that found the URL available.
         *
         * @return a count
         */
        public int goodSampleCount() {
            return goodSampleCount;
        }

        /** For logs: every field. */
        @Override
        public String toString() {
            return new Show("Entry").add("location", location).add("ispName", ispName)
                    .add("avgRespTime", avgRespTime).add("minRespTime", minRespTime)
                    .add("maxRespTime", maxRespTime).add("totalSampleCount", totalSampleCount)
                    .add("goodSampleCount", goodSampleCount).toString();
        }
    }

    /**
     * Collects one reply of type 13 or 14 into an {@link AvailabilityByLocationResult};
     * see {@link ResultCollector}.
     */
    public static final class Collector extends Collecting<Entry>
            implements AvailabilityByLocationReport,
                ResultCollector<AvailabilityByLocationReport, AvailabilityByLocationResult> {
        private String timeStampStart;
        private String timeStampEnd;
        private String url;
        private int reportInterval;
        private int continueIdx;
        private int avgPctAvailable;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(String timeStampStart, String timeStampEnd, String url, int reportInterval,
                int continueIdx, int avgPctAvailable) {
            start();
            this.timeStampStart = timeStampStart;
            this.timeStampEnd = timeStampEnd;
            this.url = url;
            this.reportInterval = reportInterval;
            this.continueIdx = continueIdx;
            this.avgPctAvailable = avgPctAvailable;
        }

        @Override
        public void addUrlByLocationEntry(String location, String ispName, int avgRespTime,
                int minRespTime, int maxRespTime, int totalSampleCount, int goodSampleCount) {
            add(new Entry(location, ispName, avgRespTime, minRespTime, maxRespTime, totalSampleCount,
                    goodSampleCount));
        }

        @Override
        public AvailabilityByLocationReport report() {
            return this;
        }

        @Override
        public AvailabilityByLocationResult result() {
            return new AvailabilityByLocationResult(this);
        }
    }
}
