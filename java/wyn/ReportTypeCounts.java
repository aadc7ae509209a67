package wyn;

import wyn.report.ReportType;

/**
 * The decoder's counters of one report type, as
 * {@link WynDecoderMXBean#getReportTypes()} gives them; a JMX client sees a
 * composite value with an item per getter ({@code reportType},
 * {@code decoded}, ...). Counts of replies, except {@link #getBytesDecoded()}.
 */
public final class ReportTypeCounts {
    private final ReportType type;
    private final long[] c;

    ReportTypeCounts(ReportType type, long[] counts) {
        this.type = type;
        this.c = counts;
    }

    /** @return the report type's number, 1 to 21 */
    public int getReportType() {
        return type.number();
    }

    /** @return the report name its replies carry, for instance {@code AV_RESPTIME_REP} */
    public String getReportName() {
        return type.reportName();
    }

    /** @return replies decoded */
    public long getDecoded() {
        return c[DecoderMetrics.DECODED];
    }

    /** @return bytes of the replies decoded */
    public long getBytesDecoded() {
        return c[DecoderMetrics.BYTES];
    }

    /** @return replies refused for their length word */
    public long getRefusedLengthWord() {
        return c[DecoderMetrics.REFUSED_LENGTH_WORD];
    }

    /** @return replies refused as shorter than their layout or their count */
    public long getRefusedShort() {
        return c[DecoderMetrics.REFUSED_SHORT];
    }

    /** @return replies refused as carrying the name of another type */
    public long getRefusedOtherType() {
        return c[DecoderMetrics.REFUSED_OTHER_TYPE];
    }

    /** @return replies refused for a length no reply of the type has */
    public long getRefusedTypeLength() {
        return c[DecoderMetrics.REFUSED_TYPE_LENGTH];
    }

    /** @return status replies {@code URL_NOT_FOUND} */
    public long getStatusUrlNotFound() {
        return c[DecoderMetrics.STATUS_FIRST];
    }

    /** @return status replies {@code FAIL_BAD_CONTIX} */
    public long getStatusFailBadContix() {
        return c[DecoderMetrics.STATUS_FIRST + 1];
    }

    /** @return status replies {@code LOC_NOT_FOUND} */
    public long getStatusLocNotFound() {
        return c[DecoderMetrics.STATUS_FIRST + 2];
    }

    /** @return status replies {@code USER_NOT_FOUND} */
    public long getStatusUserNotFound() {
        return c[DecoderMetrics.STATUS_FIRST + 3];
    }

    /** @return status replies with a code the library does not know */
    public long getStatusUnknown() {
        return c[DecoderMetrics.STATUS_FIRST + 4];
    }

    /** @return replies to removing a user that were no status reply (type 19 only) */
    public long getIgnored() {
        return c[DecoderMetrics.IGNORED];
    }

    /** @return decodes that a report method (or the VM) ended with an exception */
    public long getReportMethodsThrew() {
        return c[DecoderMetrics.THREW];
    }
}
