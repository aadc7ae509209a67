package wyn.sample;

import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.ZoneOffset;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.Set;

/**
 * The sample server's monitoring data and its answers: a handful of users
 * with their monitored URLs, six locations, and made-up but steady
 * measurements (the same request gives the same numbers). Each answer is a
 * reply in the layout of its report type, or a 28-byte status reply.
 */
final class SampleMonitor {
    static final String URL_NOT_FOUND = "URL_NOT_FOUND  ";
    static final String FAIL_BAD_CONTIX = "FAIL_BAD_CONTIX";
    static final String LOC_NOT_FOUND = "LOC_NOT_FOUND  ";
    static final String USER_NOT_FOUND = "USER_NOT_FOUND ";

    /** Server's own return code for adding a URL that is monitored already. */
    static final int RC_ALREADY_MONITORED = 7;
    /** The most entries one reply carries. */
    static final int MAX_PAGE = 100;

    private static final String SYSADMIN = "sysadmin";
    private static final DateTimeFormatter STAMP = DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss");

    /** A reply the server answers with a status code instead. */
    private static final class Refusal extends Exception {
        private static final long serialVersionUID = 1L;
        final String code;

        Refusal(String code) {
            super(code, null, false, false);
            this.code = code;
        }
    }

    private static final class Site {
        final String location;
        final String isp;

        Site(String location, String isp) {
            this.location = location;
            this.isp = isp;
        }
    }

    private static final class Watched {
        final String url;
        final String alias;
        final int sampleInterval;

        Watched(String url, String alias, int sampleInterval) {
            this.url = url;
            this.alias = alias;
            this.sampleInterval = sampleInterval;
        }
    }

    private static final List<Site> SITES = Arrays.asList(
            new Site("New York, US", "Example Telecom"),
            new Site("London, UK", "Thames Net"),
            new Site("Frankfurt, DE", "Rhein Carrier"),
            new Site("S\u00e3o Paulo, BR", "Transit One"),
            new Site("Tokyo, JP", "Pacific Link"),
            new Site("Sydney, AU", "Southern Cross Net"));

    /** The site's most requested pages, for the page report. */
    private static final List<String> PAGES = Arrays.asList(
            "http://www.example.com/",
            "http://www.example.com/index.html",
            "http://www.example.com/catalogue/outdoor/tents/family-size/index.html"
                    + "?ref=homepage&campaign=spring-sale",
            "https://shop.example.com/cart/checkout?step=2&currency=EUR",
            "http://www.example.com/support/faq.html#returns",
            "www.example.org/news/2024/05/monitoring-results-for-the-first-quarter.html");

    private static final String[][] STREAMS = {
        {"rtsp://media.example.com/live/news", "HD"},
        {"rtsp://media.example.com/vod/trailer-2024.mp4", "SD"},
        {"http://radio.example.org/stream.mp3", "AUD"},
    };

    private final Map<String, List<Watched>> users = new LinkedHashMap<>();
    /** Continuation indexes issued, per report and its arguments. */
    private final Map<String, Set<Integer>> issued = new HashMap<>();
    /** The reported day: yesterday, in UTC. */
    private final LocalDate day = LocalDate.now(ZoneOffset.UTC).minusDays(1);

    SampleMonitor() {
        users.put("alice", new ArrayList<>(Arrays.asList(
                new Watched("http://www.example.com/", "home", 300),
                new Watched("https://shop.example.com/cart/checkout?step=2&currency=EUR", "checkout", 300),
                new Watched("https://api.example.net/v2/status", "api", 60),
                new Watched("http://www.example.org/news/", "", 900))));
        users.put("bob", new ArrayList<>(Arrays.asList(
                new Watched("https://intranet.example.net/login", "login", 600),
                new Watched("http://www.example.com/", "", 300))));
        users.put("guest", new ArrayList<>(Arrays.asList(
                new Watched("http://www.example.org/", "", 3600))));
        users.put(SYSADMIN, new ArrayList<Watched>());
    }

    /** The reply to one request. */
    synchronized byte[] answer(ReceivedRequest r) {
        try {
            switch (r.reportName) {
                case "POP_PAGE_REPORT": return pages();
                case "POP_AUDIOREPORT": return audio();
                case "POP_VIDEOREPORT": return streams();
                case "RELABL_REPORT": return reliability(r);
                case "AVALBL_REPORT": return availability(r, "AVALBL_REPORT  ");
                case "AV_RESPTIME_REP": return availability(r, "AV_RESPTIME_REP");
                case "SVCABL_REPORT": return serviceability(r);
                case "WYNH_GETALLLOCS": return allLocations(r);
                case "WYNH_GETALLURLS": return allUrls(r);
                case "WYNH_ADD_URLS": return addUrl(r);
                case "WYNH_REM_URLS": return removeUrl(r);
                case "ALERT_REPORT": return alerts(r);
                case "AVA_LOC_REPORT": return availabilityByLocation(r);
                case "SEG_RT_LOC_REP": return segmentsByLocation(r);
                case "SEG_RT_REP": return segments(r);
                case "OVERVIEW_REPORT": return overview(r);
                case "USER_URLS_REPRT": return byUrl(r);
                case "WYNH_REM_USER": return removeUser(r);
                case "COLLECTOR_INFO": return collectorInfo();
                case "BUS_ALERTS_REP": return consensusAlerts(r);
                default: return null;
            }
        } catch (Refusal refusal) {
            return Record.status(refusal.code);
        }
    }

    // --- checks and paging -------------------------------------------------

    private List<Watched> user(String name) throws Refusal {
        List<Watched> watched = users.get(name);
        if (watched == null) throw new Refusal(USER_NOT_FOUND);
        return watched;
    }

    /** The URLs a user sees: the administrator sees every user's. */
    private List<Watched> visible(String name) throws Refusal {
        List<Watched> own = user(name);
        if (!SYSADMIN.equals(name)) return own;
        List<Watched> all = new ArrayList<>();
        Set<String> seen = new HashSet<>();
        for (List<Watched> list : users.values()) {
            for (Watched w : list) {
                if (seen.add(w.url)) all.add(w);
            }
        }
        return all;
    }

    private Watched monitored(String user, String url) throws Refusal {
        for (Watched w : visible(user)) {
            if (w.url.equals(url)) return w;
        }
        throw new Refusal(URL_NOT_FOUND);
    }

    private static Site site(String location) throws Refusal {
        for (Site s : SITES) {
            if (s.location.equals(location)) return s;
        }
        throw new Refusal(LOC_NOT_FOUND);
    }

    /** A page of a long report: entries [from, to) and the index of the next page, 0 for none. */
    private static final class Page {
        final int from;
        final int to;
        final int next;

        Page(int from, int to, int next) {
            this.from = from;
            this.to = to;
            this.next = next;
        }

        int count() {
            return to - from;
        }
    }

    /**
     * Continuation indexes are entry numbers that this server handed out for
     * the same report and arguments; any other is refused.
     */
    private Page page(ReceivedRequest r, int total) throws Refusal {
        String key = r.reportName + '\0' + r.user + '\0' + r.location + '\0' + r.url;
        Set<Integer> mine = issued.get(key);
        int from = 0;
        if (r.continueIdx != 0) {
            if (mine == null || !mine.contains(r.continueIdx)) throw new Refusal(FAIL_BAD_CONTIX);
            from = r.continueIdx - 1;
        }
        int size = r.scrollAmount > 0 ? Math.min(r.scrollAmount, MAX_PAGE) : MAX_PAGE;
        int to = Math.min(total, from + size);
        int next = 0;
        if (to < total) {
            next = to + 1;
            if (mine == null) issued.put(key, mine = new HashSet<>());
            mine.add(next);
        }
        return new Page(from, to, next);
    }

    // --- steady made-up measurements ----------------------------------------

    private static Random random(Object... keys) {
        return new Random(Arrays.deepHashCode(keys) * 0x9E3779B97F4A7C15L);
    }

    private String stamp(LocalDateTime t) {
        return t.format(STAMP);
    }

    private String dayStart() {
        return stamp(day.atStartOfDay());
    }

    private String dayEnd() {
        return stamp(day.plusDays(1).atStartOfDay());
    }

    /** The URL whose time series cover a week, six-hourly, with a day and a half not monitored. */
    static final String WEEKLY = "http://www.example.org/news/";

    /**
     * The periods of a URL's time series: the reported day's 24 hours; for
     * {@link #WEEKLY}, the week up to it in six-hour periods, with a gap
     * where its monitoring paused.
     */
    private List<LocalDateTime> periods(Watched w) {
        List<LocalDateTime> periods = new ArrayList<>();
        if (!w.url.equals(WEEKLY)) {
            for (int h = 0; h < 24; h++) periods.add(day.atTime(h, 0));
            return periods;
        }
        for (int k = 0; k < 28; k++) {
            if (k >= 10 && k < 16) continue;  // paused
            periods.add(day.minusDays(6).atStartOfDay().plusHours(6L * k));
        }
        return periods;
    }

    /** The first period's start and the last one's end: the span of a URL's time series. */
    private String[] span(Watched w) {
        return w.url.equals(WEEKLY) ? new String[] {stamp(day.minusDays(6).atStartOfDay()), dayEnd()}
                : new String[] {dayStart(), dayEnd()};
    }

    /** Response times of a URL from a site in one hour: min, max, avg, total, good. */
    private int[] hourly(String url, String location, int hour) {
        Random rnd = random(url, location, hour);
        int base = 60 + Math.floorMod(url.hashCode(), 140) + Math.floorMod(location.hashCode(), 90);
        int min = base + rnd.nextInt(20);
        int avg = min + 20 + rnd.nextInt(80) + (hour >= 9 && hour <= 17 ? 60 : 0);
        int max = avg + 50 + rnd.nextInt(400);
        int total = 12;
        int good = rnd.nextInt(10) == 0 ? 10 + rnd.nextInt(2) : 12;
        return new int[] {min, max, avg, total, good};
    }

    /** Daily figures of a URL from a site: min, max, avg, total, good. */
    private int[] daily(String url, String location) {
        int min = Integer.MAX_VALUE;
        int max = 0;
        long sum = 0;
        int total = 0;
        int good = 0;
        for (int h = 0; h < 24; h++) {
            int[] v = hourly(url, location, h);
            min = Math.min(min, v[0]);
            max = Math.max(max, v[1]);
            sum += v[2];
            total += v[3];
            good += v[4];
        }
        return new int[] {min, max, (int) (sum / 24), total, good};
    }

    // --- replies --------------------------------------------------------------

    private byte[] pages() {
        Record rec = new Record(116 + PAGES.size() * 296).text(4, 16, "POP_PAGE_REPORT")
                .i32(20, PAGES.size()).i32(96, 100).i32(100, 250).i32(104, 500).i32(108, 1000);
        for (int k = 0; k < PAGES.size(); k++) {
            int at = 116 + k * 296;
            String url = PAGES.get(k);
            Random rnd = random("page", url);
            int uses = 50 + rnd.nextInt(450);
            int[] buckets = new int[5];
            long total = 0;
            for (int u = 0; u < uses; u++) {
                int t = 40 + (int) Math.abs(rnd.nextGaussian() * 300);
                total += t;
                buckets[t <= 100 ? 0 : t <= 250 ? 1 : t <= 500 ? 2 : t <= 1000 ? 3 : 4]++;
            }
            rec.text(at, 260, url).i32(at + 260, url.length()).i32(at + 264, uses)
                    .i32(at + 268, (int) total);
            for (int b = 0; b < 5; b++) rec.i32(at + 272 + 4 * b, buckets[b]);
        }
        return rec.bytes();
    }

    /** The audio report is not measured here: a header with no entries. */
    private byte[] audio() {
        return new Record(32).text(4, 16, "POP_AUDIOREPORT").bytes();
    }

    private byte[] streams() {
        Record rec = new Record(116 + STREAMS.length * 320).text(4, 16, "POP_VIDEOREPORT")
                .i32(20, STREAMS.length).i32(24, 0).text(28, 32, dayStart()).text(60, 32, dayEnd())
                .i32(92, 3600).i32(96, 500).i32(100, 1000).i32(104, 2000).i32(108, 4000);
        for (int k = 0; k < STREAMS.length; k++) {
            int at = 116 + k * 320;
            Random rnd = random("stream", STREAMS[k][0]);
            rec.text(at, 256, STREAMS[k][0]).text(at + 256, 4, STREAMS[k][1])
                    .i32(at + 260, STREAMS[k][0].length());
            for (int v = 0; v < 13; v++) rec.i32(at + 264 + 4 * v, rnd.nextInt(5000));
        }
        return rec.bytes();
    }

    /** The header fields that types 4 to 7 share. */
    private static Record timeSeries(int size, String name, String location, int count) {
        return new Record(size).text(4, 16, name).text(52, 256, location).i32(308, count);
    }

    private byte[] reliability(ReceivedRequest r) throws Refusal {
        Watched w = monitored(r.user, r.url);
        Site s = site(r.location);
        int total = 12;  // one hour at five-minute intervals
        Page p = page(r, total);
        LocalDateTime from = day.atTime(9, 0);
        Record rec = timeSeries(912 + p.count() * 76, "RELABL_REPORT  ", s.location, p.count())
                .i32(312, total).i32(316, p.next).i32(320, 300)
                .text(324, 33, stamp(from)).text(357, 33, stamp(from.plusHours(1)))
                .text(390, 256, w.url).i32(648, w.url.length());
        for (int k = p.from; k < p.to; k++) {
            int at = 912 + (k - p.from) * 76;
            Random rnd = random("rel", w.url, s.location, k);
            LocalDateTime interval = from.plusMinutes(5L * k);
            int code = rnd.nextInt(12) == 0 ? 503 : rnd.nextInt(20) == 0 ? 504 : 200;
            rec.text(at, 33, stamp(interval))
                    .text(at + 33, 33, stamp(interval.plusSeconds(20 + rnd.nextInt(260))))
                    .i32(at + 68, code);
        }
        return rec.bytes();
    }

    /** Types 5 and 6 share their layout; an empty location means all locations. */
    private byte[] availability(ReceivedRequest r, String name) throws Refusal {
        Watched w = monitored(r.user, r.url);
        String location = r.location.isEmpty() ? "" : site(r.location).location;
        List<LocalDateTime> periods = periods(w);
        Page p = page(r, periods.size());
        Record rec = timeSeries(908 + p.count() * 92, name,
                location.isEmpty() ? "All locations" : location, p.count())
                .i32(312, p.next).text(316, 33, span(w)[0]).text(349, 33, span(w)[1])
                .i32(384, w.sampleInterval).text(388, 256, w.url).i32(644, w.url.length());
        for (int k = p.from; k < p.to; k++) {
            int at = 908 + (k - p.from) * 92;
            int[] v = location.isEmpty() ? allSites(w.url, k) : hourly(w.url, location, k);
            rec.text(at, 33, stamp(periods.get(k))).i32(at + 68, v[0]).i32(at + 72, v[1])
                    .i32(at + 76, v[2]).i32(at + 80, v[3]).i32(at + 84, v[4]);
        }
        return rec.bytes();
    }

    private int[] allSites(String url, int hour) {
        int[] sum = {Integer.MAX_VALUE, 0, 0, 0, 0};
        for (Site s : SITES) {
            int[] v = hourly(url, s.location, hour);
            sum[0] = Math.min(sum[0], v[0]);
            sum[1] = Math.max(sum[1], v[1]);
            sum[2] += v[2];
            sum[3] += v[3];
            sum[4] += v[4];
        }
        sum[2] /= SITES.size();
        return sum;
    }

    private byte[] serviceability(ReceivedRequest r) throws Refusal {
        Watched w = monitored(r.user, r.url);
        Site s = site(r.location);
        Random rnd = random("svc", w.url, s.location);
        int total = 2 + rnd.nextInt(3);
        Page p = page(r, total);
        LocalDateTime start = day.minusDays(29).atStartOfDay();
        int downSeconds = 0;
        LocalDateTime[] downs = new LocalDateTime[total];
        int[] lengths = new int[total];
        for (int k = 0; k < total; k++) {
            downs[k] = start.plusDays(k * 29L / total + rnd.nextInt(3)).plusMinutes(rnd.nextInt(1440));
            lengths[k] = w.sampleInterval * (1 + rnd.nextInt(4));
            downSeconds += lengths[k];
        }
        int avgServiceable = 10000 - (int) (downSeconds * 10000L / (30L * 86400));
        Record rec = timeSeries(912 + p.count() * 80, "SVCABL_REPORT  ", s.location, p.count())
                .i32(312, avgServiceable).i32(316, p.next).text(320, 33, stamp(start))
                .text(353, 33, dayEnd()).i32(388, w.sampleInterval).text(392, 256, w.url)
                .i32(648, w.url.length());
        for (int k = p.from; k < p.to; k++) {
            int at = 912 + (k - p.from) * 80;
            rec.text(at, 33, stamp(downs[k])).text(at + 33, 33, stamp(downs[k].plusSeconds(lengths[k])))
                    .i32(at + 68, lengths[k]).i32(at + 72, lengths[k] / w.sampleInterval);
        }
        return rec.bytes();
    }

    private byte[] allLocations(ReceivedRequest r) throws Refusal {
        user(r.user);
        Record rec = new Record(32 + SITES.size() * 260).text(4, 16, "WYNH_GETALLLOCS")
                .i32(20, SITES.size()).i32(24, 0);
        for (int k = 0; k < SITES.size(); k++) rec.text(32 + k * 260, 256, SITES.get(k).location);
        return rec.bytes();
    }

    private byte[] allUrls(ReceivedRequest r) throws Refusal {
        List<Watched> list = visible(r.user);
        int n = Math.min(list.size(), MAX_PAGE);
        Record rec = new Record(68 + n * 300).text(4, 16, "WYNH_GETALLURLS").text(20, 32, r.user)
                .i32(52, n).i32(56, 3600).i32(60, 0);
        for (int k = 0; k < n; k++) {
            Watched w = list.get(k);
            int at = 68 + k * 300;
            rec.text(at, 256, w.url).text(at + 256, 32, w.alias).i32(at + 288, w.sampleInterval)
                    .i32(at + 292, 0);
        }
        return rec.bytes();
    }

    /** The reply to adding or removing a URL or a user: the header with its return code. */
    private static byte[] managed(String name, String user, int rc) {
        return new Record(64).text(4, 16, name).text(20, 32, user).i32(52, 1).i32(60, rc).bytes();
    }

    private byte[] addUrl(ReceivedRequest r) throws Refusal {
        List<Watched> list = user(r.user);
        for (Watched w : list) {
            if (w.url.equals(r.url)) return managed("WYNH_ADD_URLS  ", r.user, RC_ALREADY_MONITORED);
        }
        list.add(new Watched(r.url, "", 300));
        return managed("WYNH_ADD_URLS  ", r.user, 0);
    }

    private byte[] removeUrl(ReceivedRequest r) throws Refusal {
        List<Watched> list = user(r.user);
        for (int k = 0; k < list.size(); k++) {
            if (list.get(k).url.equals(r.url)) {
                list.remove(k);
                return managed("WYNH_REM_URLS  ", r.user, 0);
            }
        }
        throw new Refusal(URL_NOT_FOUND);
    }

    private byte[] removeUser(ReceivedRequest r) throws Refusal {
        user(r.user);
        if (SYSADMIN.equals(r.user)) return managed("WYNH_REM_USER  ", r.user, 1);
        users.remove(r.user);
        return managed("WYNH_REM_USER  ", r.user, 0);
    }

    /** One alert: a URL of the user that a site saw failing. */
    private static final class Alert {
        final Watched watched;
        final Site site;
        final LocalDateTime start;
        final int status;
        final int downTime;
        final int count;
        final int flags;

        Alert(Watched watched, Site site, LocalDateTime start, int status, int downTime, int count,
                int flags) {
            this.watched = watched;
            this.site = site;
            this.start = start;
            this.status = status;
            this.downTime = downTime;
            this.count = count;
            this.flags = flags;
        }
    }

    private static final int[] ALERT_FLAGS = {0x80, 0x40 | 0x200, 0x40 | 0x100, 0x40};

    private List<Alert> alertsOf(ReceivedRequest r) throws Refusal {
        List<Watched> urls = r.url.isEmpty()
                ? visible(r.user)
                : java.util.Collections.singletonList(monitored(r.user, r.url));
        List<Alert> alerts = new ArrayList<>();
        for (Watched w : urls) {
            Random rnd = random("alert", w.url);
            if (rnd.nextInt(3) == 0) continue;  // this one is quiet
            Site s = SITES.get(rnd.nextInt(SITES.size()));
            int count = 1 + rnd.nextInt(6);
            LocalDateTime start = day.atTime(6 + rnd.nextInt(16), rnd.nextInt(60));
            int status = rnd.nextBoolean() ? 503 : 0;
            // Every third alert is over: its latest sample got the page again.
            if (alerts.size() % 3 == 2) status = 200;
            alerts.add(new Alert(w, s, start, status, count * w.sampleInterval, count,
                    ALERT_FLAGS[alerts.size() % ALERT_FLAGS.length]));
        }
        return alerts;
    }

    private static void alertEntry(Record rec, int at, Alert a) {
        rec.text(at, 260, a.watched.url).text(at + 260, 256, a.site.isp)
                .text(at + 516, 256, a.site.location).text(at + 772, 33, a.start.format(STAMP))
                .i32(at + 808, a.watched.sampleInterval).i32(at + 812, a.status)
                .i32(at + 816, a.downTime).i32(at + 820, a.count).i32(at + 824, a.flags);
    }

    private byte[] alerts(ReceivedRequest r) throws Refusal {
        List<Alert> alerts = alertsOf(r);
        Page p = page(r, alerts.size());
        Record rec = new Record(72 + p.count() * 828).text(4, 16, "ALERT_REPORT   ")
                .text(20, 32, r.user).i32(52, p.count()).i32(56, p.next).i32(60, alerts.size())
                .i32(64, 2);
        for (int k = p.from; k < p.to; k++) alertEntry(rec, 72 + (k - p.from) * 828, alerts.get(k));
        return rec.bytes();
    }

    private byte[] consensusAlerts(ReceivedRequest r) throws Refusal {
        List<Alert> alerts = alertsOf(r);
        Page p = page(r, alerts.size());
        Record rec = new Record(76 + p.count() * 828).text(4, 16, "BUS_ALERTS_REP ")
                .text(20, 32, r.user).i32(52, p.count()).i32(56, p.next).i32(60, alerts.size())
                .i32(64, (int) day.plusDays(1).atStartOfDay().toEpochSecond(ZoneOffset.UTC))
                .i32(68, 2).i32(72, 0x40);
        for (int k = p.from; k < p.to; k++) alertEntry(rec, 76 + (k - p.from) * 828, alerts.get(k));
        return rec.bytes();
    }

    private byte[] availabilityByLocation(ReceivedRequest r) throws Refusal {
        Watched w = monitored(r.user, r.url);
        Page p = page(r, SITES.size());
        long good = 0;
        long total = 0;
        for (Site s : SITES) {
            int[] v = daily(w.url, s.location);
            total += v[3];
            good += v[4];
        }
        Record rec = new Record(400 + p.count() * 536).text(4, 16, "AVA_LOC_REPORT ")
                .text(20, 32, r.user).i32(52, p.count()).i32(56, p.next)
                .i32(60, (int) (good * 100 / total)).text(64, 33, dayStart()).text(97, 33, dayEnd())
                .i32(132, 86400).text(136, 260, w.url);
        for (int k = p.from; k < p.to; k++) {
            int at = 400 + (k - p.from) * 536;
            Site s = SITES.get(k);
            int[] v = daily(w.url, s.location);
            rec.text(at, 256, s.location).text(at + 256, 256, s.isp).i32(at + 512, v[0])
                    .i32(at + 516, v[1]).i32(at + 520, v[2]).i32(at + 524, v[3]).i32(at + 528, v[4]);
        }
        return rec.bytes();
    }

    /** Server and network share of an average response time. */
    private static int[] split(int avg, Random rnd) {
        int server = avg * (30 + rnd.nextInt(40)) / 100;
        return new int[] {server, avg - server, avg};
    }

    private byte[] segmentsByLocation(ReceivedRequest r) throws Refusal {
        Watched w = monitored(r.user, r.url);
        Page p = page(r, SITES.size());
        Record rec = new Record(396 + p.count() * 528).text(4, 16, "SEG_RT_LOC_REP ")
                .i32(52, p.count()).i32(56, p.next).text(60, 33, dayStart()).text(93, 33, dayEnd())
                .i32(128, 86400).text(132, 260, w.url);
        for (int k = p.from; k < p.to; k++) {
            int at = 396 + (k - p.from) * 528;
            Site s = SITES.get(k);
            int[] seg = split(daily(w.url, s.location)[2], random("seg", w.url, s.location));
            rec.text(at, 256, s.location).text(at + 256, 256, s.isp).i32(at + 512, seg[0])
                    .i32(at + 516, seg[1]).i32(at + 520, seg[2]);
        }
        return rec.bytes();
    }

    private byte[] segments(ReceivedRequest r) throws Refusal {
        Watched w = monitored(r.user, r.url);
        Site s = site(r.location);
        List<LocalDateTime> periods = periods(w);
        Page p = page(r, periods.size());
        Record rec = new Record(908 + p.count() * 84).text(4, 16, "SEG_RT_REP     ")
                .i32(52, p.count()).i32(56, p.next).text(60, 33, span(w)[0]).text(93, 33, span(w)[1])
                .text(126, 260, w.url).i32(388, w.url.equals(WEEKLY) ? 6 * 3600 : 3600).text(392, 256, s.location)
                .text(648, 256, s.isp);
        for (int k = p.from; k < p.to; k++) {
            int at = 908 + (k - p.from) * 84;
            int[] seg = split(hourly(w.url, s.location, k)[2], random("seg", w.url, s.location, k));
            LocalDateTime t = periods.get(k);
            rec.text(at, 33, stamp(t)).text(at + 33, 33, stamp(t.plusHours(w.url.equals(WEEKLY) ? 6 : 1)))
                    .i32(at + 68, seg[0]).i32(at + 72, seg[1]).i32(at + 76, seg[2]);
        }
        return rec.bytes();
    }

    private byte[] overview(ReceivedRequest r) throws Refusal {
        List<Watched> urls = visible(r.user);
        int problems = 0;
        for (Watched w : urls) {
            if (random("alert", w.url).nextInt(3) != 0) problems++;
        }
        int health = urls.isEmpty() ? 100 : 100 - 40 * problems / urls.size();
        return new Record(80).text(4, 16, "OVERVIEW_REPORT").text(20, 32, r.user)
                .i32(52, problems).i32(56, urls.size()).i32(60, 0).i32(64, 2)
                .i32(68, SITES.size()).i32(72, problems > 1 ? 1 : 0).i32(76, health).bytes();
    }

    private byte[] byUrl(ReceivedRequest r) throws Refusal {
        List<Watched> urls = visible(r.user);
        String location = r.location.isEmpty() ? "" : site(r.location).location;
        Page p = page(r, urls.size());
        Record rec = new Record(400 + p.count() * 288).text(4, 16, "USER_URLS_REPRT")
                .text(20, 32, r.user).i32(308, p.count()).i32(312, p.next)
                .text(324, 33, dayStart()).text(357, 33, dayEnd()).i32(392, 86400);
        for (int k = p.from; k < p.to; k++) {
            int at = 400 + (k - p.from) * 288;
            Watched w = urls.get(k);
            int[] v = location.isEmpty() ? dailyAllSites(w.url) : daily(w.url, location);
            rec.text(at, 260, w.url).i32(at + 260, v[0]).i32(at + 264, v[1]).i32(at + 268, v[2])
                    .i32(at + 272, v[3]).i32(at + 276, v[4]).i32(at + 280, v[4] * 100 / v[3]);
        }
        return rec.bytes();
    }

    private int[] dailyAllSites(String url) {
        int[] sum = {Integer.MAX_VALUE, 0, 0, 0, 0};
        for (Site s : SITES) {
            int[] v = daily(url, s.location);
            sum[0] = Math.min(sum[0], v[0]);
            sum[1] = Math.max(sum[1], v[1]);
            sum[2] += v[2];
            sum[3] += v[3];
            sum[4] += v[4];
        }
        sum[2] /= SITES.size();
        return sum;
    }

    private byte[] collectorInfo() {
        int urls = 0;
        for (List<Watched> list : users.values()) urls += list.size();
        return new Record(92).text(4, 16, "COLLECTOR_INFO ").text(20, 16, "wyn-sample-01")
                .text(36, 16, "4.2.1").text(52, 16, "2.0").i32(68, 300).i32(72, 3600)
                .i32(76, 30 * 86400).i32(80, 2).i32(84, SITES.size()).i32(88, urls).bytes();
    }
}
