package wyn.result;

import wyn.report.ByUrlReport;

/**
 * A page of the statistics of a user's URLs, one entry per URL, report type 18
 * ("USER_URLS_REPRT").
 */
public final class ByUrlResult extends ListResult<ByUrlResult.Entry> {
    private final String timeStampStart;
    private final String timeStampEnd;
    private final int reportInterval;

    private ByUrlResult(Collector c) {
        super(c.collected(), c.continueIdx);
        timeStampStart = c.timeStampStart;
        timeStampEnd = c.timeStampEnd;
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
        return new Show("ByUrlResult").add("timeStampStart", timeStampStart)
                .add("timeStampEnd", timeStampEnd).add("reportInterval", reportInterval)
                .add("continueIdx", continueIdx()).add("entries", entries()).toString();
    }

    /** The figures of one URL over the span. Immutable. */
    public static final class Entry {
        private final String url;
        private final int avgRespTime;
        private final int minRespTime;
        private final int maxRespTime;
        private final int pctAvailable;
        private final int totalSampleCount;
        private final int goodSampleCount;

        Entry(String url, int avgRespTime, int minRespTime, int maxRespTime, int pctAvailable,
                int totalSampleCount, int goodSampleCount) {
            this.url = url;
            this.avgRespTime = avgRespTime;
            this.minRespTime = minRespTime;
            this.maxRespTime = maxRespTime;
            this.pctAvailable = pctAvailable;
            this.totalSampleCount = totalSampleCount;
            this.goodSampleCount = goodSampleCount;
        }

        /**
         * The URL.
         *
         * @return the URL as the server sent it
         */
        public String url() {
            return url;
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
         * The URL's availability over the span.
         *
         * @return percent, 0 to 100
         */
        public int pctAvailable() {
            return pctAvailable;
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
            return new Show("Entry").add("url", url).add("avgRespTime", avgRespTime)
                    .add("minRespTime", minRespTime).add("maxRespTime", maxRespTime)
                    .add("pctAvailable", pctAvailable).add("totalSampleCount", totalSampleCount)
                    .add("goodSampleCount", goodSampleCount).toString();
        }
    }

    /** Collects one reply of type 18 into a {@link ByUrlResult}; see {@link ResultCollector}. */
    public static final class Collector extends Collecting<Entry>
            implements ByUrlReport, ResultCollector<ByUrlReport, ByUrlResult> {
        private String timeStampStart;
        private String timeStampEnd;
        private int reportInterval;
        private int continueIdx;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(String timeStampStart, String timeStampEnd, int reportInterval,
                int continueIdx) {
            start();
            this.timeStampStart = timeStampStart;
            this.timeStampEnd = timeStampEnd;
            this.reportInterval = reportInterval;
            this.continueIdx = continueIdx;
        }

        @Override
        public void addByURLEntry(String url, int avgRespTime, int minRespTime, int maxRespTime,
                int pctAvailable, int totalSampleCount, int goodSampleCount) {
            add(new Entry(url, avgRespTime, minRespTime, maxRespTime, pctAvailable, totalSampleCount,
                    goodSampleCount));
        }

        @Override
        public ByUrlReport report() {
            return this;
        }

        @Override
        public ByUrlResult result() {
            return new ByUrlResult(this);
        }
    }
}
