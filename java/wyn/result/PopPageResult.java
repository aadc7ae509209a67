package wyn.result;

import java.time.Duration;
import java.time.Instant;
import java.util.Objects;

import wyn.report.PopPageReport;

/**
 * The page performance report, report type 1 ("POP_PAGE_REPORT"): the site's
 * pages with their use counts and a histogram of their response times in
 * five buckets. It comes in one piece.
 */
public final class PopPageResult extends ListResult<PopPageResult.Entry> {
    private final String decodedAt;
    private final Instant decodedAtInstant;
    private final int bucket1Max;
    private final int bucket2Max;
    private final int bucket3Max;
    private final int bucket4Max;

    private PopPageResult(Collector c) {
        super(c.collected(), 0);
        decodedAt = c.decodedAt;
        decodedAtInstant = Stamps.asctime(decodedAt);
        bucket1Max = c.bucket1Max;
        bucket2Max = c.bucket2Max;
        bucket3Max = c.bucket3Max;
        bucket4Max = c.bucket4Max;
    }

    /**
     * When the library decoded the reply: not a field of the reply.
     *
     * @return the time in UTC in the C library's asctime form,
     *     "Wed Jun 30 21:49:08 1993\n" (25 characters, the newline included)
     */
    public String decodedAt() {
        return decodedAt;
    }

    /**
     * {@link #decodedAt()} as an instant, read once when the result was made.
     *
     * @return the instant; null when the text is not an asctime text of a
     *     real date and time (UTC)
     */
    public Instant decodedAtInstant() {
        return decodedAtInstant;
    }

    /**
     * The upper limit of response-time bucket 1: a page view of at most this
     * long falls into bucket 1.
     *
     * @return milliseconds
     */
    public int bucket1Max() {
        return bucket1Max;
    }

    /**
     * {@link #bucket1Max()} as a duration.
     *
     * @return the duration (negative when the server sent a negative count)
     */
    public Duration bucket1MaxDuration() {
        return Duration.ofMillis(bucket1Max);
    }

    /**
     * The upper limit of bucket 2 (above {@link #bucket1Max()}).
     *
     * @return milliseconds
     */
    public int bucket2Max() {
        return bucket2Max;
    }

    /**
     * {@link #bucket2Max()} as a duration.
     *
     * @return the duration (negative when the server sent a negative count)
     */
    public Duration bucket2MaxDuration() {
        return Duration.ofMillis(bucket2Max);
    }

    /**
     * The upper limit of bucket 3 (above {@link #bucket2Max()}).
     *
     * @return milliseconds
     */
    public int bucket3Max() {
        return bucket3Max;
    }

    /**
     * {@link #bucket3Max()} as a duration.
     *
     * @return the duration (negative when the server sent a negative count)
     */
    public Duration bucket3MaxDuration() {
        return Duration.ofMillis(bucket3Max);
    }

    /**
     * The upper limit of bucket 4 (above {@link #bucket3Max()}); bucket 5
     * holds everything above it.
     *
     * @return milliseconds
     */
    public int bucket4Max() {
        return bucket4Max;
    }

    /**
     * {@link #bucket4Max()} as a duration.
     *
     * @return the duration (negative when the server sent a negative count)
     */
    public Duration bucket4MaxDuration() {
        return Duration.ofMillis(bucket4Max);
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
        if (!(o instanceof PopPageResult)) return false;
        PopPageResult r = (PopPageResult) o;
        return sameList(r) && Objects.equals(decodedAt, r.decodedAt) && bucket1Max == r.bucket1Max
                && bucket2Max == r.bucket2Max && bucket3Max == r.bucket3Max
                && bucket4Max == r.bucket4Max;
    }

    /** A hash code of the same fields. */
    @Override
    public int hashCode() {
        int h = listHash();
        h = 31 * h + Objects.hashCode(decodedAt);
        h = 31 * h + bucket1Max;
        h = 31 * h + bucket2Max;
        h = 31 * h + bucket3Max;
        h = 31 * h + bucket4Max;
        return h;
    }

    /** For logs: the header's fields, the first ten entries and how many more. */
    @Override
    public String toString() {
        return new Show("PopPageResult").add("decodedAt", decodedAt).add("bucket1Max", bucket1Max)
                .add("bucket2Max", bucket2Max).add("bucket3Max", bucket3Max).add("bucket4Max",
                        bucket4Max)
                .entries(entries()).toString();
    }

    /** One page of the site. Immutable. */
    public static final class Entry {
        private final String displayUrl;
        private final int useCount;
        private final int totalResponseTime;
        private final int bucket1Count;
        private final int bucket2Count;
        private final int bucket3Count;
        private final int bucket4Count;
        private final int bucket5Count;

        Entry(String displayUrl, int useCount, int totalResponseTime, int bucket1Count,
                int bucket2Count, int bucket3Count, int bucket4Count, int bucket5Count) {
            this.displayUrl = displayUrl;
            this.useCount = useCount;
            this.totalResponseTime = totalResponseTime;
            this.bucket1Count = bucket1Count;
            this.bucket2Count = bucket2Count;
            this.bucket3Count = bucket3Count;
            this.bucket4Count = bucket4Count;
            this.bucket5Count = bucket5Count;
        }

        /**
         * The page's URL, ready for an HTML table cell.
         *
         * @return the URL with a leading "http://www.", "http://" or "www."
         *     removed, at most 256 characters kept, cut into lines of about 35
         *     characters joined by {@code "<br>"}; the parts between the
         *     {@code "<br>"} markers are the server's text, not HTML-escaped
         */
        public String displayUrl() {
            return displayUrl;
        }

        /**
         * How often the page was requested.
         *
         * @return a count
         */
        public int useCount() {
            return useCount;
        }

        /**
         * The sum of the page's response times.
         *
         * @return milliseconds
         */
        public int totalResponseTime() {
            return totalResponseTime;
        }

        /**
         * {@link #totalResponseTime()} as a duration.
         *
         * @return the duration (negative when the server sent a negative count)
         */
        public Duration totalResponseTimeDuration() {
            return Duration.ofMillis(totalResponseTime);
        }

        /**
         * The requests whose response time fell into bucket 1.
         *
         * @return a count
         */
        public int bucket1Count() {
            return bucket1Count;
        }

        /**
         * The requests in bucket 2.
         *
         * @return a count
         */
        public int bucket2Count() {
            return bucket2Count;
        }

        /**
         * The requests in bucket 3.
         *
         * @return a count
         */
        public int bucket3Count() {
            return bucket3Count;
        }

        /**
         * The requests in bucket 4.
         *
         * @return a count
         */
        public int bucket4Count() {
            return bucket4Count;
        }

        /**
         * The requests above the limit of bucket 4.
         *
         * @return a count
         */
        public int bucket5Count() {
            return bucket5Count;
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
            return Objects.equals(displayUrl, r.displayUrl) && useCount == r.useCount
                    && totalResponseTime == r.totalResponseTime && bucket1Count == r.bucket1Count
                    && bucket2Count == r.bucket2Count && bucket3Count == r.bucket3Count
                    && bucket4Count == r.bucket4Count && bucket5Count == r.bucket5Count;
        }

        /** A hash code of the same fields. */
        @Override
        public int hashCode() {
            int h = Objects.hashCode(displayUrl);
            h = 31 * h + useCount;
            h = 31 * h + totalResponseTime;
            h = 31 * h + bucket1Count;
            h = 31 * h + bucket2Count;
            h = 31 * h + bucket3Count;
            h = 31 * h + bucket4Count;
            h = 31 * h + bucket5Count;
            return h;
        }

        /** For logs: every field. */
        @Override
        public String toString() {
            return new Show("Entry").add("displayUrl", displayUrl).add("useCount", useCount)
                    .add("totalResponseTime", totalResponseTime).add("bucket1Count", bucket1Count)
                    .add("bucket2Count", bucket2Count).add("bucket3Count", bucket3Count)
                    .add("bucket4Count", bucket4Count).add("bucket5Count", bucket5Count).toString();
        }
    }

    /** Collects one reply of type 1 into a {@link PopPageResult}; see {@link ResultCollector}. */
    public static final class Collector extends Collecting<Entry>
            implements PopPageReport, ResultCollector<PopPageReport, PopPageResult> {
        private String decodedAt;
        private int bucket1Max;
        private int bucket2Max;
        private int bucket3Max;
        private int bucket4Max;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setMaxBuckets(String decodedAt, int bucket1Max, int bucket2Max, int bucket3Max,
                int bucket4Max) {
            start();
            this.decodedAt = decodedAt;
            this.bucket1Max = bucket1Max;
            this.bucket2Max = bucket2Max;
            this.bucket3Max = bucket3Max;
            this.bucket4Max = bucket4Max;
        }

        @Override
        public void addPopPage(String displayUrl, int useCount, int totalResponseTime,
                int bucket1Count, int bucket2Count, int bucket3Count, int bucket4Count,
                int bucket5Count) {
            add(new Entry(displayUrl, useCount, totalResponseTime, bucket1Count, bucket2Count,
                    bucket3Count, bucket4Count, bucket5Count));
        }

        @Override
        public PopPageReport report() {
            return this;
        }

        @Override
        public PopPageResult result() {
            return new PopPageResult(this);
        }
    }
}
