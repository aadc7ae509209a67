package wyn.report;

/**
 * Page performance report, report type 1 ("POP_PAGE_REPORT"): the pages of
 * the site with their use counts and a histogram of their response times in
 * five buckets.
 */
public interface PopPageReport {
    /**
     * Called once, before any page.
     *
     * @param decodedAt the time the reply was decoded, in UTC, in the C
     *     library's asctime form ("Wed Jun 30 21:49:08 1993\n", 25
     *     characters, the newline included); not a field of the reply
     * @param bucket1Max upper limit of response-time bucket 1, in milliseconds:
     *     a request of at most this long falls into bucket 1
     * @param bucket2Max upper limit of bucket 2, in milliseconds
     * @param bucket3Max upper limit of bucket 3, in milliseconds
     * @param bucket4Max upper limit of bucket 4, in milliseconds (bucket 5
     *     holds the rest)
     */
    void setMaxBuckets(String decodedAt, int bucket1Max, int bucket2Max, int bucket3Max,
            int bucket4Max);

    /**
     * Called once per page, in the server's order. A page whose URL length
     * the server gives as below 10 ends the list; it and the pages after it
     * are not delivered.
     *
     * @param displayUrl the page's URL ready for an HTML table cell: a
     *     leading "http://www.", "http://" or "www." removed, at most 256
     *     characters kept, and cut into lines of about 35 characters joined
     *     by {@code "<br>"}. The URL text itself is not HTML-escaped: escape
     *     the parts between the {@code "<br>"} markers before writing them into
     *     a page.
     * @param useCount how often the page was requested: a count
     * @param totalResponseTime sum of the page's response times, in
     *     milliseconds
     * @param bucket1Count requests whose response time fell into bucket 1: a
     *     count
     * @param bucket2Count requests in bucket 2: a count
     * @param bucket3Count requests in bucket 3: a count
     * @param bucket4Count requests in bucket 4: a count
     * @param bucket5Count requests above the limit of bucket 4: a count
     */
    void addPopPage(String displayUrl, int useCount, int totalResponseTime, int bucket1Count,
            int bucket2Count, int bucket3Count, int bucket4Count, int bucket5Count);
}
