import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

import wyn.report.AvailabilityAlertReport;
import wyn.report.AvailabilityByLocationReport;
import wyn.report.AvailabilityReport;
import wyn.report.ByUrlReport;
import wyn.report.CollectorInfoReport;
import wyn.report.ConsensusAlertReport;
import wyn.report.LocationListReport;
import wyn.report.OverviewReport;
import wyn.report.PopPageReport;
import wyn.report.ReliabilityReport;
import wyn.report.ResponseTimeReport;
import wyn.report.SegmentByLocationReport;
import wyn.report.SegmentReport;
import wyn.report.ServiceabilityReport;
import wyn.report.StreamReport;
import wyn.report.UrlListReport;
import wyntest.TestReport;

/**
 * A report object that offers the callbacks of every report type at once
 * (report types 4 and 7 share one setData signature), so that a reply can be
 * decoded as any type, by mapData and by the packaged API alike (it
 * implements every report interface). It records each call with its
 * arguments, and can be told to throw from its n-th call.
 */
final class EveryReport implements PopPageReport, StreamReport, ReliabilityReport, AvailabilityReport,
        ResponseTimeReport, ServiceabilityReport, LocationListReport, UrlListReport, AvailabilityAlertReport,
        AvailabilityByLocationReport, SegmentByLocationReport, SegmentReport, OverviewReport, ByUrlReport,
        CollectorInfoReport, ConsensusAlertReport {
    /** One callback as received. */
    static final class Call {
        final String method;
        final Object[] args;

        Call(String method, Object[] args) {
            this.method = method;
            this.args = args;
        }

        @Override
        public String toString() {
            StringBuilder s = new StringBuilder(method).append('(');
            for (int i = 0; i < args.length; i++) {
                if (i > 0) s.append(", ");
                s.append(args[i] instanceof String ? TestReport.quote((String) args[i]) : String.valueOf(args[i]));
            }
            return s.append(')').toString();
        }
    }

    /** What a report object told to fail throws. */
    static final class Failure extends RuntimeException {
        private static final long serialVersionUID = 1L;

        Failure(int call) {
            super("report object told to fail at call " + call, null, false, false);
        }
    }

    /** Stops a decoder that runs on past any reply the driver makes. */
    static final int MAX_CALLS = 1_000_000;

    private final int throwAt;
    final List<Call> calls = new ArrayList<>();
    Failure thrown;
    /** A call that arrived after this object had thrown: the library went on with an exception pending. */
    Call afterThrow;

    /** {@code throwAt} 0: never throw. */
    EveryReport(int throwAt) {
        this.throwAt = throwAt;
    }

    private void record(String method, Object... args) {
        final Call call = new Call(method, args);
        if (thrown != null) {
            if (afterThrow == null) afterThrow = call;
            return;
        }
        if (calls.size() >= MAX_CALLS) throw new IllegalStateException("more than " + MAX_CALLS + " callbacks");
        calls.add(call);
        if (calls.size() == throwAt) {
            thrown = new Failure(throwAt);
            throw thrown;
        }
    }

    @Override
    public String toString() {
        return "EveryReport" + (throwAt > 0 ? "(throwAt " + throwAt + ")" : "") + " "
                + Arrays.toString(calls.toArray());
    }

    // Type 1
    public void setMaxBuckets(String time, int b1, int b2, int b3, int b4) {
        record("setMaxBuckets", time, b1, b2, b3, b4);
    }

    public void addPopPage(String url, int useCount, int totalResponseTime, int c1, int c2, int c3, int c4, int c5) {
        record("addPopPage", url, useCount, totalResponseTime, c1, c2, c3, c4, c5);
    }

    // Type 3
    public void setData(String start, String end, int interval, int b1, int b2, int b3, int b4) {
        record("setData", start, end, interval, b1, b2, b3, b4);
    }

    public void addVideoEntry(String url, String tag, int v1, int v2, int v3, int v4, int v5, int v6, int v7, int v8,
            int v9, int v10, int v11, int v12, int v13) {
        record("addVideoEntry", url, tag, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13);
    }

    // Types 4 and 7
    public void setData(int sampleInterval, int continueIdx, int third, String url, String location, String start,
            String end) {
        record("setData", sampleInterval, continueIdx, third, url, location, start, end);
    }

    public void addReliabilityEntry(String interval, String sample, int statusCode) {
        record("addReliabilityEntry", interval, sample, statusCode);
    }

    public void addServiceabilityEntry(String downStart, String downEnd, int downTime, int downSamples) {
        record("addServiceabilityEntry", downStart, downEnd, downTime, downSamples);
    }

    // Types 5 and 6
    public void setData(int sampleInterval, int continueIdx, String url, String location, String start, String end) {
        record("setData", sampleInterval, continueIdx, url, location, start, end);
    }

    public void addAvailabilityEntry(String interval, int totalSamples, int goodSamples) {
        record("addAvailabilityEntry", interval, totalSamples, goodSamples);
    }

    public void addRsptimeEntry(String periodStart, int min, int max, int avg, int total, int good) {
        record("addRsptimeEntry", periodStart, min, max, avg, total, good);
    }

    // Type 8
    public void setData(int returnCode) {
        record("setData", returnCode);
    }

    public void addLocationsEntry(String location) {
        record("addLocationsEntry", location);
    }

    // Type 9
    public void setData(String user, int periodInterval, int returnCode) {
        record("setData", user, periodInterval, returnCode);
    }

    public void addGetallurlsEntry(String url, String alias, int sampleInterval, int returnCode) {
        record("addGetallurlsEntry", url, alias, sampleInterval, returnCode);
    }

    // Type 12
    public void setData(String user, int continueIdx, int sympathyCount, int totalCount) {
        record("setData", user, continueIdx, sympathyCount, totalCount);
    }

    public void addAlertEntry(String location, String url, String start, String ispName, int latestStatusCode,
            int downTime, int count, int sampleInterval) {
        record("addAlertEntry", location, url, start, ispName, latestStatusCode, downTime, count, sampleInterval);
    }

    // Types 13 and 14
    public void setData(String start, String end, String url, int interval, int continueIdx, int avgPctAvailable) {
        record("setData", start, end, url, interval, continueIdx, avgPctAvailable);
    }

    public void addUrlByLocationEntry(String location, String ispName, int avg, int min, int max, int total,
            int good) {
        record("addUrlByLocationEntry", location, ispName, avg, min, max, total, good);
    }

    // Type 15
    public void setData(String start, String end, String url, int interval, int continueIdx) {
        record("setData", start, end, url, interval, continueIdx);
    }

    public void addSegByLocEntry(String location, String ispName, int serverTime, int networkTime, int avg) {
        record("addSegByLocEntry", location, ispName, serverTime, networkTime, avg);
    }

    // Type 16
    public void setData(String start, String end, String url, String location, String ispName, int periodInterval,
            int continueIdx) {
        record("setData", start, end, url, location, ispName, periodInterval, continueIdx);
    }

    public void addSegmentEntry(String periodStart, String periodEnd, int serverTime, int networkTime, int avg) {
        record("addSegmentEntry", periodStart, periodEnd, serverTime, networkTime, avg);
    }

    // Type 17
    public void setData(int webServerProblems, int webServers, int locations, int networkProblems, int appServers,
            int appServerProblems, int healthIndex) {
        record("setData", webServerProblems, webServers, locations, networkProblems, appServers, appServerProblems,
                healthIndex);
    }

    // Type 18
    public void setData(String start, String end, int interval, int continueIdx) {
        record("setData", start, end, interval, continueIdx);
    }

    public void addByURLEntry(String url, int avg, int min, int max, int pctAvailable, int total, int good) {
        record("addByURLEntry", url, avg, min, max, pctAvailable, total, good);
    }

    // Type 20
    public void setData(String collectorId, String collectorVersion, String availabilityVersion, int sampleInterval,
            int reportPeriodInterval, int reportHistoryInterval, int alertSympathyCount, int locations, int urls) {
        record("setData", collectorId, collectorVersion, availabilityVersion, sampleInterval, reportPeriodInterval,
                reportHistoryInterval, alertSympathyCount, locations, urls);
    }

    // Type 21
    public void setData(String user, int entryCount, int continueIdx, int totalCount, int reportTimeUTC,
            int sympathyCount) {
        record("setData", user, entryCount, continueIdx, totalCount, reportTimeUTC, sympathyCount);
    }

    public void addAlertEntry(String url, String ispName, String location, String start, int sampleInterval,
            int latestStatusCode, int downTime, int count, int flag80, int flag40, int flag40And200,
            int flag40And100) {
        record("addAlertEntry", url, ispName, location, start, sampleInterval, latestStatusCode, downTime, count,
                flag80, flag40, flag40And200, flag40And100);
    }
}
