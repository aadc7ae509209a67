package wyn.webtest;

import java.io.DataInputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;

import wyntest.TestLayouts;
import wyntest.TestReply;

/**
 * A monitoring server that misbehaves on request: the request's user field
 * (or, for the 32-byte requests that carry none, the report type) says how.
 * It listens on 127.0.0.1 at a port the system picks; its threads are daemons
 * and it stops when closed.
 */
final class FaultServer implements AutoCloseable {
    /** The user names that choose a misbehaviour. */
    static final String CLOSE_MID_REPLY = "close-mid-reply";
    static final String CLOSE_BEFORE_REPLY = "close-before-reply";
    static final String LENGTH_ABOVE_SENT = "length-above-sent";
    static final String LENGTH_ABOVE_SENT_OPEN = "length-above-sent-open";
    static final String LENGTH_BELOW_LAYOUT = "length-below-layout";
    static final String LENGTH_NEGATIVE = "length-negative";
    static final String LENGTH_HUGE = "length-huge";
    static final String SILENT = "silent";
    static final String TRICKLE = "trickle";
    static final String UNKNOWN_STATUS = "unknown-status";
    static final String SCRIPT_IN_TEXTS = "script-in-texts";
    /** Answers after {@value #SLOW_MILLIS} ms, always with a further page. */
    static final String SLOW_PAGES = "slow-pages";
    static final int SLOW_MILLIS = 300;

    /** Lists {@link #STALLING_URLS} as its URLs, and never answers a request for a report. */
    static final String STALLS_REPORTS = "stalls-reports";
    static final String[] STALLING_URLS = {"http://a.example/", "http://b.example/", "http://c.example/",
        "http://d.example/", "http://e.example/", "http://f.example/"};

    /**
     * Lists {@link #STALLING_URLS}, answers their response times, and has
     * alerts without end: every page of them has a further one.
     */
    static final String ENDLESS_ALERTS = "endless-alerts";

    /** Entries of the charted report types that span weeks with uneven gaps ({@link ChartReplies}). */
    static final String UNEVEN_DAYS = "uneven-days";
    /** Values no server can mean among ordinary ones, in the report types of {@link ChartReplies#outOfRange}. */
    static final String OUT_OF_RANGE = "out-of-range";
    /** Availability alerts as {@link #alerts} sets them. */
    static final String ALERTS = "alerts";

    private volatile java.util.List<ChartReplies.Alert> alerts = java.util.List.of();

    static final String SCRIPT = "<script>document.title='pwned'</script>";

    private final ServerSocket listener;
    private volatile boolean closing;
    private final java.util.concurrent.atomic.AtomicInteger slowRequests = new java.util.concurrent.atomic.AtomicInteger();
    private final java.util.concurrent.atomic.AtomicInteger endlessAlerts = new java.util.concurrent.atomic.AtomicInteger();

    FaultServer() throws IOException {
        listener = new ServerSocket(0, 50, InetAddress.getByName("127.0.0.1"));
        Thread t = new Thread(this::serve, "fault-server");
        t.setDaemon(true);
        t.start();
    }

    int port() {
        return listener.getLocalPort();
    }

    /** The alerts the next replies for {@link #ALERTS} hold. */
    void alerts(java.util.List<ChartReplies.Alert> alerts) {
        this.alerts = alerts;
    }

    /** The requests for {@link #SLOW_PAGES} so far, whatever their type. */
    int slowRequests() {
        return slowRequests.get();
    }

    private void serve() {
        while (!closing) {
            try {
                Socket s = listener.accept();
                Thread t = new Thread(() -> answer(s), "fault-connection");
                t.setDaemon(true);
                t.start();
            } catch (IOException e) {
                return;
            }
        }
    }

    private void answer(Socket s) {
        try (Socket socket = s) {
            socket.setSoTimeout(30_000);
            DataInputStream in = new DataInputStream(socket.getInputStream());
            byte[] word = new byte[4];
            in.readFully(word);
            int length = (word[0] & 0xFF) | (word[1] & 0xFF) << 8 | (word[2] & 0xFF) << 16 | (word[3] & 0xFF) << 24;
            if (length != 32 && length != 368 && length != 580) return;
            byte[] request = Arrays.copyOf(word, length);
            in.readFully(request, 4, length - 4);
            String user = length == 32 ? "" : text(request, length == 580 ? 28 : 20, 32);
            OutputStream out = socket.getOutputStream();
            byte[] report = responseTime("Frankfurt, DE", "http://www.example.com/");
            switch (user) {
                case CLOSE_BEFORE_REPLY:
                    return;
                case CLOSE_MID_REPLY:
                    out.write(report, 0, 400);
                    out.flush();
                    return;
                case LENGTH_ABOVE_SENT:
                    out.write(withLength(report, report.length + 500));
                    out.flush();
                    return;
                case LENGTH_ABOVE_SENT_OPEN:
                    // The rest never comes, and the connection stays open.
                    out.write(withLength(report, report.length + 500));
                    out.flush();
                    while (!closing && in.read() >= 0) { }
                    return;
                case LENGTH_BELOW_LAYOUT:
                    // The word says 500 and 500 bytes come: a whole reply, too short for its header.
                    out.write(withLength(report, 500), 0, 500);
                    out.flush();
                    break;
                case LENGTH_NEGATIVE:
                    out.write(withLength(report, -1));
                    out.flush();
                    break;
                case LENGTH_HUGE:
                    out.write(withLength(report, Integer.MAX_VALUE));
                    out.flush();
                    break;
                case STALLS_REPORTS:
                    if (length == 368) {
                        out.write(urlList(user, STALLING_URLS));
                        break;
                    }
                    while (!closing && in.read() >= 0) { }
                    return;
                case ENDLESS_ALERTS:
                    if (length == 368) {
                        out.write(urlList(user, STALLING_URLS));
                    } else if (text(request, 4, 16).trim().equals("ALERT_REPORT")) {
                        out.write(TestLayouts.reply(12, 1).name("ALERT_REPORT").header(0, user)
                                .header(1, endlessAlerts.incrementAndGet()).header(2, 2).header(3, 1_000_000)
                                .entry(1, 0, "London, UK").entry(1, 1, STALLING_URLS[0]).entry(1, 2, "2024-05-01 06:00:00")
                                .entry(1, 3, "Thames Net").entry(1, 4, 503).entry(1, 5, 600).entry(1, 6, 2)
                                .entry(1, 7, 300).bytes());
                    } else {
                        out.write(responseTime("All locations", text(request, 316, 260)));
                    }
                    break;
                case SILENT:
                    // Reads the request and never answers: the front end's read timeout ends it.
                    while (!closing && in.read() >= 0) { }
                    return;
                case TRICKLE:
                    // A byte every 200 ms: each read gets something, the whole reply takes minutes.
                    for (int i = 0; i < report.length && !closing; i++) {
                        out.write(report[i]);
                        out.flush();
                        Thread.sleep(200);
                    }
                    return;
                case UNKNOWN_STATUS:
                    out.write(TestReply.status("NOT_A_STATUS   "));
                    break;
                case SLOW_PAGES:
                    int n = slowRequests.incrementAndGet();
                    Thread.sleep(SLOW_MILLIS);
                    out.write(responseTime(n, "Frankfurt, DE", "http://www.example.com/"));
                    break;
                case UNEVEN_DAYS:
                case OUT_OF_RANGE: {
                    String name = text(request, 4, 16).trim();
                    byte[] reply = user.equals(UNEVEN_DAYS) ? ChartReplies.unevenDays(name) : ChartReplies.outOfRange(name);
                    out.write(reply != null ? reply : TestReply.status("USER_NOT_FOUND "));
                    break;
                }
                case ALERTS:
                    out.write(ChartReplies.alerts(alerts));
                    break;
                case SCRIPT_IN_TEXTS:
                    out.write(responseTime("Frankfurt" + SCRIPT, "http://x/?q=" + SCRIPT));
                    break;
                default:
                    // Type 1 carries no user: a page report whose URL holds markup.
                    out.write(length == 32 ? pageReport("http://www.example.com/very/long/path/"
                            + SCRIPT + "/index.html?a=1&b=<b>bold</b>") : TestReply.status("USER_NOT_FOUND "));
            }
            out.flush();
            // Waits for the front end to close, so that what it reads is all there was.
            while (in.read() >= 0) { }
        } catch (IOException | InterruptedException e) {
            // the front end went away
        }
    }

    /** A list of URLs (type 9), each sampled every 5 minutes. */
    private static byte[] urlList(String user, String[] urls) {
        TestLayouts.Builder b = TestLayouts.reply(9, urls.length).name("WYNH_GETALLURLS").header(0, user)
                .header(1, 86_400).header(2, 0);
        for (int k = 0; k < urls.length; k++) b.entry(k + 1, 0, urls[k]).entry(k + 1, 2, 300).entry(k + 1, 3, 0);
        return b.bytes();
    }

    /** A page report (type 1) of one entry with this URL. */
    private static byte[] pageReport(String url) {
        return TestLayouts.reply(1, 1).name("POP_PAGE_REPORT").header(1, 100).header(2, 250).header(3, 500)
                .header(4, 1000).entry(1, 0, url).entry(1, 1, 3).entry(1, 2, 300).entry(1, 3, 1).bytes();
    }

    /** A response-time report (type 6) of one entry with these texts. */
    private static byte[] responseTime(String location, String url) {
        return responseTime(0, location, url);
    }

    /** The same, with a continuation index: 0 for the last page. */
    private static byte[] responseTime(int continueIdx, String location, String url) {
        return TestLayouts.reply(6, 1).name("AV_RESPTIME_REP").header(0, 300).header(1, continueIdx).header(2, url)
                .header(3, location)
                .header(4, "2024-05-01 00:00:00").header(5, "2024-05-02 00:00:00").entry(1, 0, "2024-05-01 00:00:00")
                .entry(1, 1, 10).entry(1, 2, 30).entry(1, 3, 20).entry(1, 4, 12).entry(1, 5, 12).bytes();
    }

    private static byte[] withLength(byte[] reply, int length) {
        byte[] copy = reply.clone();
        copy[0] = (byte) length;
        copy[1] = (byte) (length >>> 8);
        copy[2] = (byte) (length >>> 16);
        copy[3] = (byte) (length >>> 24);
        return copy;
    }

    private static String text(byte[] b, int offset, int width) {
        int n = 0;
        while (n < width && b[offset + n] != 0) n++;
        return new String(b, offset, n, StandardCharsets.UTF_8);
    }

    @Override
    public void close() throws IOException {
        closing = true;
        listener.close();
    }
}
