package wyn.result;

import wyn.report.ServiceabilityReport;

/**
 * A page of the serviceability report, report type 7 ("SVCABL_REPORT"): the
 * down periods of one URL, seen from one location.
 */
public final class ServiceabilityResult extends UrlSeriesResult<ServiceabilityResult.Entry> {
    private final int avgServiceableTime;

    private ServiceabilityResult(Collector c) {
        super(c);
        avgServiceableTime = c.avgServiceableTime;
    }

    /**
     * The share of the span in which the URL was serviceable.
     *
     * @return hundredths of a percent: 10000 when it never went down
     */
    public int avgServiceableTime() {
        return avgServiceableTime;
    }

    /** For logs: the header's fields and every entry. */
    @Override
    public String toString() {
        return new Show("ServiceabilityResult").add("sampleInterval", sampleInterval())
                .add("continueIdx", continueIdx()).add("avgServiceableTime", avgServiceableTime)
                .add("url", url()).add("location", location()).add("timeStampStart", timeStampStart())
                .add("timeStampEnd", timeStampEnd()).add("entries", entries()).toString();
    }

    /** One down period. Immutable. */
    public static final class Entry {
        private final String downTimeStampStart;
        private final String downTimeStampEnd;
        private final int downTime;
        private final int downSampleCount;

        Entry(String downTimeStampStart, String downTimeStampEnd, int downTime, int downSampleCount) {
            this.downTimeStampStart = downTimeStampStart;
            this.downTimeStampEnd = downTimeStampEnd;
            this.downTime = downTime;
            this.downSampleCount = downSampleCount;
        }

        /**
         * When the URL went down.
         *
         * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
         */
        public String downTimeStampStart() {
            return downTimeStampStart;
        }

        /**
         * When it came back.
         *
         * @return a time stamp as the server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
         */
        public String downTimeStampEnd() {
            return downTimeStampEnd;
        }

        /**
         * How long it was down.
         *
         * @return seconds
         */
        public int downTime() {
            return downTime;
        }

        /**
         * The samples that found it down.
         *
         * @return a count
         */
        public int downSampleCount() {
            return downSampleCount;
        }

        /** For logs: every field. */
        @Override
        public String toString() {
            return new Show("Entry").add("downTimeStampStart", downTimeStampStart)
                    .add("downTimeStampEnd", downTimeStampEnd).add("downTime", downTime)
                    .add("downSampleCount", downSampleCount).toString();
        }
    }

    /** Collects one reply of type 7 into a {@link ServiceabilityResult}; see {@link ResultCollector}. */
    public static final class Collector extends SeriesCollecting<Entry>
            implements ServiceabilityReport,
                ResultCollector<ServiceabilityReport, ServiceabilityResult> {
        private int avgServiceableTime;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(int sampleInterval, int continueIdx, int avgServiceableTime, String url,
                String location, String timeStampStart, String timeStampEnd) {
            header(sampleInterval, continueIdx, url, location, timeStampStart, timeStampEnd);
            this.avgServiceableTime = avgServiceableTime;
        }

        @Override
        public void addServiceabilityEntry(String downTimeStampStart, String downTimeStampEnd,
                int downTime, int downSampleCount) {
            add(new Entry(downTimeStampStart, downTimeStampEnd, downTime, downSampleCount));
        }

        @Override
        public ServiceabilityReport report() {
            return this;
        }

        @Override
        public ServiceabilityResult result() {
            return new ServiceabilityResult(this);
        }
    }
}
