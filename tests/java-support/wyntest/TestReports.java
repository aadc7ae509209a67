package wyntest;

/**
 * One report class per reply layout, with exactly the methods (names and
 * JNI signatures) that the decoder of that report type looks up, and no
 * others: a decoder that asks for another method or signature fails with
 * NoSuchMethodError.
 */
public final class TestReports {
    private TestReports() {}

    /** A fresh report object for a report type (types 2, 10, 11: one without methods). */
    public static TestReport forType(int type) {
        switch (type) {
            case 1: return new PopPage();
            case 3: return new Video();
            case 4: return new Reliability();
            case 5: return new Availability();
            case 6: return new ResponseTime();
            case 7: return new Serviceability();
            case 8: return new Locations();
            case 9: return new LocationUrls();
            case 12: return new AvailabilityAlerts();
            case 13: case 14: return new AvailabilityByLocs();
            case 15: return new SegmentByLocs();
            case 16: return new Segment();
            case 17: return new Overview();
            case 18: return new ByUrl();
            case 20: return new CollectorInfo();
            case 21: return new ConsensusAlerts();
            default: return new NoMethods();
        }
    }

    public static class NoMethods extends TestReport {}

    /**
     * Type 1. The time text changes with every call: it is recorded as
     * "<time>" when it has the 25-character form, and kept aside.
     */
    public static class PopPage extends TestReport {
        public static final java.util.regex.Pattern TIME = java.util.regex.Pattern.compile(
                "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                        + "[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n");
        public volatile String lastTime;

        public void setMaxBuckets(String time, int b1, int b2, int b3, int b4) {
            lastTime = time;
            record("setMaxBuckets", time != null && TIME.matcher(time).matches() ? "<time>" : time, b1, b2,
                    b3, b4);
        }

        public void addPopPage(String url, int useCount, int totalResponseTime, int c1, int c2, int c3,
                int c4, int c5) {
            record("addPopPage", url, useCount, totalResponseTime, c1, c2, c3, c4, c5);
        }
    }

    /** Type 3. */
    public static class Video extends TestReport {
        public void setData(String start, String end, int interval, int b1, int b2, int b3, int b4) {
            record("setData", start, end, interval, b1, b2, b3, b4);
        }

        public void addVideoEntry(String url, String tag, int v1, int v2, int v3, int v4, int v5, int v6,
                int v7, int v8, int v9, int v10, int v11, int v12, int v13) {
            record("addVideoEntry", url, tag, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13);
        }
    }

    /** Type 4. */
    public static class Reliability extends TestReport {
        public void setData(int sampleInterval, int continueIdx, int totalCt, String url, String location,
                String start, String end) {
            record("setData", sampleInterval, continueIdx, totalCt, url, location, start, end);
        }

        public void addReliabilityEntry(String interval, String sample, int statusCode) {
            record("addReliabilityEntry", interval, sample, statusCode);
        }
    }

    /** Type 5. */
    public static class Availability extends TestReport {
        public void setData(int sampleInterval, int continueIdx, String url, String location, String start,
                String end) {
            record("setData", sampleInterval, continueIdx, url, location, start, end);
        }

        public void addAvailabilityEntry(String interval, int totSampleCt, int goodSampleCt) {
            record("addAvailabilityEntry", interval, totSampleCt, goodSampleCt);
        }
    }

    /** Type 6. */
    public static class ResponseTime extends TestReport {
        public void setData(int sampleInterval, int continueIdx, String url, String location, String start,
                String end) {
            record("setData", sampleInterval, continueIdx, url, location, start, end);
        }

        public void addRsptimeEntry(String periodStart, int min, int max, int avg, int tot, int good) {
            record("addRsptimeEntry", periodStart, min, max, avg, tot, good);
        }
    }

    /** Type 7. */
    public static class Serviceability extends TestReport {
        public void setData(int sampleInterval, int continueIdx, int avgSvcablTime, String url,
                String location, String start, String end) {
            record("setData", sampleInterval, continueIdx, avgSvcablTime, url, location, start, end);
        }

        public void addServiceabilityEntry(String downStart, String downEnd, int downTime, int downSampleCt) {
            record("addServiceabilityEntry", downStart, downEnd, downTime, downSampleCt);
        }
    }

    /** Type 8. */
    public static class Locations extends TestReport {
        public void setData(int reportrc) {
            record("setData", reportrc);
        }

        public void addLocationsEntry(String location) {
            record("addLocationsEntry", location);
        }
    }

    /** Type 9. */
    public static class LocationUrls extends TestReport {
        public void setData(String user, int periodInterval, int reportrc) {
            record("setData", user, periodInterval, reportrc);
        }

        public void addGetallurlsEntry(String url, String alias, int sampleInterval, int rc) {
            record("addGetallurlsEntry", url, alias, sampleInterval, rc);
        }
    }

    /** Type 12. */
    public static class AvailabilityAlerts extends TestReport {
        public void setData(String user, int continueIdx, int sympathyCt, int totalCt) {
            record("setData", user, continueIdx, sympathyCt, totalCt);
        }

        public void addAlertEntry(String location, String url, String start, String ispName,
                int latestStatusCode, int downTime, int count, int sampleInterval) {
            record("addAlertEntry", location, url, start, ispName, latestStatusCode, downTime, count,
                    sampleInterval);
        }
    }

    /** Types 13 and 14. */
    public static class AvailabilityByLocs extends TestReport {
        public void setData(String start, String end, String url, int interval, int continueIdx,
                int avgPctAvalbl) {
            record("setData", start, end, url, interval, continueIdx, avgPctAvalbl);
        }

        public void addUrlByLocationEntry(String location, String ispName, int avg, int min, int max,
                int tot, int good) {
            record("addUrlByLocationEntry", location, ispName, avg, min, max, tot, good);
        }
    }

    /** Type 15. */
    public static class SegmentByLocs extends TestReport {
        public void setData(String start, String end, String url, int interval, int continueIdx) {
            record("setData", start, end, url, interval, continueIdx);
        }

        public void addSegByLocEntry(String location, String ispName, int srv, int net, int avg) {
            record("addSegByLocEntry", location, ispName, srv, net, avg);
        }
    }

    /** Type 16. */
    public static class Segment extends TestReport {
        public void setData(String start, String end, String url, String location, String ispName,
                int periodInterval, int continueIdx) {
            record("setData", start, end, url, location, ispName, periodInterval, continueIdx);
        }

        public void addSegmentEntry(String periodStart, String periodEnd, int srv, int net, int avg) {
            record("addSegmentEntry", periodStart, periodEnd, srv, net, avg);
        }
    }

    /** Type 17. */
    public static class Overview extends TestReport {
        public void setData(int webSrvProbCt, int webSrvCt, int locCt, int netProbCt, int appSrvCt,
                int appSrvProbCt, int healthIndex) {
            record("setData", webSrvProbCt, webSrvCt, locCt, netProbCt, appSrvCt, appSrvProbCt, healthIndex);
        }
    }

    /** Type 18. */
    public static class ByUrl extends TestReport {
        public void setData(String start, String end, int interval, int continueIdx) {
            record("setData", start, end, interval, continueIdx);
        }

        public void addByURLEntry(String url, int avg, int min, int max, int pctAvalbl, int tot, int good) {
            record("addByURLEntry", url, avg, min, max, pctAvalbl, tot, good);
        }
    }

    /** Type 20. */
    public static class CollectorInfo extends TestReport {
        public void setData(String collectorId, String collectorVersion, String avalblVersion,
                int sampleInterval, int periodInterval, int historyInterval, int alertSympathyCt, int locCt,
                int urlCt) {
            record("setData", collectorId, collectorVersion, avalblVersion, sampleInterval, periodInterval,
                    historyInterval, alertSympathyCt, locCt, urlCt);
        }
    }

    /** Type 21. */
    public static class ConsensusAlerts extends TestReport {
        public void setData(String user, int entryCt, int continueIdx, int totalCt, int reportTimeUTC,
                int sympathyCt) {
            record("setData", user, entryCt, continueIdx, totalCt, reportTimeUTC, sympathyCt);
        }

        public void addAlertEntry(String url, String ispName, String location, String start,
                int sampleInterval, int latestStatusCode, int downTime, int count, int bit80, int bit40,
                int bit40And200, int bit40And100) {
            record("addAlertEntry", url, ispName, location, start, sampleInterval, latestStatusCode, downTime,
                    count, bit80, bit40, bit40And200, bit40And100);
        }
    }
}
