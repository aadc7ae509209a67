package wyn.web;

import static wyn.table.HtmlText.escape;

import java.io.IOException;
import java.io.PrintWriter;
import java.time.Duration;
import java.time.Instant;
import java.time.ZoneOffset;
import java.time.ZonedDateTime;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.ThreadFactory;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;
import java.util.concurrent.atomic.AtomicInteger;

import jakarta.servlet.http.HttpServletRequest;
import jakarta.servlet.http.HttpServletResponse;

import wyn.Report;
import wyn.ResultType;
import wyn.Wyn;
import wyn.report.AvailabilityAlertReport;
import wyn.report.UrlListReport;
import wyn.result.ResponseTimeResult;
import wyn.table.Units;

/**
 * The status page: is anything wrong right now? One tile per monitored URL
 * of the logged-in user (an administrator's: every user's, or one user's
 * with {@code user}), with its availability and response time over the
 * report's span, a sparkline of the response time, its open alerts, and
 * links to its reports; coloured by its state. The exchanges of the tiles
 * run at once, up to the front end's bound of exchanges, all within the
 * page's one deadline: a tile whose exchange did not end in time, or
 * failed, says "no answer", and the page is shown all the same.
 */
public final class StatusServlet extends FrontServlet {
    private static final long serialVersionUID = 1L;
    /** The monitoring server's user for whom it lists every user's URLs and alerts. */
    static final String ALL_USERS = "sysadmin";
    /** Entries per page asked for: a day of hourly entries is one page. */
    private static final int SCROLL = 100;
    /** Below this availability (percent) a URL is down; below {@link #WARN_BELOW}, degraded. */
    static final double BAD_BELOW = 95;
    static final double WARN_BELOW = 99;
    /** The refresh intervals offered, in seconds (0: none); the page's default is a minute. */
    private static final int[] REFRESH = {0, 60, 300, 900};
    private static final DateTimeFormatter UPDATED = DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss");
    private static final AtomicInteger THREADS = new AtomicInteger();
    private static final DateTimeFormatter MINUTE = DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm").withZone(ZoneOffset.UTC);
    private static final DateTimeFormatter SECOND = DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss")
            .withZone(ZoneOffset.UTC);

    @Override
    String allow() {
        return "GET";
    }

    /** A tile's state: its CSS class, the word on the tile and the words of the summary; worst first. */
    enum State {
        ALERT("bad", "Alert open", "with open alerts"),
        LOW("bad", "Availability low", "with low availability"),
        NONE("none", "No answer", "without an answer"),
        WARN("warn", "Degraded", "degraded"),
        /** Fine by its figures, but whether it has an open alert is not known. */
        UNKNOWN("none", "Alerts not known", "whose alerts are not known"),
        OK("ok", "OK", "OK");

        final String css;
        final String word;
        final String summary;

        State(String css, String word, String summary) {
            this.css = css;
            this.word = word;
            this.summary = summary;
        }
    }

    /** One monitored URL as its tile shows it: what the response-time report over the span came to. */
    static final class UrlStatus {
        final String url;
        final String alias;
        /** The span of the report's pages; null where a page had no time stamp the library could read. */
        Instant spanStart;
        Instant spanEnd;
        boolean firstPage = true;
        long samples;
        long good;
        /** Sum of each period's average times its samples, for the weighted average. */
        double weightedTime;
        final List<Double> averages = new ArrayList<>();
        /** Each period's start, beside {@link #averages}; null where the library could not read it. */
        final List<Instant> periods = new ArrayList<>();
        int continueIdx;
        /** Why there is no figure: the problem's title; null when the server answered. */
        String noAnswer;

        UrlStatus(String url, String alias) {
            this.url = url;
            this.alias = alias;
        }

        /** Adds a page of the URL's response-time report. */
        void add(ResponseTimeResult page) {
            continueIdx = page.continueIdx();
            if (firstPage) spanStart = page.timeStampStartInstant();
            firstPage = false;
            spanEnd = page.timeStampEndInstant();
            for (ResponseTimeResult.Entry e : page.entries()) {
                int total = e.totalSampleCount();
                int goodCount = e.goodSampleCount();
                int avg = e.avgRespTime();
                periods.add(e.periodTimeStampStartInstant());
                // Counts and times the server cannot mean (below 0, more good samples than samples) count as none.
                boolean sound = total > 0 && goodCount >= 0 && goodCount <= total && avg >= 0
                        && avg != Integer.MAX_VALUE;
                if (!sound) {
                    averages.add(null);
                    continue;
                }
                samples += total;
                good += goodCount;
                weightedTime += (double) avg * total;
                averages.add((double) avg);
            }
        }

        /** Availability over the span in percent; NaN without samples. */
        double availability() {
            return samples == 0 ? Double.NaN : 100.0 * good / samples;
        }

        /** Average response time over the span in milliseconds; NaN without samples. */
        double responseTime() {
            return samples == 0 ? Double.NaN : weightedTime / samples;
        }
    }

    /** The monitored URLs of a user, with their aliases. */
    static final class UrlList implements UrlListReport {
        final Map<String, String> urls = new LinkedHashMap<>();

        @Override
        public void setData(String user, int reportPeriodInterval, int returnCode) {
            // the entries say it all
        }

        @Override
        public void addGetallurlsEntry(String url, String alias, int sampleInterval, int returnCode) {
            urls.putIfAbsent(url, alias);
        }
    }

    /** The open alerts, by URL: how many, and the longest down time. */
    static final class Alerts implements AvailabilityAlertReport {
        final Map<String, int[]> byUrl = new LinkedHashMap<>();
        int continueIdx;

        @Override
        public void setData(String user, int continueIdx, int sympathyCount, int totalCount) {
            this.continueIdx = continueIdx;
        }

        @Override
        public void addAlertEntry(String location, String url, String timeStampStart, String ispName,
                int latestStatusCode, int downTime, int count, int sampleInterval) {
            int[] a = byUrl.computeIfAbsent(url, u -> new int[2]);
            a[0]++;
            a[1] = Math.max(a[1], downTime);
        }
    }

    @Override
    void get(HttpServletRequest request, HttpServletResponse response) throws Problem, IOException {
        String user = request.getParameter("user") == null && admin(request) ? ALL_USERS : user(request);
        int refresh = number(request, "refresh", "The refresh interval", 60, 0, 86_400);
        boolean offered = false;
        for (int r : REFRESH) offered |= r == refresh;
        if (!offered) {
            throw Problem.badRequest("The refresh interval is 0 (none), 60, 300 or 900 seconds, not " + refresh + ".");
        }
        Monitor monitor = monitor();
        long started = System.nanoTime();

        UrlList list = new UrlList();
        String listProblem = null;
        try {
            monitor.fetchInto(Report.ALL_URLS, Wyn.request(Report.ALL_URLS).user(user), list);
        } catch (Problem p) {
            if (p.status == 400 || p.status == 404) throw p;
            listProblem = p.title;
        }
        List<UrlStatus> tiles = new ArrayList<>();
        for (Map.Entry<String, String> u : list.urls.entrySet()) tiles.add(new UrlStatus(u.getKey(), u.getValue()));
        Alerts alerts = new Alerts();
        String alertsProblem = listProblem == null ? fetchAll(monitor, started, user, tiles, alerts) : listProblem;
        long millis = (System.nanoTime() - started) / 1_000_000;

        String title = ALL_USERS.equals(user) && admin(request) ? "Status of every user's URLs"
                : "Status of " + user + "'s URLs";
        PrintWriter out = Html.begin(request, response, 200, title, "status", refresh);
        String zone = monitor.timeZone().getId().equals("Z") ? "UTC" : monitor.timeZone().getId();
        summary(out, tiles, alerts, alertsProblem, listProblem);
        out.print("<p class=\"updated\" id=\"updated\">Updated at "
                + escape(ZonedDateTime.now(monitor.timeZone()).format(UPDATED) + " " + zone) + " in " + millis
                + " ms" + (refresh > 0 ? "; this page loads again every " + refresh / 60 + " min" : "")
                + ". Availability and response time are over the span of each URL's latest report, all"
                + " locations together; time stamps are the monitoring server's, in " + escape(zone) + ".</p>\n");
        // The worst first: what needs looking at is at the top.
        List<UrlStatus> order = new ArrayList<>(tiles);
        order.sort(java.util.Comparator.comparing(t -> state(t, alerts, alertsProblem)));
        out.print("<div class=\"tiles\" id=\"tiles\">\n");
        for (int i = 0; i < order.size(); i++) tile(out, request, user, order.get(i), alerts, alertsProblem, i);
        out.print("</div>\n");
        refreshForm(out, request, user, refresh);
        Html.end(out);
    }

    /**
     * The response-time report of every URL and the user's alerts, at once
     * on a pool of at most the front end's bound of exchanges; an exchange
     * starts only if it can end before the page's deadline, and the page
     * waits no longer than that.
     *
     * @return why the alerts are not known, or null
     */
    private static String fetchAll(Monitor monitor, long started, String user, List<UrlStatus> tiles, Alerts alerts) {
        int tasks = tiles.size() + 1;
        ExecutorService pool = Executors.newFixedThreadPool(Math.min(tasks, monitor.maxExchanges()), daemons());
        try {
            List<Future<String>> futures = new ArrayList<>();
            futures.add(pool.submit(() -> {
                wyn.Request r = Wyn.request(Report.AVAILABILITY_ALERTS).user(user).url(Page.EVERY_URL).scrollAmount(SCROLL);
                String problem = exchange(monitor, started, () -> monitor.fetchInto(Report.AVAILABILITY_ALERTS, r, alerts));
                // Every page of them, or they are not known: an alert left out would show its URL as fine.
                for (int pages = 1; problem == null && alerts.continueIdx != 0; pages++) {
                    if (pages == ReportServlet.MAX_PAGES) return "more alerts than " + pages + " pages";
                    r.continueIdx(alerts.continueIdx);
                    problem = exchange(monitor, started, () -> monitor.fetchInto(Report.AVAILABILITY_ALERTS, r, alerts));
                }
                return problem;
            }));
            for (UrlStatus t : tiles) {
                futures.add(pool.submit(() -> exchange(monitor, started, () -> {
                    wyn.Request r = ResultType.RESPONSE_TIME.request().user(user).location("NOLOCATION").url(t.url)
                            .scrollAmount(SCROLL);
                    t.add(monitor.fetch(ResultType.RESPONSE_TIME, r));
                })));
            }
            long end = started + monitor.pageDeadlineMillis() * 1_000_000L;
            String alertsProblem = null;
            for (int i = 0; i < futures.size(); i++) {
                String problem;
                try {
                    problem = futures.get(i).get(Math.max(0, end - System.nanoTime()), TimeUnit.NANOSECONDS);
                } catch (TimeoutException e) {
                    problem = "no answer within the page's time";
                } catch (ExecutionException e) {
                    problem = "failed";
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                    problem = "interrupted";
                }
                if (i == 0) {
                    alertsProblem = problem;
                } else if (problem != null) {
                    tiles.get(i - 1).noAnswer = problem;
                }
            }
            return alertsProblem;
        } finally {
            pool.shutdownNow();
        }
    }

    /** An exchange of a tile. */
    private interface Exchange {
        void run() throws Problem;
    }

    /** Runs an exchange if it can end in the page's time: null when it did, otherwise why not. */
    private static String exchange(Monitor monitor, long started, Exchange exchange) {
        if (!monitor.mayStart(started, 1)) return "no time left in the page's deadline";
        try {
            exchange.run();
            return null;
        } catch (Problem p) {
            return p.title;
        }
    }

    private static ThreadFactory daemons() {
        return r -> {
            Thread t = new Thread(r, "wyn-status-" + THREADS.incrementAndGet());
            t.setDaemon(true);
            return t;
        };
    }

    /**
     * A URL with an open alert, or below {@value #BAD_BELOW} % available
     * over the span, is bad; below {@value #WARN_BELOW} %, or without
     * samples, degraded; without an answer, unknown; and one that is fine
     * by its figures is OK only if its alerts are known.
     */
    static State state(UrlStatus t, Alerts alerts, String alertsProblem) {
        if (t.noAnswer != null) return State.NONE;
        int[] open = alertsProblem == null ? alerts.byUrl.get(t.url) : null;
        double a = t.availability();
        if (open != null && open[0] > 0) return State.ALERT;
        if (a < BAD_BELOW) return State.LOW;
        if (a < WARN_BELOW || Double.isNaN(a)) return State.WARN;
        return alertsProblem == null ? State.OK : State.UNKNOWN;
    }

    /** One line that answers whether anything is wrong. */
    private static void summary(PrintWriter out, List<UrlStatus> tiles, Alerts alerts, String alertsProblem,
            String listProblem) {
        if (listProblem != null) {
            out.print("<p class=\"summary none\" id=\"summary\">No answer from the monitoring server ("
                    + escape(listProblem) + "): its list of URLs is not known, so there are no tiles to show."
                    + " Try again in a moment.</p>\n");
            return;
        }
        if (tiles.isEmpty()) {
            out.print("<p class=\"summary ok\" id=\"summary\">No URLs are monitored for this user.</p>\n");
            return;
        }
        int[] counts = new int[State.values().length];
        for (UrlStatus t : tiles) counts[state(t, alerts, alertsProblem).ordinal()]++;
        StringBuilder s = new StringBuilder();
        State worst = State.OK;
        for (State st : State.values()) {
            int n = counts[st.ordinal()];
            if (n == 0 || st == State.OK) continue;
            if (worst == State.OK) worst = st;
            s.append(s.length() == 0 ? "" : ", ").append(n).append(' ').append(st.summary);
        }
        out.print("<p class=\"summary " + worst.css + "\" id=\"summary\">");
        if (worst == State.OK) {
            out.print(tiles.size() == 1 ? "The URL is OK." : "All " + tiles.size() + " URLs are OK.");
        } else {
            String text = s.toString();
            out.print(escape(Character.toUpperCase(text.charAt(0)) + text.substring(1)) + " of "
                    + tiles.size() + (tiles.size() == 1 ? " URL." : " URLs."));
        }
        if (alertsProblem != null) out.print(" The open alerts are not known (" + escape(alertsProblem) + ").");
        out.print("</p>\n");
    }

    /** A link to a report of the tile's URL, from all locations where the report takes them. */
    private static String href(HttpServletRequest request, String user, int type, String url) {
        Map<String, String> p = new LinkedHashMap<>();
        p.put("type", Integer.toString(type));
        if (!user.equals(request.getRemoteUser())) p.put("user", user);
        if (type == 5 || type == 6) p.put("location", "NOLOCATION");
        p.put("url", url);
        return escape(Html.link(request.getContextPath() + "/report", p));
    }

    private static void tile(PrintWriter out, HttpServletRequest request, String user, UrlStatus t, Alerts alerts,
            String alertsProblem, int index) {
        State state = state(t, alerts, alertsProblem);
        out.print("<section class=\"tile " + state.css + "\" id=\"tile-" + index + "\" data-state=\"" + state.css
                + "\" data-url=\"" + escape(t.url) + "\"><h2><a href=\"" + href(request, user, 6, t.url) + "\">");
        out.print(escape(t.alias.isEmpty() ? t.url : t.alias));
        out.print("</a></h2>");
        if (!t.alias.isEmpty()) out.print("<p class=\"url\">" + escape(t.url) + "</p>");
        out.print("<p class=\"state\">" + state.word);
        if (t.noAnswer != null) out.print(" <span class=\"why\">(" + escape(t.noAnswer) + ")</span>");
        out.print("</p>");
        if (t.noAnswer == null) {
            double a = t.availability();
            double ms = t.responseTime();
            out.print("<dl><dt>Availability</dt><dd class=\"availability\">"
                    + (Double.isNaN(a) ? "no samples" : Units.percent(a)) + "</dd><dt>Response time</dt>"
                    + "<dd class=\"response\">" + (Double.isNaN(ms) ? "no samples" : "avg " + Units.millis(Math.round(ms)))
                    + "</dd>");
        } else {
            out.print("<dl>");
        }
        out.print("<dt>Open alerts</dt><dd class=\"alerts\">");
        int[] open = alertsProblem == null ? alerts.byUrl.get(t.url) : null;
        if (alertsProblem != null) {
            out.print("not known");
        } else if (open == null) {
            out.print("none");
        } else {
            out.print("<a href=\"" + href(request, user, 12, t.url) + "\">" + open[0] + (open[0] == 1 ? " alert" : " alerts")
                    + "</a>, down for up to " + Units.seconds(open[1]));
        }
        out.print("</dd></dl>");
        if (t.noAnswer == null) {
            String span = t.spanStart == null || t.spanEnd == null ? null
                    : stamp(t.spanStart) + " to " + stamp(t.spanEnd);
            out.print(Sparkline.svg(t.periods, t.averages, t.spanStart, t.spanEnd,
                    "Average response time per period" + (span == null ? "" : ", " + span)));
            double lo = Double.POSITIVE_INFINITY;
            double hi = Double.NEGATIVE_INFINITY;
            for (Double v : t.averages) {
                if (v == null) continue;
                lo = Math.min(lo, v);
                hi = Math.max(hi, v);
            }
            if (lo <= hi) {
                out.print("<p class=\"span\">Average per period from " + Units.millis(Math.round(lo)) + " to "
                        + Units.millis(Math.round(hi)) + "</p>");
            }
            if (span != null) {
                Duration length = Duration.between(t.spanStart, t.spanEnd);
                out.print("<p class=\"span\">" + escape(span + (length.isNegative() ? ""
                        : " (" + Units.seconds(length.getSeconds()) + ")"))
                        + (t.continueIdx != 0 ? " (first " + SCROLL + " periods)" : "") + "</p>");
            }
        }
        out.print("<nav class=\"tile-links\"><a href=\"" + href(request, user, 6, t.url) + "\">Response time</a> <a href=\""
                + href(request, user, 5, t.url) + "\">Availability</a> <a href=\"" + href(request, user, 12, t.url)
                + "\">Alerts</a></nav></section>\n");
    }

    /** "2026-12-17 00:00" of "2026-12-17 00:00:00"; anything else as it stands. */
    /**
     * A time stamp of the server's as the tile shows it: to the minute where
     * its seconds are 0. The server writes its stamps in UTC, which the
     * library's instants are read as.
     */
    private static String stamp(Instant at) {
        return (at.getEpochSecond() % 60 == 0 ? MINUTE : SECOND).format(at);
    }

    private static void refreshForm(PrintWriter out, HttpServletRequest request, String user, int refresh) {
        out.print("<form class=\"request\" method=\"get\" action=\"" + escape(request.getContextPath()) + "/status\">");
        if (!user.equals(request.getRemoteUser()) && !(ALL_USERS.equals(user) && request.getParameter("user") == null)) {
            out.print("<input type=\"hidden\" name=\"user\" value=\"" + escape(user) + "\">");
        }
        out.print("<label>Refresh <select name=\"refresh\" id=\"refresh\">");
        for (int r : REFRESH) {
            out.print("<option value=\"" + r + "\"" + (r == refresh ? " selected" : "") + ">"
                    + (r == 0 ? "never" : "every " + r / 60 + " min") + "</option>");
        }
        out.print("</select></label><button type=\"submit\">Apply</button></form>\n");
    }
}
