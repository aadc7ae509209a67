package wyn.web;

import java.io.EOFException;
import java.io.IOException;
import java.net.ConnectException;
import java.net.NoRouteToHostException;
import java.net.UnknownHostException;
import java.time.Duration;

import jakarta.servlet.ServletContext;

import wyn.RefusedReplyException;
import wyn.ReplyLengthException;
import wyn.Report;
import wyn.Request;
import wyn.ResultType;
import wyn.WynBusyException;
import wyn.WynClient;
import wyn.WynClosedException;
import wyn.WynDeadlineException;
import wyn.WynStatusException;

/**
 * The monitoring server as the front end reaches it: one {@link WynClient}
 * for the web application, whose failures become the pages the front end
 * answers with.
 *
 * <p>Set by the web application's context parameters (in Tomcat, a
 * {@code <Parameter>} of the context's context.xml):
 * {@value #HOST_PARAMETER}, {@value #PORT_PARAMETER},
 * {@value #CONNECT_TIMEOUT_PARAMETER}, {@value #DEADLINE_PARAMETER} and
 * {@value #MAX_EXCHANGES_PARAMETER}. {@link Startup} makes it when the
 * application starts and closes it when it stops.
 */
final class Monitor implements AutoCloseable {
    static final String HOST_PARAMETER = "wyn.monitor.host";
    static final String PORT_PARAMETER = "wyn.monitor.port";
    static final String CONNECT_TIMEOUT_PARAMETER = "wyn.monitor.connectTimeoutMillis";
    static final String DEADLINE_PARAMETER = "wyn.monitor.deadlineMillis";
    static final String MAX_EXCHANGES_PARAMETER = "wyn.monitor.maxExchanges";
    /** The deadline of one page, the sum of its exchanges (default: three exchanges' deadlines). */
    static final String PAGE_DEADLINE_PARAMETER = "wyn.monitor.pageDeadlineMillis";
    /** The time zone of the time stamps the server writes (an ID such as UTC or Europe/Berlin). */
    static final String TIME_ZONE_PARAMETER = "wyn.monitor.timeZone";
    /** The context attribute under which {@link Startup} keeps the application's monitor. */
    static final String ATTRIBUTE = Monitor.class.getName();

    /** No reply of the monitoring server comes near this; a larger length word is a broken stream. */
    static final int MAX_REPLY = 4 * 1024 * 1024;
    /** How long a client that finds every exchange taken is asked to wait before it tries again. */
    static final int RETRY_AFTER_SECONDS = 2;

    /** How long the server's lists of locations and URLs are kept for the forms. */
    private static final long LISTS_NANOS = 60_000_000_000L;
    private static final int LISTS_KEPT = 256;

    private final WynClient client;
    private final java.time.ZoneId timeZone;
    private final long pageDeadlineMillis;
    private final java.util.Map<String, Lists> lists = new java.util.concurrent.ConcurrentHashMap<>();

    /** The server's monitoring locations, and the URLs it monitors for one user, as the forms offer them. */
    static final class Lists {
        final java.util.List<String> locations;
        final java.util.List<String> urls;
        final long at;

        Lists(java.util.List<String> locations, java.util.List<String> urls, long at) {
            this.locations = locations;
            this.urls = urls;
            this.at = at;
        }
    }

    private Monitor(WynClient client, java.time.ZoneId timeZone, long pageDeadlineMillis) {
        this.client = client;
        this.timeZone = timeZone;
        this.pageDeadlineMillis = pageDeadlineMillis;
    }

    /** The monitoring server the context's parameters name; refuses to start without one. */
    static Monitor of(ServletContext context) {
        String host = context.getInitParameter(HOST_PARAMETER);
        if (host == null || host.isEmpty()) host = "127.0.0.1";
        String zone = context.getInitParameter(TIME_ZONE_PARAMETER);
        java.time.ZoneId timeZone;
        try {
            timeZone = java.time.ZoneId.of(zone == null || zone.trim().isEmpty() ? "UTC" : zone.trim());
        } catch (java.time.DateTimeException e) {
            throw new IllegalStateException("context parameter " + TIME_ZONE_PARAMETER + " is not a time zone: \""
                    + zone + "\"");
        }
        int port = number(context, PORT_PARAMETER, -1, 1, 65535);
        int connectTimeout = number(context, CONNECT_TIMEOUT_PARAMETER, 2000, 1, 600_000);
        int deadline = number(context, DEADLINE_PARAMETER, 10_000, 1, 600_000);
        int maxExchanges = number(context, MAX_EXCHANGES_PARAMETER, 16, 1, 10_000);
        int pageDeadline = number(context, PAGE_DEADLINE_PARAMETER, 3 * deadline, 1, 3_600_000);
        return new Monitor(WynClient.builder(host, port)
                .connectTimeout(Duration.ofMillis(connectTimeout))
                .deadline(Duration.ofMillis(deadline))
                .maxConcurrentExchanges(maxExchanges)
                .maxReplyLength(MAX_REPLY)
                .build(), timeZone, pageDeadline);
    }

    private static int number(ServletContext context, String name, int otherwise, int min, int max) {
        String value = context.getInitParameter(name);
        if (value == null && otherwise >= 0) return otherwise;
        try {
            int n = Integer.parseInt(value == null ? "" : value.trim());
            if (n >= min && n <= max) return n;
        } catch (NumberFormatException e) {
            // reported below
        }
        throw new IllegalStateException("context parameter " + name + " must be a number from " + min
                + " to " + max + ", not " + (value == null ? "missing" : "\"" + value + "\""));
    }

    String address() {
        return client.address();
    }

    /** The client's figures (its MXBean's), for the Metrics page and /metrics; null when they are off. */
    wyn.WynClientMXBean metrics() {
        return client.metrics();
    }

    /** The most exchanges with the server at once: the client's bound. */
    int maxExchanges() {
        return client.maxConcurrentExchanges();
    }

    /** The deadline of one page: all its exchanges together. */
    long pageDeadlineMillis() {
        return pageDeadlineMillis;
    }

    /**
     * Whether a page begun at {@code startedNanos} (System.nanoTime) may
     * start this many further exchanges: only if they can end, each within
     * its own deadline, before the page's deadline.
     */
    boolean mayStart(long startedNanos, int exchanges) {
        return System.nanoTime() - startedNanos + exchanges * client.deadline().toNanos()
                <= pageDeadlineMillis * 1_000_000L;
    }

    /** The time zone of the server's time stamps. */
    java.time.ZoneId timeZone() {
        return timeZone;
    }

    /**
     * The server's own lists for the forms: its locations (type 8) and the
     * user's URLs (type 9), kept for a minute. A list the server does not
     * give is empty: the forms then take any text. Without {@code mayAsk}
     * (the page has no time left for them) only lists already kept.
     */
    Lists lists(String user, boolean mayAsk) {
        long now = System.nanoTime();
        Lists kept = lists.get(user);
        if (kept != null && now - kept.at < LISTS_NANOS) return kept;
        if (!mayAsk) return new Lists(java.util.List.of(), java.util.List.of(), now);
        java.util.List<String> locations = new java.util.ArrayList<>();
        java.util.List<String> urls = new java.util.ArrayList<>();
        try {
            wyn.table.Reports.LocationList l = new wyn.table.Reports.LocationList(wyn.table.Labels.DETAILED);
            client.fetchInto(Report.ALL_LOCATIONS, wyn.Wyn.request(Report.ALL_LOCATIONS).user(user), l);
            for (java.util.List<wyn.table.TableReport.Cell> row : l.rows()) locations.add(row.get(0).text);
            wyn.table.Reports.UrlList u = new wyn.table.Reports.UrlList(wyn.table.Labels.DETAILED);
            client.fetchInto(Report.ALL_URLS, wyn.Wyn.request(Report.ALL_URLS).user(user), u);
            for (java.util.List<wyn.table.TableReport.Cell> row : u.rows()) urls.add(row.get(0).text);
        } catch (IOException | IllegalArgumentException e) {
            // the forms take any text then
        }
        if (lists.size() >= LISTS_KEPT) lists.clear();
        Lists fresh = new Lists(locations, urls, now);
        lists.put(user, fresh);
        return fresh;
    }

    /** Forgets the lists: a URL was added or removed. */
    void forgetLists() {
        lists.clear();
    }

    /**
     * Asks for one page of a report into the page's report object.
     *
     * @throws Problem 404 for a status reply, 502 for a reply the library
     *     refuses, 503 when the server cannot be reached, closes the
     *     connection before the reply is whole or every exchange is taken,
     *     504 when the exchange does not end within the deadline, 400 for a
     *     text too long for its field
     */
    <R> void fetchInto(Report<R> type, Request request, R report) throws Problem {
        asked(() -> {
            client.fetchInto(type, request, report);
            return null;
        });
    }

    /**
     * Asks for one page of a report as its typed result.
     *
     * @throws Problem as {@link #fetchInto} does
     */
    <T> T fetch(ResultType<?, T> type, Request request) throws Problem {
        return asked(() -> client.fetch(type, request));
    }

    /** One exchange of the client's. */
    private interface Exchange<T> {
        T run() throws IOException;
    }

    /** Runs an exchange that answers with a report: its failures as the page's problems. */
    private <T> T asked(Exchange<T> exchange) throws Problem {
        try {
            return exchange.run();
        } catch (IllegalArgumentException e) {
            throw FrontServlet.refusedRequest(e);
        } catch (WynStatusException e) {
            throw FrontServlet.statusReply(e);
        } catch (IOException e) {
            throw problem(e);
        }
    }

    /**
     * Sends a request that has no report to show (types 2, 10, 11, 19).
     *
     * @return the server's return code: 0 when it did what was asked
     * @throws Problem as {@link #fetchInto} does
     */
    int perform(Request request) throws Problem {
        try {
            client.perform(request);
            return 0;
        } catch (IllegalArgumentException e) {
            throw FrontServlet.refusedRequest(e);
        } catch (WynStatusException e) {
            if (e.isStatusReply()) throw FrontServlet.statusReply(e);
            return e.serverReturnCode();
        } catch (IOException e) {
            throw problem(e);
        }
    }

    private Problem problem(IOException e) {
        if (e instanceof WynDeadlineException) {
            return new Problem(504, "Monitoring server too slow",
                    "The monitoring server at " + address() + " did not answer within "
                            + ((WynDeadlineException) e).deadlineMillis() + " ms. Try again later.", e);
        }
        if (e instanceof WynBusyException) {
            return new Problem(503, "Monitoring server busy",
                    "The front end is waiting for the monitoring server at " + address() + " on as many"
                            + " requests as it sends at once. Try again in a moment.", e)
                    .retryAfter(RETRY_AFTER_SECONDS);
        }
        if (e instanceof ReplyLengthException) {
            return new Problem(502, "Bad reply from the monitoring server",
                    "The monitoring server at " + address() + " sent a reply whose length word ("
                            + ((ReplyLengthException) e).lengthWord()
                            + ") no reply can have; the connection was closed.", e);
        }
        if (e instanceof WynClosedException) {
            // A request that races the application's stop (an undeploy, a reload): the next one meets the new client.
            return new Problem(503, "Front end restarting",
                    "The front end is stopping or being reloaded. Try again in a moment.", e)
                    .retryAfter(RETRY_AFTER_SECONDS);
        }
        if (e instanceof RefusedReplyException) return FrontServlet.refused(((RefusedReplyException) e).reportType());
        if (e instanceof EOFException) {
            return new Problem(503, "Monitoring server unavailable",
                    "The monitoring server at " + address()
                            + " closed the connection before its reply was complete. Try again later.", e);
        }
        if (e instanceof ConnectException || e instanceof NoRouteToHostException
                || e instanceof UnknownHostException) {
            return new Problem(503, "Monitoring server unavailable",
                    "The monitoring server at " + address() + " cannot be reached. Try again later.", e);
        }
        return new Problem(503, "Monitoring server unavailable",
                "The connection to the monitoring server at " + address() + " failed. Try again later.", e);
    }

    /** Ends the exchanges under way: the application is stopping. */
    @Override
    public void close() {
        client.close();
    }
}
