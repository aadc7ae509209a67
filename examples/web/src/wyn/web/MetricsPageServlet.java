package wyn.web;

import static wyn.table.HtmlText.escape;

import java.io.IOException;
import java.io.PrintWriter;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.atomic.AtomicReference;

import jakarta.servlet.http.HttpServletRequest;
import jakarta.servlet.http.HttpServletResponse;

import wyn.ReportTypeCounts;
import wyn.Wyn;
import wyn.WynClientMXBean;
import wyn.WynDecoderMXBean;

/**
 * The administrators' Metrics page, {@code /figures}: what this
 * application's client has done with the monitoring server (exchanges by
 * outcome, in flight, the latency histogram as an SVG chart) and what the
 * library has decoded in this JVM, each count with its rate. A rate is the
 * change since an earlier look at the figures (kept by this servlet, at
 * least {@value #RATE_SECONDS} seconds old) over the seconds between; the
 * page loads itself again every {@value #REFRESH_SECONDS} seconds. The same
 * figures go to a scraper at {@code /metrics} ({@link MetricsServlet}) and
 * to any JMX client.
 */
public final class MetricsPageServlet extends FrontServlet {
    private static final long serialVersionUID = 1L;
    static final int REFRESH_SECONDS = 10;
    static final int RATE_SECONDS = 5;

    /** The figures at one moment. */
    private static final class Look {
        final long at = System.nanoTime();
        final long[] counts;

        Look(long[] counts) {
            this.counts = counts;
        }
    }

    /** The look that rates are taken against, and the one that replaces it once it is old enough. */
    private final transient AtomicReference<Look[]> looks = new AtomicReference<>();

    private static final String[] CLIENT_ROWS = {"Exchanges started", "Succeeded", "Failed: connect",
        "Failed: deadline", "Failed: busy (the bound on exchanges)", "Failed: status reply",
        "Failed: refused reply", "Failed: connection (I/O)", "Failed: other (a report method threw)"};
    private static final String[] DECODER_ROWS = {"Replies decoded", "Bytes decoded", "Replies refused",
        "Status replies", "Replies ignored (type 19)", "Report methods threw"};

    @Override
    String allow() {
        return "GET";
    }

    @Override
    void get(HttpServletRequest request, HttpServletResponse response) throws IOException {
        Object m = getServletContext().getAttribute(Monitor.ATTRIBUTE);
        WynClientMXBean client = m instanceof Monitor ? ((Monitor) m).metrics() : null;
        WynDecoderMXBean decoder = Wyn.decoderMetrics();
        long[] c = client == null ? new long[CLIENT_ROWS.length] : new long[] {client.getExchangesStarted(),
            client.getExchangesSucceeded(), client.getFailedConnect(), client.getFailedDeadline(),
            client.getFailedBusy(), client.getFailedStatus(), client.getFailedRefusedReply(), client.getFailedIo(),
            client.getFailedOther()};
        long[] d = {decoder.getRepliesDecoded(), decoder.getBytesDecoded(), decoder.getRepliesRefused(),
            decoder.getStatusReplies(), decoder.getRepliesIgnored(), decoder.getReportMethodsThrew()};
        long[] now = new long[c.length + d.length];
        System.arraycopy(c, 0, now, 0, c.length);
        System.arraycopy(d, 0, now, c.length, d.length);
        Look here = new Look(now);
        Look then = earlier(here);
        double seconds = then == null ? 0 : (here.at - then.at) / 1e9;

        PrintWriter out = Html.begin(request, response, 200, "Metrics", "metrics", REFRESH_SECONDS);
        out.print("<p id=\"rates\">Counts since the library was loaded (the client's: since this application"
                + " started); ");
        out.print(then == null ? "rates appear at the next load of this page."
                : String.format(Locale.ROOT, "rates per second over the last %.0f seconds.", seconds));
        out.print(" The page loads again every " + REFRESH_SECONDS + " seconds. Scrapers read the same figures at"
                + " <code>/metrics</code>, JMX clients as the MXBeans <code>wyn:type=Client</code> and"
                + " <code>wyn:type=Decoder</code>.</p>\n");

        out.print("<h2>Monitoring server</h2>\n");
        if (client == null) {
            out.print("<p id=\"no-client\">This application's client keeps no figures.</p>\n");
        } else {
            out.print("<p>Server <code>");
            out.print(escape(client.getAddress()));
            out.print("</code>: <span id=\"in-flight\">" + client.getExchangesInFlight() + "</span> of "
                    + client.getMaxConcurrentExchanges() + " exchanges in flight.</p>\n");
            table(out, "client", CLIENT_ROWS, now, then, 0, seconds);
            latency(out, client);
        }

        out.print("<h2>Decoder (every application of this server)</h2>\n");
        table(out, "decoder", DECODER_ROWS, now, then, c.length, seconds);
        types(out, decoder);
        Html.end(out);
    }

    /** The look to take rates against; keeps this one for later looks once that one is old enough. */
    private Look earlier(Look here) {
        long old = RATE_SECONDS * 1_000_000_000L;
        while (true) {
            Look[] kept = looks.get();
            if (kept == null) {
                if (looks.compareAndSet(null, new Look[] {here, here})) return null;
                continue;
            }
            // kept[0]: the base of the rates; kept[1]: the newest look, the next base once it is old enough.
            Look base = here.at - kept[1].at >= old ? kept[1] : kept[0];
            if (base == here || here.at - base.at <= 0) return null;
            Look[] next = {base, here.at - kept[1].at >= old ? here : kept[1]};
            if (looks.compareAndSet(kept, next)) return base;
        }
    }

    private static void table(PrintWriter out, String id, String[] rows, long[] now, Look then, int from,
            double seconds) {
        out.print("<table id=\"" + id + "\"><tr><th></th><th>Count</th><th>Per second</th></tr>\n");
        for (int i = 0; i < rows.length; i++) {
            long v = now[from + i];
            out.print("<tr><th>");
            out.print(escape(rows[i]));
            out.print("</th><td class=\"n\">" + v + "</td><td class=\"n\">");
            if (then != null && seconds > 0) {
                out.print(String.format(Locale.ROOT, "%.2f", Math.max(0, v - then.counts[from + i]) / seconds));
            }
            out.print("</td></tr>\n");
        }
        out.print("</table>\n");
    }

    private static void latency(PrintWriter out, WynClientMXBean client) {
        double[] bounds = client.getLatencyBucketBoundsMillis();
        long[] cumulative = client.getLatencyBucketCounts();
        long count = cumulative[cumulative.length - 1];
        List<String> labels = new ArrayList<>();
        List<Long> values = new ArrayList<>();
        for (int i = 0; i < cumulative.length; i++) {
            labels.add(i < bounds.length ? "\u2264 " + millis(bounds[i]) : "> " + millis(bounds[bounds.length - 1]));
            values.add(cumulative[i] - (i == 0 ? 0 : cumulative[i - 1]));
        }
        out.print("<p id=\"latency\">Exchange time: " + count + " exchanges timed");
        if (count > 0) {
            out.print(String.format(Locale.ROOT, ", %.1f ms on average", client.getLatencySumMillis() / count));
        }
        out.print(String.format(Locale.ROOT, "; the longest in the last minute %.1f ms.</p>\n",
                client.getLatencyMaxLastMinuteMillis()));
        out.print(Chart.bars("latency-chart", "Exchanges by time taken", "Exchanges", "Time taken (connect to last"
                + " byte of the reply)", labels, values));
    }

    private static String millis(double ms) {
        return ms >= 1000 ? (ms % 1000 == 0 ? String.valueOf((long) ms / 1000) : String.valueOf(ms / 1000)) + " s"
                : (ms == Math.rint(ms) ? String.valueOf((long) ms) : String.valueOf(ms)) + " ms";
    }

    private static void types(PrintWriter out, WynDecoderMXBean decoder) {
        out.print("<table id=\"types\"><tr><th>Report type</th><th>Decoded</th><th>Bytes</th><th>Refused"
                + " (length word / short / other type / length)</th><th>Status replies</th><th>Threw</th></tr>\n");
        boolean any = false;
        for (ReportTypeCounts r : decoder.getReportTypes()) {
            long refused = r.getRefusedLengthWord() + r.getRefusedShort() + r.getRefusedOtherType()
                    + r.getRefusedTypeLength();
            long status = r.getStatusUrlNotFound() + r.getStatusFailBadContix() + r.getStatusLocNotFound()
                    + r.getStatusUserNotFound() + r.getStatusUnknown();
            if (r.getDecoded() + refused + status + r.getIgnored() + r.getReportMethodsThrew() == 0) continue;
            any = true;
            // The report's name in words where the front end has a page of it; the protocol's name in small print.
            Page<?> page = Page.of(r.getReportType());
            out.print("<tr data-type=\"" + r.getReportType() + "\"><td>"
                    + (page != null ? escape(page.heading()) + " <small>" : "<small>") + escape(r.getReportName())
                    + ", type " + r.getReportType() + "</small>");
            out.print("</td><td class=\"n\">" + r.getDecoded() + "</td><td class=\"n\">" + r.getBytesDecoded()
                    + "</td><td class=\"n\">" + refused);
            if (refused > 0) {
                out.print(" (" + r.getRefusedLengthWord() + " / " + r.getRefusedShort() + " / "
                        + r.getRefusedOtherType() + " / " + r.getRefusedTypeLength() + ")");
            }
            out.print("</td><td class=\"n\">" + status + "</td><td class=\"n\">" + r.getReportMethodsThrew()
                    + "</td></tr>\n");
        }
        if (!any) out.print("<tr><td colspan=\"6\">No reply decoded yet.</td></tr>\n");
        out.print("</table>\n");
    }
}
