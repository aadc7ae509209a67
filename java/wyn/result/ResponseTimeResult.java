package wyn.result;

import wyn.report.ResponseTimeReport;

/**
 * A page of the response-time report, report type 6 ("AV_RESPTIME_REP"):
 * response times of one URL, period by period.
 */
public final class ResponseTimeResult extends UrlSeriesResult<ResponseTimeResult.Entry> {

    private ResponseTimeResult(Collector c) {
        super(c);
    }

    /** For logs: the header's fields and every entry. */
    @Override
    public String toString() {
        return new Show("ResponseTimeResult").add("sampleInterval", sampleInterval())
                .add("continueIdx", continueIdx()).add("url", url()).add("location", location())
                .add("timeStampStart", timeStampStart()).add("timeStampEnd", timeStampEnd())
                .add("entries", entries()).toString();
    }

    /** The response times of one period. Immutable. */
    public static final class Entry {
        private final String periodTimeStampStart;
        private final int minRespTime;
        private final int maxRespTime;
        private final int avgRespTime;
        private final int totalSampleCount;
        private final int goodSampleCount;

        Entry(String periodTimeStampStart, int minRespTime, int maxRespTime, int avgRespTime,
                int totalSampleCount, int goodSampleCount) {
            this.periodTimeStampStart = periodTimeStampStart;
            this.minRespTime = minRespTime;
            this.maxRespTime = maxRespTime;
            this.avgRespTime = avgRespTime;
            this.totalSampleCount = totalSampleCount;
            this.goodSampleCount = goodSampleCount;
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
         * The shortest response time in the period.
         *
         * @return milliseconds
         */
        public int minRespTime() {
            return minRespTime;
        }

        /**
         * The longest response time in the period.
         *
         * @return milliseconds
         */
        public int maxRespTime() {
            return maxRespTime;
        }

        /**
         * The average response time in the period.
         *
         * @return milliseconds
         */
        public int avgRespTime() {
            return avgRespTime;
        }

        /**
         * The samples taken in the period.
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
            return new Show("Entry").add("periodTimeStampStart", periodTimeStampStart)
                    .add("minRespTime", minRespTime).add("maxRespTime", maxRespTime)
                    .add("avgRespTime", avgRespTime).add("totalSampleCount", totalSampleCount)
                    .add("goodSampleCount", goodSampleCount).toString();
        }
    }

    /** Collects one reply of type 6 into a {@link ResponseTimeResult}; see {@link ResultCollector}. */
    public static final class Collector extends SeriesCollecting<Entry>
            implements ResponseTimeReport, ResultCollector<ResponseTimeReport, ResponseTimeResult> {

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(int sampleInterval, int continueIdx, String url, String location,
                String timeStampStart, String timeStampEnd) {
            header(sampleInterval, continueIdx, url, location, timeStampStart, timeStampEnd);
        }

        @Override
        public void addRsptimeEntry(String periodTimeStampStart, int minRespTime, int maxRespTime,
                int avgRespTime, int totalSampleCount, int goodSampleCount) {
            add(new Entry(periodTimeStampStart, minRespTime, maxRespTime, avgRespTime,
                    totalSampleCount, goodSampleCount));
        }

        @Override
        public ResponseTimeReport report() {
            return this;
        }

        @Override
        public ResponseTimeResult result() {
            return new ResponseTimeResult(this);
        }
    }
}
