package wyn.demo;

import java.io.IOException;
import java.io.PrintStream;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.time.Duration;
import java.time.Instant;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Function;

import wyn.MapResult;
import wyn.Report;
import wyn.Request;
import wyn.ResultType;
import wyn.Wyn;
import wyn.WynClient;
import wyn.WynStatusException;
import wyn.report.ReportType;
import wyn.result.ResponseTimeResult;
import wyn.result.ServiceabilityResult;
import wyn.sample.SampleServer;
import wyn.table.HtmlText;
import wyn.table.Labels;
import wyn.table.Reports;
import wyn.table.TableReport;

/**
 * The demo front end: starts the sample server, asks it for every report
 * type through the library's client (a request built with named fields, one
 * exchange under a deadline, the reply decoded into a report object; a
 * refusal as a status exception), prints each report as a table and writes
 * all of them to one HTML page.
 *
 * <pre>
 * java -Djava.library.path=DIR -cp wynjni.jar:CLASSES wyn.demo.Demo [--trace] [--html FILE] [--quiet]
 *   --trace      switch the library's trace on; it writes logs/WYNjni.trc
 *                in the working directory (the demo creates logs/ first)
 *   --html FILE  where the HTML page goes (default wyn-demo.html)
 *   --quiet      print only the result line of each report
 * </pre>
 *
 * Exit status 0 when every reply gave the expected result, 1 otherwise, 2 on
 * a usage error.
 *
 * <p>The library is loaded by the first request, not when the demo starts:
 * with --trace the demo creates the logs directory that the trace file
 * needs before that.
 */
public final class Demo {
    /** The server stops by itself after this long without a request. */
    private static final long SERVER_IDLE_MILLIS = 30_000;
    /** Entries per page the front end asks for. */
    private static final int SCROLL_AMOUNT = 10;
    /** How long one exchange with the sample server may take. */
    private static final Duration DEADLINE = Duration.ofSeconds(10);
    /** A report that needs more pages than this is not followed further. */
    private static final int MAX_PAGES = 50;

    /** One request of the demo and what it should come to. */
    static final class Scenario {
        final int type;
        final String what;
        final String user;
        final String location;
        final String url;
        final int continueIdx;
        final int expected;
        /** Makes the report object with the labels given; null for the types without one. */
        final Function<Labels, TableReport> report;

        Scenario(int type, String what, String user, String location, String url,
                int continueIdx, int expected, Function<Labels, TableReport> report) {
            this.type = type;
            this.what = what;
            this.user = user;
            this.location = location;
            this.url = url;
            this.continueIdx = continueIdx;
            this.expected = expected;
            this.report = report;
        }

        /** The types whose result is the server's return code rather than a status. */
        boolean returnsServerCode() {
            return type == 10 || type == 11;
        }
    }

    /** What one scenario came to. */
    static final class Outcome {
        final Scenario scenario;
        int result = -1;
        /** The result is the server's return code, not a status. */
        boolean serverReturnCode;
        int pages;
        TableReport report;
        String failure;

        Outcome(Scenario scenario) {
            this.scenario = scenario;
        }

        boolean ok() {
            return failure == null && result == scenario.expected;
        }

        String describe() {
            if (failure != null) return failure;
            if (serverReturnCode) return "server return code " + result + ": " + returnCodeMeaning(result);
            if (scenario.type == 19 && result == MapResult.OK) {
                return "done: the server did not refuse (the library reads nothing else from this reply)";
            }
            String text = "result " + result + " (" + MapResult.describe(result) + ")";
            if (report != null && result == MapResult.OK && !report.columns().isEmpty()) {
                text += ", " + report.rows().size() + (report.rows().size() == 1 ? " entry" : " entries");
                if (pages > 1) text += " in " + pages + " pages";
            }
            return text;
        }
    }

    /**
     * What a return code of the sample server to adding or removing a URL
     * means. The codes are the monitoring server's own: the library passes
     * them on as they are, and only 0 means done.
     */
    static String returnCodeMeaning(int code) {
        if (code == 0) return "done";
        if (code == SampleServer.RC_ALREADY_MONITORED) {
            return "not done: the sample server monitors that URL for the user already (0 means done)";
        }
        return "not done: the monitoring server's own code, see its documentation (0 means done)";
    }

    private static final String HOME = "http://www.example.com/";
    private static final String CHECKOUT = "https://shop.example.com/cart/checkout?step=2&currency=EUR";
    private static final String API = "https://api.example.net/v2/status";
    private static final String FEED = "https://blog.example.org/feed.xml";

    static List<Scenario> scenarios() {
        List<Scenario> s = new ArrayList<>();
        s.add(new Scenario(1, "Most requested pages", "", "", "", 0, 0, Reports.PopPage::new));
        s.add(new Scenario(2, "Audio report (its reply is accepted unread)", "", "", "", 0, 0, null));
        s.add(new Scenario(3, "Streams", "", "", "", 0, 0, Reports.Stream::new));
        s.add(new Scenario(4, "Reliability of " + HOME + " from London", "alice", "London, UK",
                HOME, 0, 0, Reports.Reliability::new));
        s.add(new Scenario(5, "Availability of " + API + " from all locations", "alice",
                "NOLOCATION", API, 0, 0, Reports.Availability::new));
        s.add(new Scenario(6, "Response time of the checkout from Frankfurt", "alice",
                "Frankfurt, DE", CHECKOUT, 0, 0, Reports.ResponseTime::new));
        s.add(new Scenario(7, "Down periods of " + API + " seen from Tokyo", "alice", "Tokyo, JP",
                API, 0, 0, Reports.Serviceability::new));
        s.add(new Scenario(8, "All monitoring locations", "sysadmin", "", "", 0, 0,
                Reports.LocationList::new));
        s.add(new Scenario(9, "URLs monitored for alice", "alice", "", "", 0, 0,
                Reports.UrlList::new));
        s.add(new Scenario(10, "Add " + FEED + " for alice", "alice", "", FEED, 0, 0, null));
        s.add(new Scenario(10, "Add it once more", "alice", "", FEED, 0,
                SampleServer.RC_ALREADY_MONITORED, null));
        s.add(new Scenario(11, "Remove it", "alice", "", FEED, 0, 0, null));
        s.add(new Scenario(11, "Remove it once more", "alice", "", FEED, 0,
                MapResult.URL_NOT_FOUND, null));
        s.add(new Scenario(12, "Availability alerts of alice", "alice", "", "NOURL", 0, 0,
                Reports.AvailabilityAlerts::new));
        s.add(new Scenario(13, "Availability of " + HOME + " by location", "alice", "", HOME, 0,
                0, Reports.AvailabilityByLocation::new));
        s.add(new Scenario(14, "The same as type 13", "alice", "", HOME, 0, 0,
                Reports.AvailabilityByLocation::new));
        s.add(new Scenario(15, "Network segments of the checkout by location", "alice", "",
                CHECKOUT, 0, 0, Reports.SegmentsByLocation::new));
        s.add(new Scenario(16, "Network segments of " + HOME + " from S\u00e3o Paulo", "alice",
                "S\u00e3o Paulo, BR", HOME, 0, 0, Reports.Segments::new));
        s.add(new Scenario(17, "Overview for alice", "alice", "", "", 0, 0, Reports.Overview::new));
        s.add(new Scenario(18, "Statistics of alice's URLs", "alice", "", "", 0, 0,
                Reports.ByUrl::new));
        s.add(new Scenario(19, "Remove the user guest", "guest", "", "", 0, MapResult.OK, null));
        s.add(new Scenario(9, "URLs of guest, who is gone now", "guest", "", "", 0,
                MapResult.USER_NOT_FOUND, Reports.UrlList::new));
        s.add(new Scenario(20, "The collector", "", "", "", 0, 0, Reports.CollectorInfo::new));
        s.add(new Scenario(21, "Consensus alerts of alice", "alice", "", "NOURL", 0, 0,
                Reports.ConsensusAlerts::new));
        s.add(new Scenario(6, "A URL that nobody monitors", "alice", "London, UK",
                "http://unknown.example.net/", 0, MapResult.URL_NOT_FOUND, Reports.ResponseTime::new));
        s.add(new Scenario(4, "A continuation index the server never issued", "alice",
                "London, UK", HOME, 999, MapResult.FAIL_BAD_CONTIX, Reports.Reliability::new));
        s.add(new Scenario(4, "A location the server does not know", "alice", "Atlantis", HOME, 0,
                MapResult.LOC_NOT_FOUND, Reports.Reliability::new));
        s.add(new Scenario(18, "A user the server does not know", "mallory", "", "", 0,
                MapResult.USER_NOT_FOUND, Reports.ByUrl::new));
        return s;
    }

    private static int usage(PrintStream out, int status) {
        out.println("usage: wyn.demo.Demo [--trace] [--html FILE] [--quiet]");
        out.println("  --trace      switch the library's trace on (logs/WYNjni.trc here)");
        out.println("  --html FILE  write the HTML page there (default wyn-demo.html)");
        out.println("  --quiet      print only the result line of each report");
        return status;
    }

    public static void main(String[] args) {
        System.exit(run(args));
    }

    public static int run(String[] args) {
        boolean trace = false;
        boolean quiet = false;
        Path html = Paths.get("wyn-demo.html");
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--trace": trace = true; break;
                case "--quiet": quiet = true; break;
                case "--html":
                    if (++i == args.length) return usage(System.err, 2);
                    html = Paths.get(args[i]);
                    break;
                case "-h":
                case "--help":
                    return usage(System.out, 0);
                default:
                    System.err.println("WYNdemo: unknown argument " + args[i]);
                    return usage(System.err, 2);
            }
        }
        PrintStream out = System.out;
        if (trace) {
            // The library opens its trace file when it is loaded, and only if
            // logs/ exists then: create it before the first native call.
            Path logs = Paths.get("logs");
            try {
                Files.createDirectories(logs);
            } catch (IOException e) {
                System.err.println("WYNdemo: cannot create " + logs.toAbsolutePath() + ": " + e);
                return 1;
            }
            out.println("Trace file: " + logs.resolve("WYNjni.trc").toAbsolutePath());
        }

        List<Outcome> outcomes = new ArrayList<>();
        boolean timesOk = false;
        SampleServer server;
        try {
            server = SampleServer.start(SERVER_IDLE_MILLIS);
        } catch (IOException e) {
            System.err.println("WYNdemo: cannot start the sample server: " + e);
            return 1;
        }
        try {
            out.println("Sample server listening on " + server.address().getHostAddress() + ":"
                    + server.port());
            try (WynClient client = WynClient.builder(server.address().getHostAddress(), server.port())
                    .deadline(DEADLINE).build()) {
                for (Scenario s : scenarios()) {
                    Outcome o = runScenario(client, s, trace);
                    outcomes.add(o);
                    print(out, o, quiet);
                    if (o.failure != null && o.failure.startsWith("connection")) break;
                }
                timesOk = printTimes(out, client);
            }
        } finally {
            server.close();
        }
        boolean serverStopped = !server.isRunning();

        try {
            writeHtml(html, outcomes);
            out.println();
            out.println("HTML page: " + html.toAbsolutePath());
        } catch (IOException e) {
            System.err.println("WYNdemo: cannot write " + html + ": " + e);
            return 1;
        }

        int bad = 0;
        java.util.Set<Integer> types = new java.util.TreeSet<>();
        for (Outcome o : outcomes) {
            types.add(o.scenario.type);
            if (!o.ok()) bad++;
        }
        if (!timesOk) bad++;
        if (!serverStopped) {
            System.err.println("WYNdemo: the sample server's thread did not stop");
            bad++;
        }
        out.println(outcomes.size() + " requests over " + types.size() + " report types: "
                + (bad == 0 && outcomes.size() == scenarios().size()
                        ? "every result as expected"
                        : bad + " not as expected"));
        return bad == 0 && outcomes.size() == scenarios().size() ? 0 : 1;
    }

    static Outcome runScenario(WynClient client, Scenario s, boolean trace) {
        Outcome o = new Outcome(s);
        o.report = s.report == null ? null : s.report.apply(Labels.SHORT);
        Report<?> kind = Report.of(s.type);
        Request request = Wyn.request(kind).user(s.user).location(s.location).url(s.url)
                .scrollAmount(SCROLL_AMOUNT).continueIdx(s.continueIdx).trace(trace);
        try {
            if (o.report == null) {
                client.perform(request);
                o.pages++;
            } else {
                // The table's rows add up over the pages; its header is the last page's.
                do {
                    fetchInto(client, kind, request, o.report);
                    o.pages++;
                    request.continueIdx(o.report.continueIdx());
                } while (o.report.continueIdx() != 0 && o.pages < MAX_PAGES);
            }
            o.result = MapResult.OK;
            o.serverReturnCode = s.returnsServerCode();
        } catch (WynStatusException e) {
            // A status reply, or the server's own return code to adding or removing a URL.
            o.result = e.result().code();
            o.serverReturnCode = !e.isStatusReply();
        } catch (IllegalArgumentException e) {
            o.failure = "the library refused the request: " + e.getMessage();
        } catch (IOException e) {
            o.failure = "connection to the sample server failed: " + e.getMessage();
        } catch (RuntimeException | LinkageError e) {
            // The library not found, or a report method that threw.
            o.failure = "raised " + e;
        }
        return o;
    }

    /**
     * Two reports as the client's typed results, their times as
     * {@code java.time} values: the span of the checkout's response times
     * and the down periods of the API seen from Tokyo, each from its
     * instant, for its duration. False when a stamp was not one or the
     * exchange failed.
     */
    static boolean printTimes(PrintStream out, WynClient client) {
        out.println();
        out.println("Times as java.time values (typed results):");
        try {
            ResponseTimeResult rt = client.fetch(ResultType.RESPONSE_TIME, Wyn.request(Report.RESPONSE_TIME)
                    .user("alice").location("Frankfurt, DE").url(CHECKOUT).scrollAmount(SCROLL_AMOUNT));
            Instant from = rt.timeStampStartInstant();
            Instant to = rt.timeStampEndInstant();
            if (from == null || to == null) {
                out.println("     the response-time span is not of time stamps: " + rt.timeStampStart()
                        + " to " + rt.timeStampEnd());
                return false;
            }
            out.println("     response times of the checkout from " + from + " to " + to + " ("
                    + minutes(Duration.between(from, to)) + "), sampled every "
                    + minutes(rt.sampleIntervalDuration()));
            ServiceabilityResult sv = client.fetch(ResultType.SERVICEABILITY, Wyn.request(Report.SERVICEABILITY)
                    .user("alice").location("Tokyo, JP").url(API).scrollAmount(SCROLL_AMOUNT));
            for (ServiceabilityResult.Entry e : sv.entries()) {
                Instant down = e.downTimeStampStartInstant();
                if (down == null) {
                    out.println("     a down period that does not start at a time stamp: " + e.downTimeStampStart());
                    return false;
                }
                out.println("     " + API + " down from " + down + " for " + minutes(e.downTimeDuration()));
            }
            return true;
        } catch (IOException e) {
            out.println("     failed: " + e);
            return false;
        }
    }

    private static String minutes(Duration d) {
        return d.toMinutes() + " min" + (d.getSeconds() % 60 == 0 ? "" : " " + d.getSeconds() % 60 + " s");
    }

    /** Asks into the scenario's report object, which implements the type's interface. */
    private static <R> void fetchInto(WynClient client, Report<R> kind, Request request, TableReport report)
            throws IOException {
        client.fetchInto(kind, request, kind.reportInterface().cast(report));
    }

    private static String heading(Scenario s) {
        return String.format("[%2d] %-15s %s", s.type, ReportType.of(s.type).reportName(), s.what);
    }

    private static void print(PrintStream out, Outcome o, boolean quiet) {
        out.println();
        out.println(heading(o.scenario));
        out.println("     " + o.describe() + (o.ok() ? "" : "  << expected " + o.scenario.expected));
        if (!quiet && o.report != null && o.result == MapResult.OK && o.failure == null) {
            out.print(TableFormat.text(o.report, "     "));
        }
    }

    private static void writeHtml(Path path, List<Outcome> outcomes) throws IOException {
        StringBuilder b = new StringBuilder();
        b.append("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n")
                .append("<title>WYNjni demo: reports of the sample server</title>\n<style>\n")
                .append("body { font-family: sans-serif; margin: 2em; }\n")
                .append("table { border-collapse: collapse; margin: 0.5em 0 1.5em; }\n")
                .append("th, td { border: 1px solid #ccc; padding: 0.2em 0.6em; text-align: left; vertical-align: top; }\n")
                .append("td.n { text-align: right; }\n")
                .append("table.fields th { background: #f4f4f4; }\n")
                .append(".bad { color: #b00; font-weight: bold; }\n")
                .append("</style>\n</head>\n<body>\n")
                .append("<h1>Reports of the sample server</h1>\n")
                .append("<table>\n<tr><th>Type</th><th>Report</th><th>Request</th><th>Result</th></tr>\n");
        for (int i = 0; i < outcomes.size(); i++) {
            Outcome o = outcomes.get(i);
            b.append("<tr><td class=\"n\">").append(o.scenario.type).append("</td><td>")
                    .append(ReportType.of(o.scenario.type).reportName()).append("</td><td>")
                    .append("<a href=\"#r").append(i).append("\">")
                    .append(HtmlText.escape(o.scenario.what)).append("</a></td><td")
                    .append(o.ok() ? ">" : " class=\"bad\">").append(HtmlText.escape(o.describe()))
                    .append("</td></tr>\n");
        }
        b.append("</table>\n");
        for (int i = 0; i < outcomes.size(); i++) {
            Outcome o = outcomes.get(i);
            b.append("<h2 id=\"r").append(i).append("\">")
                    .append(HtmlText.escape(heading(o.scenario))).append("</h2>\n<p")
                    .append(o.ok() ? ">" : " class=\"bad\">").append(HtmlText.escape(o.describe()))
                    .append("</p>\n");
            if (o.report != null && o.result == MapResult.OK && o.failure == null) {
                b.append(TableFormat.html(o.report));
            }
        }
        b.append("</body>\n</html>\n");
        Path parent = path.toAbsolutePath().getParent();
        if (parent != null) Files.createDirectories(parent);
        try (Writer w = Files.newBufferedWriter(path, StandardCharsets.UTF_8)) {
            w.write(b.toString());
        }
    }
}
