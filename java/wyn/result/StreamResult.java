package wyn.result;

import java.time.Duration;
import java.time.Instant;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Objects;

import wyn.report.StreamReport;

/**
 * The stream (video) report, report type 3 ("POP_VIDEOREPORT"): one entry per
 * monitored stream URL with thirteen measured values. It comes in one piece.
 */
public final class StreamResult extends ListResult<StreamResult.Entry> {
    private final String timeStampStart;
    private final Instant timeStampStartInstant;
    private final String timeStampEnd;
    private final Instant timeStampEndInstant;
    private final int reportInterval;
    private final int bucket1Max;
    private final int bucket2Max;
    private final int bucket3Max;
    private final int bucket4Max;

    private StreamResult(Collector c) {
        super(c.collected(), 0);
        timeStampStart = c.timeStampStart;
        timeStampStartInstant = Stamps.instant(timeStampStart);
        timeStampEnd = c.timeStampEnd;
        timeStampEndInstant = Stamps.instant(timeStampEnd);
        reportInterval = c.reportInterval;
        bucket1Max = c.bucket1Max;
        bucket2Max = c.bucket2Max;
        bucket3Max = c.bucket3Max;
        bucket4Max = c.bucket4Max;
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
     * {@link #timeStampStart()} as an instant, read once when the result was made.
     *
     * @return the instant; null when the text is not a time stamp
     *     "yyyy-MM-dd HH:mm:ss" of a real date and time (UTC)
     */
    public Instant timeStampStartInstant() {
        return timeStampStartInstant;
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
     * {@link #timeStampEnd()} as an instant, read once when the result was made.
     *
     * @return the instant; null when the text is not a time stamp
     *     "yyyy-MM-dd HH:mm:ss" of a real date and time (UTC)
     */
    public Instant timeStampEndInstant() {
        return timeStampEndInstant;
    }

    /**
     * The report's interval.
     *
     * @return seconds
     */
    public int reportInterval() {
        return reportInterval;
    }

    /**
     * {@link #reportInterval()} as a duration.
     *
     * @return the duration (negative when the server sent a negative count)
     */
    public Duration reportIntervalDuration() {
        return Duration.ofSeconds(reportInterval);
    }

    /**
     * The upper limit of stream bucket 1.
     *
     * @return the limit, in the unit of the stream values (the layout does
     *     not name it)
     */
    public int bucket1Max() {
        return bucket1Max;
    }

    /**
     * The upper limit of stream bucket 2.
     *
     * @return the limit, in the unit of the stream values
     */
    public int bucket2Max() {
        return bucket2Max;
    }

    /**
     * The upper limit of stream bucket 3.
     *
     * @return the limit, in the unit of the stream values
     */
    public int bucket3Max() {
        return bucket3Max;
    }

    /**
     * The upper limit of stream bucket 4.
     *
     * @return the limit, in the unit of the stream values
     */
    public int bucket4Max() {
        return bucket4Max;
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
        if (!(o instanceof StreamResult)) return false;
        StreamResult r = (StreamResult) o;
        return sameList(r) && Objects.equals(timeStampStart, r.timeStampStart)
                && Objects.equals(timeStampEnd, r.timeStampEnd)
                && reportInterval == r.reportInterval && bucket1Max == r.bucket1Max
                && bucket2Max == r.bucket2Max && bucket3Max == r.bucket3Max
                && bucket4Max == r.bucket4Max;
    }

    /** A hash code of the same fields. */
    @Override
    public int hashCode() {
        int h = listHash();
        h = 31 * h + Objects.hashCode(timeStampStart);
        h = 31 * h + Objects.hashCode(timeStampEnd);
        h = 31 * h + reportInterval;
        h = 31 * h + bucket1Max;
        h = 31 * h + bucket2Max;
        h = 31 * h + bucket3Max;
        h = 31 * h + bucket4Max;
        return h;
    }

    /** For logs: the header's fields, the first ten entries and how many more. */
    @Override
    public String toString() {
        return new Show("StreamResult").add("timeStampStart", timeStampStart)
                .add("timeStampEnd", timeStampEnd).add("reportInterval", reportInterval)
                .add("bucket1Max", bucket1Max).add("bucket2Max", bucket2Max).add("bucket3Max",
                        bucket3Max)
                .add("bucket4Max", bucket4Max).entries(entries()).toString();
    }

    /** One stream. Immutable. */
    public static final class Entry {
        private final String url;
        private final String entryTag;
        private final List<Integer> values;

        Entry(String url, String entryTag, List<Integer> values) {
            this.url = url;
            this.entryTag = entryTag;
            this.values = Collections.unmodifiableList(values);
        }

        /**
         * The stream's URL.
         *
         * @return the URL as the server sent it
         */
        public String url() {
            return url;
        }

        /**
         * The stream's tag.
         *
         * @return a short text of at most three characters (the sample server
         *     sends "HD", "SD" or "AUD")
         */
        public String entryTag() {
            return entryTag;
        }

        /**
         * The thirteen values, in the order the server sends them. The layout
         * does not name them; their meaning is the server's.
         *
         * @return an unmodifiable list of 13 values, {@code value1} first
         */
        public List<Integer> values() {
            return values;
        }

        /**
         * One of the thirteen values.
         *
         * @param n which value, 1 to 13
         * @return the value as the server sent it
         * @throws IndexOutOfBoundsException for any other {@code n}
         */
        public int value(int n) {
            if (n < 1 || n > values.size()) {
                throw new IndexOutOfBoundsException("value " + n + ": the values are 1 to "
                        + values.size());
            }
            return values.get(n - 1);
        }

        /**
         * Whether {@code o} is an entry of this class with equal fields.
         *
         * @param o the object to compare with
         * @return true when they are equal
         */
        @Override
        public boolean equals(Object o) {
            if (o == this) return true;
            if (!(o instanceof Entry)) return false;
            Entry r = (Entry) o;
            return Objects.equals(url, r.url) && Objects.equals(entryTag, r.entryTag)
                    && Objects.equals(values, r.values);
        }

        /** A hash code of the same fields. */
        @Override
        public int hashCode() {
            int h = Objects.hashCode(url);
            h = 31 * h + Objects.hashCode(entryTag);
            h = 31 * h + Objects.hashCode(values);
            return h;
        }

        /** For logs: every field. */
        @Override
        public String toString() {
            return new Show("Entry").add("url", url).add("entryTag", entryTag).add("values", values)
                    .toString();
        }
    }

    /** Collects one reply of type 3 into a {@link StreamResult}; see {@link ResultCollector}. */
    public static final class Collector extends Collecting<Entry>
            implements StreamReport, ResultCollector<StreamReport, StreamResult> {
        private String timeStampStart;
        private String timeStampEnd;
        private int reportInterval;
        private int bucket1Max;
        private int bucket2Max;
        private int bucket3Max;
        private int bucket4Max;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(String timeStampStart, String timeStampEnd, int reportInterval,
                int bucket1Max, int bucket2Max, int bucket3Max, int bucket4Max) {
            start();
            this.timeStampStart = timeStampStart;
            this.timeStampEnd = timeStampEnd;
            this.reportInterval = reportInterval;
            this.bucket1Max = bucket1Max;
            this.bucket2Max = bucket2Max;
            this.bucket3Max = bucket3Max;
            this.bucket4Max = bucket4Max;
        }

        @Override
        public void addVideoEntry(String url, String entryTag, int value1, int value2, int value3,
                int value4, int value5, int value6, int value7, int value8, int value9,
                int value10, int value11, int value12, int value13) {
            List<Integer> values = new ArrayList<>(13);
            Collections.addAll(values, value1, value2, value3, value4, value5, value6, value7, value8,
                    value9, value10, value11, value12, value13);
            add(new Entry(url, entryTag, values));
        }

        @Override
        public StreamReport report() {
            return this;
        }

        @Override
        public StreamResult result() {
            return new StreamResult(this);
        }
    }
}
