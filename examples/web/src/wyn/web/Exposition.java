package wyn.web;

import java.math.BigDecimal;
import java.util.Locale;

import wyn.ReportTypeCounts;
import wyn.WynClientMXBean;
import wyn.WynDecoderMXBean;

/**
 * The library's figures in the Prometheus text exposition format, version
 * 0.0.4: a HELP and a TYPE line before each family, counters named
 * {@code _total}, the exchange latency as a histogram in seconds
 * ({@code _bucket{le=...}} cumulative up to {@code +Inf}, {@code _sum},
 * {@code _count}). The decoder's figures are the JVM's; the client's are
 * this application's.
 */
final class Exposition {
    /** The Content-Type of the format. */
    static final String CONTENT_TYPE = "text/plain; version=0.0.4; charset=utf-8";

    private static final String[] REASONS = {"length_word", "short", "other_type", "type_length"};
    private static final String[] CODES = {"URL_NOT_FOUND", "FAIL_BAD_CONTIX", "LOC_NOT_FOUND", "USER_NOT_FOUND",
        "unknown"};
    private static final String[] KINDS = {"connect", "deadline", "busy", "status", "refused_reply", "io", "other"};

    private final StringBuilder out = new StringBuilder(32 * 1024);

    private Exposition() {}

    /** The whole exposition: the decoder's figures, and the client's when it keeps them. */
    static String of(WynDecoderMXBean decoder, WynClientMXBean client) {
        Exposition e = new Exposition();
        e.decoder(decoder);
        if (client != null) e.client(client);
        return e.out.toString();
    }

    private void decoder(WynDecoderMXBean d) {
        ReportTypeCounts[] rows = d.getReportTypes();
        family("wyn_decoder_replies_decoded_total", "counter",
                "Replies decoded into their report objects, by report type.");
        for (ReportTypeCounts r : rows) sample("wyn_decoder_replies_decoded_total", type(r), r.getDecoded());
        family("wyn_decoder_decoded_bytes_total", "counter",
                "Bytes of the replies decoded, length words included, by report type.");
        for (ReportTypeCounts r : rows) sample("wyn_decoder_decoded_bytes_total", type(r), r.getBytesDecoded());
        family("wyn_decoder_replies_refused_total", "counter",
                "Replies the library refused (no report method called), by report type and reason.");
        for (ReportTypeCounts r : rows) {
            long[] n = {r.getRefusedLengthWord(), r.getRefusedShort(), r.getRefusedOtherType(),
                r.getRefusedTypeLength()};
            for (int i = 0; i < REASONS.length; i++) {
                sample("wyn_decoder_replies_refused_total", type(r) + ",reason=\"" + REASONS[i] + "\"", n[i]);
            }
        }
        family("wyn_decoder_status_replies_total", "counter",
                "Status replies, which answer a request in place of its report, by report type and code.");
        for (ReportTypeCounts r : rows) {
            long[] n = {r.getStatusUrlNotFound(), r.getStatusFailBadContix(), r.getStatusLocNotFound(),
                r.getStatusUserNotFound(), r.getStatusUnknown()};
            for (int i = 0; i < CODES.length; i++) {
                sample("wyn_decoder_status_replies_total", type(r) + ",code=\"" + CODES[i] + "\"", n[i]);
            }
        }
        family("wyn_decoder_replies_ignored_total", "counter",
                "Replies to removing a user that were no status reply: the library reads nothing else of them.");
        for (ReportTypeCounts r : rows) {
            if (r.getReportType() == 19) sample("wyn_decoder_replies_ignored_total", type(r), r.getIgnored());
        }
        family("wyn_decoder_report_methods_threw_total", "counter",
                "Decodes that a report method (or the JVM) ended with an exception, by report type.");
        for (ReportTypeCounts r : rows) {
            sample("wyn_decoder_report_methods_threw_total", type(r), r.getReportMethodsThrew());
        }
    }

    private void client(WynClientMXBean c) {
        String who = "server=\"" + escape(c.getAddress()) + "\"";
        family("wyn_client_exchanges_started_total", "counter", "Exchanges with the monitoring server started.");
        sample("wyn_client_exchanges_started_total", who, c.getExchangesStarted());
        family("wyn_client_exchanges_succeeded_total", "counter", "Exchanges that ended with a report or done.");
        sample("wyn_client_exchanges_succeeded_total", who, c.getExchangesSucceeded());
        family("wyn_client_exchanges_failed_total", "counter", "Exchanges that failed, by kind of failure.");
        long[] failed = {c.getFailedConnect(), c.getFailedDeadline(), c.getFailedBusy(), c.getFailedStatus(),
            c.getFailedRefusedReply(), c.getFailedIo(), c.getFailedOther()};
        for (int i = 0; i < KINDS.length; i++) {
            sample("wyn_client_exchanges_failed_total", who + ",kind=\"" + KINDS[i] + "\"", failed[i]);
        }
        family("wyn_client_exchanges_in_flight", "gauge", "Exchanges running now.");
        sample("wyn_client_exchanges_in_flight", who, c.getExchangesInFlight());
        family("wyn_client_exchanges_max", "gauge", "The most exchanges the client runs at once.");
        sample("wyn_client_exchanges_max", who, c.getMaxConcurrentExchanges());

        String h = "wyn_client_exchange_duration_seconds";
        family(h, "histogram", "Time from the connect to the reply's last byte (or the failure) of each exchange.");
        double[] bounds = c.getLatencyBucketBoundsMillis();
        long[] buckets = c.getLatencyBucketCounts();
        for (int i = 0; i < bounds.length; i++) {
            sample(h + "_bucket", who + ",le=\"" + seconds(bounds[i]) + "\"", buckets[i]);
        }
        long count = buckets[buckets.length - 1];
        sample(h + "_bucket", who + ",le=\"+Inf\"", count);
        line(h + "_sum", who, seconds(c.getLatencySumMillis()));
        sample(h + "_count", who, count);
        family("wyn_client_exchange_duration_max_seconds", "gauge",
                "The longest exchange that ended in about the last minute.");
        line("wyn_client_exchange_duration_max_seconds", who, seconds(c.getLatencyMaxLastMinuteMillis()));
    }

    private static String type(ReportTypeCounts r) {
        return "type=\"" + r.getReportType() + "\",report=\"" + escape(r.getReportName()) + "\"";
    }

    private void family(String name, String type, String help) {
        out.append("# HELP ").append(name).append(' ').append(help.replace("\\", "\\\\").replace("\n", "\\n"))
                .append('\n');
        out.append("# TYPE ").append(name).append(' ').append(type).append('\n');
    }

    private void sample(String name, String labels, long value) {
        line(name, labels, Long.toString(value));
    }

    private void line(String name, String labels, String value) {
        out.append(name).append('{').append(labels).append("} ").append(value).append('\n');
    }

    /** Milliseconds as seconds, in plain decimal notation: 2.5 as "0.0025". */
    static String seconds(double millis) {
        if (Double.isNaN(millis) || Double.isInfinite(millis)) return "NaN";
        BigDecimal s = new BigDecimal(String.format(Locale.ROOT, "%.6f", millis)).movePointLeft(3).stripTrailingZeros();
        return s.signum() == 0 ? "0" : s.toPlainString();
    }

    /** A label value: backslash, double quote and line feed escaped. */
    static String escape(String v) {
        return v.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n");
    }
}
