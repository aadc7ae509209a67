/**
 * A report object with the header and add-entry methods of every report
 * type, by the exact names and signatures the decoders look up. Each call is
 * counted and its texts are read, so that nothing the library hands over
 * goes untouched. It can be told to throw from its n-th call, so that the
 * library's way out after a Java exception runs too.
 */
public final class LeakReport {
    static final class Failure extends RuntimeException {
        Failure() {
            super("report object told to fail", null, false, false);
        }
    }

    long calls;
    long textChars;
    private final long throwAt;

    LeakReport() {
        this(0);
    }

    LeakReport(long throwAt) {
        this.throwAt = throwAt;
    }

    private void take(String... texts) {
        calls++;
        for (String s : texts) textChars += s.length();
        if (calls == throwAt) throw new Failure();
    }

    // 1: page performance
    public void setMaxBuckets(String time, int b1, int b2, int b3, int b4) { take(time); }
    public void addPopPage(String url, int useCount, int total, int b1, int b2, int b3, int b4,
            int b5) { take(url); }

    // 3: stream
    public void setData(String start, String end, int interval, int b1, int b2, int b3, int b4) {
        take(start, end);
    }
    public void addVideoEntry(String url, String tag, int v1, int v2, int v3, int v4, int v5,
            int v6, int v7, int v8, int v9, int v10, int v11, int v12, int v13) { take(url, tag); }

    // 4 and 7: reliability, serviceability
    public void setData(int sampleInterval, int continueIdx, int third, String url,
            String location, String start, String end) { take(url, location, start, end); }
    public void addReliabilityEntry(String interval, String sample, int statusCode) {
        take(interval, sample);
    }
    public void addServiceabilityEntry(String start, String end, int downTime, int count) {
        take(start, end);
    }

    // 5 and 6: availability, response time
    public void setData(int sampleInterval, int continueIdx, String url, String location,
            String start, String end) { take(url, location, start, end); }
    public void addAvailabilityEntry(String interval, int tot, int good) { take(interval); }
    public void addRsptimeEntry(String start, int min, int max, int avg, int tot, int good) {
        take(start);
    }

    // 8: locations
    public void setData(int reportrc) { take(); }
    public void addLocationsEntry(String location) { take(location); }

    // 9: a user's URLs
    public void setData(String user, int periodInterval, int reportrc) { take(user); }
    public void addGetallurlsEntry(String url, String alias, int sampleInterval, int rc) {
        take(url, alias);
    }

    // 12: availability alerts
    public void setData(String user, int continueIdx, int sympathyCt, int totalCt) { take(user); }
    public void addAlertEntry(String location, String url, String start, String isp,
            int status, int downTime, int count, int sampleInterval) {
        take(location, url, start, isp);
    }

    // 13 and 14: availability by location
    public void setData(String start, String end, String url, int interval, int continueIdx,
            int avgPct) { take(start, end, url); }
    public void addUrlByLocationEntry(String location, String isp, int avg, int min, int max,
            int tot, int good) { take(location, isp); }

    // 15: segments by location
    public void setData(String start, String end, String url, int interval, int continueIdx) {
        take(start, end, url);
    }
    public void addSegByLocEntry(String location, String isp, int srv, int net, int avg) {
        take(location, isp);
    }

    // 16: segments
    public void setData(String start, String end, String url, String location, String isp,
            int periodInterval, int continueIdx) { take(start, end, url, location, isp); }
    public void addSegmentEntry(String start, String end, int srv, int net, int avg) {
        take(start, end);
    }

    // 17: overview
    public void setData(int a, int b, int c, int d, int e, int f, int g) { take(); }

    // 18: by URL
    public void setData(String start, String end, int interval, int continueIdx) {
        take(start, end);
    }
    public void addByURLEntry(String url, int avg, int min, int max, int pct, int tot, int good) {
        take(url);
    }

    // 20: collector information
    public void setData(String id, String version, String avalblVersion, int a, int b, int c,
            int d, int e, int f) { take(id, version, avalblVersion); }

    // 21: consensus alerts
    public void setData(String user, int entryCt, int continueIdx, int totalCt, int timeUtc,
            int sympathyCt) { take(user); }
    public void addAlertEntry(String url, String isp, String location, String start,
            int sampleInterval, int status, int downTime, int count, int f80, int f40,
            int f40and200, int f40and100) { take(url, isp, location, start); }
}
