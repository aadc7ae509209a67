package wyn.report;

/**
 * Stream (video) report, report type 3 ("POP_VIDEOREPORT"): one entry per
 * monitored stream URL with thirteen measured values.
 */
public interface StreamReport {
    /**
     * Called once, before any entry.
     *
     * @param timeStampStart start of the reported span: a time stamp as the
     *     server writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param timeStampEnd end of the reported span: a time stamp as the server
     *     writes it ("yyyy-MM-dd HH:mm:ss", UTC)
     * @param reportInterval the report's interval, in seconds
     * @param bucket1Max upper limit of stream bucket 1, in the unit of the
     *     stream values (the layout does not name it)
     * @param bucket2Max upper limit of stream bucket 2, in the same unit
     * @param bucket3Max upper limit of stream bucket 3, in the same unit
     * @param bucket4Max upper limit of stream bucket 4, in the same unit
     */
    void setData(String timeStampStart, String timeStampEnd, int reportInterval, int bucket1Max,
            int bucket2Max, int bucket3Max, int bucket4Max);

    /**
     * Called once per stream, in the server's order. A stream whose URL
     * length the server gives as below 10 ends the list.
     *
     * @param url the stream's URL
     * @param entryTag a short tag of at most three characters (the sample
     *     server sends "HD", "SD" or "AUD")
     * @param value1 the first of the thirteen values, in the order the
     *     server sends them; their meaning is the server's
     * @param value2 second value
     * @param value3 third value
     * @param value4 fourth value
     * @param value5 fifth value
     * @param value6 sixth value
     * @param value7 seventh value
     * @param value8 eighth value
     * @param value9 ninth value
     * @param value10 tenth value
     * @param value11 eleventh value
     * @param value12 twelfth value
     * @param value13 thirteenth value
     */
    void addVideoEntry(String url, String entryTag, int value1, int value2, int value3,
            int value4, int value5, int value6, int value7, int value8, int value9, int value10,
            int value11, int value12, int value13);
}
