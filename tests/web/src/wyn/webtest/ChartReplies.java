package wyn.webtest;

import java.util.List;

import wyntest.TestLayouts;

/**
 * Replies of the report types that the front end charts, for {@link FaultServer}:
 * entries that span weeks with uneven gaps, and entries with values no
 * monitoring server can mean.
 */
final class ChartReplies {
    private ChartReplies() {}

    static final String URL = "http://www.example.com/";
    static final String LOCATION = "Frankfurt, DE";
    static final String SPAN_START = "2026-11-20 00:00:00";
    static final String SPAN_END = "2026-12-08 00:00:00";

    /** Times of entries: hours apart, then days, then weeks, never evenly. */
    static final List<String> UNEVEN = List.of("2026-11-20 06:00:00", "2026-11-20 07:00:00", "2026-11-20 09:30:00",
            "2026-11-22 14:00:00", "2026-11-29 08:15:00", "2026-11-29 09:15:00", "2026-12-07 23:00:00");

    /** The report types with a chart, by the report name of their request. */
    static byte[] unevenDays(String reportName) {
        int n = UNEVEN.size();
        TestLayouts.Builder b;
        switch (reportName) {
            case "RELABL_REPORT":
                b = TestLayouts.reply(4, n).header(0, 300).header(2, n).header(3, URL).header(4, LOCATION)
                        .header(5, SPAN_START).header(6, SPAN_END);
                for (int k = 1; k <= n; k++) {
                    b.entry(k, 0, UNEVEN.get(k - 1)).entry(k, 1, UNEVEN.get(k - 1)).entry(k, 2, k % 3 == 0 ? 503 : 200);
                }
                break;
            case "AVALBL_REPORT":
            case "AV_RESPTIME_REP":
                boolean availability = reportName.equals("AVALBL_REPORT");
                b = TestLayouts.reply(availability ? 5 : 6, n).header(0, 300).header(2, URL).header(3, LOCATION)
                        .header(4, SPAN_START).header(5, SPAN_END);
                for (int k = 1; k <= n; k++) {
                    b.entry(k, 0, UNEVEN.get(k - 1));
                    if (availability) {
                        b.entry(k, 1, 12).entry(k, 2, 12 - k % 3);
                    } else {
                        b.entry(k, 1, 100 + 10 * k).entry(k, 2, 400 + 30 * k).entry(k, 3, 200 + 20 * k)
                                .entry(k, 4, 12).entry(k, 5, 12);
                    }
                }
                break;
            case "SVCABL_REPORT":
                b = TestLayouts.reply(7, n).header(0, 300).header(2, 9990).header(3, URL).header(4, LOCATION)
                        .header(5, SPAN_START).header(6, SPAN_END);
                for (int k = 1; k <= n; k++) {
                    String from = UNEVEN.get(k - 1);
                    String until = from.substring(0, 14) + "45:00";
                    b.entry(k, 0, from).entry(k, 1, until).entry(k, 2, 300 * k).entry(k, 3, k);
                }
                break;
            case "SEG_RT_REP":
                b = TestLayouts.reply(16, n).header(0, SPAN_START).header(1, SPAN_END).header(2, URL)
                        .header(3, LOCATION).header(4, "Rhein Carrier").header(5, 3600);
                for (int k = 1; k <= n; k++) {
                    b.entry(k, 0, UNEVEN.get(k - 1)).entry(k, 1, UNEVEN.get(k - 1)).entry(k, 2, 50 + k)
                            .entry(k, 3, 100 + k).entry(k, 4, 150 + 2 * k);
                }
                break;
            case "ALERT_REPORT":
                b = TestLayouts.reply(12, n).header(0, FaultServer.UNEVEN_DAYS).header(2, 2).header(3, n);
                for (int k = 1; k <= n; k++) {
                    b.entry(k, 0, LOCATION).entry(k, 1, URL).entry(k, 2, UNEVEN.get(k - 1)).entry(k, 3, "Rhein Carrier")
                            .entry(k, 4, 503).entry(k, 5, 600 * k).entry(k, 6, 2 * k).entry(k, 7, 300);
                }
                break;
            case "BUS_ALERTS_REP":
                b = TestLayouts.reply(21, n).header(0, FaultServer.UNEVEN_DAYS).header(1, n).header(3, n)
                        .header(4, (int) (epoch(SPAN_END))).header(5, 2);
                for (int k = 1; k <= n; k++) {
                    b.entry(k, 0, URL).entry(k, 1, "Rhein Carrier").entry(k, 2, LOCATION).entry(k, 3, UNEVEN.get(k - 1))
                            .entry(k, 4, 300).entry(k, 5, k % 2 == 0 ? 200 : 0).entry(k, 6, 900 * k).entry(k, 7, 3 * k);
                }
                break;
            default:
                return null;
        }
        return b.name(reportName).bytes();
    }

    private static long epoch(String stamp) {
        return java.time.LocalDateTime.parse(stamp.replace(' ', 'T')).toEpochSecond(java.time.ZoneOffset.UTC);
    }

    /** An alert: where it was seen, since when, its latest status and how long the URL has been down (s). */
    static final class Alert {
        final String location;
        final String since;
        final int status;
        final int downTime;

        Alert(String location, String since, int status, int downTime) {
            this.location = location;
            this.since = since;
            this.status = status;
            this.downTime = downTime;
        }
    }

    /** Availability alerts (type 12) in the order given, as a server may send them. */
    static byte[] alerts(List<Alert> alerts) {
        TestLayouts.Builder b = TestLayouts.reply(12, alerts.size()).name("ALERT_REPORT").header(0, FaultServer.ALERTS)
                .header(2, 2).header(3, alerts.size());
        for (int k = 1; k <= alerts.size(); k++) {
            Alert a = alerts.get(k - 1);
            b.entry(k, 0, a.location).entry(k, 1, URL).entry(k, 2, a.since).entry(k, 3, "Rhein Carrier")
                    .entry(k, 4, a.status).entry(k, 5, a.downTime).entry(k, 6, 1).entry(k, 7, 60);
        }
        return b.bytes();
    }

    /**
     * Values a server cannot mean, among ordinary ones: a negative time
     * and count, the int32 maximum and minimum, a share above 100 %, a
     * time stamp that is no date.
     */
    static byte[] outOfRange(String reportName) {
        TestLayouts.Builder b;
        switch (reportName) {
            case "AV_RESPTIME_REP": {
                int[][] v = {
                    // min, max, avg, samples, good
                    {100, 400, 200, 12, 12},
                    {-5, Integer.MAX_VALUE, 210, 12, 12},
                    {90, 380, Integer.MIN_VALUE, -1, 12},
                    {95, 390, 190, 12, -3},
                    {98, 395, 195, 12, 12},
                };
                b = TestLayouts.reply(6, v.length).header(0, 300).header(2, URL).header(3, LOCATION)
                        .header(4, SPAN_START).header(5, SPAN_END);
                for (int k = 1; k <= v.length; k++) {
                    // The last entry's time stamp is no date.
                    b.entry(k, 0, k == v.length ? "2026-02-30 10:00:00" : UNEVEN.get(k - 1));
                    for (int a = 0; a < 5; a++) b.entry(k, a + 1, v[k - 1][a]);
                }
                break;
            }
            case "AVALBL_REPORT": {
                int[][] v = {{12, 12}, {12, 15}, {Integer.MAX_VALUE, 12}};
                b = TestLayouts.reply(5, v.length).header(0, 300).header(2, URL).header(3, LOCATION)
                        .header(4, SPAN_START).header(5, SPAN_END);
                for (int k = 1; k <= v.length; k++) b.entry(k, 0, UNEVEN.get(k - 1)).entry(k, 1, v[k - 1][0]).entry(k, 2, v[k - 1][1]);
                break;
            }
            case "SVCABL_REPORT": {
                b = TestLayouts.reply(7, 3).header(0, 300).header(2, 9990).header(3, URL).header(4, LOCATION)
                        .header(5, SPAN_START).header(6, SPAN_END);
                int[][] v = {{600, 2}, {-300, 1}, {Integer.MAX_VALUE, -1}};
                for (int k = 1; k <= 3; k++) {
                    b.entry(k, 0, UNEVEN.get(k - 1)).entry(k, 1, UNEVEN.get(k)).entry(k, 2, v[k - 1][0])
                            .entry(k, 3, v[k - 1][1]);
                }
                break;
            }
            case "ALERT_REPORT":
                b = TestLayouts.reply(12, 1).header(0, FaultServer.OUT_OF_RANGE).header(2, 2).header(3, 1)
                        .entry(1, 0, LOCATION).entry(1, 1, URL).entry(1, 2, UNEVEN.get(0)).entry(1, 3, "Rhein Carrier")
                        .entry(1, 4, 503).entry(1, 5, -60).entry(1, 6, -2).entry(1, 7, 60);
                break;
            default:
                return null;
        }
        return b.name(reportName).bytes();
    }
}
