package wyn;

import java.util.Map;

/**
 * What {@link Wyn#decode(byte[], Report, Object)} (and so every
 * {@link WynClient}) has decoded in this JVM since the jar was loaded,
 * registered in the platform MBean server as {@value #OBJECT_NAME} on the
 * first decode: any JMX client (jconsole, VisualVM, a Prometheus JMX
 * exporter) reads it without the jar, as every attribute is of an open type.
 * {@link Wyn#decoderMetrics()} gives the same figures in the JVM.
 *
 * <p>Every attribute is a counter since the jar was loaded: it only grows.
 * Each reply counts once: as decoded, refused (for one reason), a status
 * reply (with its code), ignored, or as a decode that a report method (or
 * the VM) ended with an exception. Replies given to {@code mapData}
 * directly ({@code WYNreport.mapData}, {@link Wyn#mapData}) are not counted.
 *
 * <p>The counts are kept per thread, without a lock, and added up when an
 * attribute is read; a read while decodes go on may miss the last few.
 */
public interface WynDecoderMXBean {
    /** The name the decoder's figures are registered under. */
    String OBJECT_NAME = "wyn:type=Decoder";

    /**
     * Replies decoded: the report object received every call.
     *
     * @return replies
     */
    long getRepliesDecoded();

    /**
     * The bytes of the replies decoded, length words included.
     *
     * @return bytes
     */
    long getBytesDecoded();

    /**
     * Replies refused, for any reason: no report method was called.
     *
     * @return replies
     */
    long getRepliesRefused();

    /**
     * Replies refused, by reason: {@code length_word} (no length word, or
     * one below 4 or beyond the array), {@code short} (shorter than the
     * layout of its type, or than the entries its count announces),
     * {@code other_type} (it carries the report name of another type),
     * {@code type_length} (a length no reply of its type has: types 15, 16,
     * 17 and 20).
     *
     * @return replies by reason, every reason present
     */
    Map<String, Long> getRepliesRefusedByReason();

    /**
     * Status replies, which answer a request of any type in place of its
     * report.
     *
     * @return replies
     */
    long getStatusReplies();

    /**
     * Status replies, by code: {@code URL_NOT_FOUND}, {@code FAIL_BAD_CONTIX},
     * {@code LOC_NOT_FOUND}, {@code USER_NOT_FOUND}, and {@code unknown} for
     * any other code.
     *
     * @return replies by code, every code present
     */
    Map<String, Long> getStatusRepliesByCode();

    /**
     * Replies to removing a user (type 19) that were not status replies: the
     * library reads nothing else of them. Not a fault.
     *
     * @return replies
     */
    long getRepliesIgnored();

    /**
     * Decodes that ended in an exception: a report method threw (or the VM
     * did, for instance an {@code OutOfMemoryError}).
     *
     * @return decodes
     */
    long getReportMethodsThrew();

    /**
     * Every counter by report type, one row for each of the 21 types.
     *
     * @return the rows, by report type number
     */
    ReportTypeCounts[] getReportTypes();
}
