package wyn.table;

import java.time.Instant;
import java.time.ZoneOffset;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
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

/**
 * The report classes of the sample front ends, one per typed report
 * interface: each turns the library's calls into a {@link TableReport},
 * labelled as its front end asks. Each takes the labels, also where none of
 * its labels names a unit, so that a front end makes them all alike. The
 * compiler checks each against its interface.
 */
public final class Reports {
    private Reports() {}

    /** The form of the server's own time stamps, for a time it sends as seconds since 1970. */
    private static final DateTimeFormatter REPORT_TIME =
            DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss").withZone(ZoneOffset.UTC);

    public static final class PopPage extends TableReport implements PopPageReport {
        public PopPage(Labels labels) {
            super(labels, "Page", labels.count("Uses"), "Avg time", labels.count("Bucket 1"),
                    labels.count("Bucket 2"), labels.count("Bucket 3"), labels.count("Bucket 4"),
                    labels.count("Bucket 5"));
        }

        @Override
        public void setMaxBuckets(String decodedAt, int bucket1Max, int bucket2Max, int bucket3Max,
                int bucket4Max) {
            page(0);
            field("Decoded at (UTC)", decodedAt.trim());
            field("Bucket limits", Units.millis(bucket1Max) + " / " + Units.millis(bucket2Max) + " / "
                    + Units.millis(bucket3Max) + " / " + Units.millis(bucket4Max) + " / above");
        }

        @Override
        public void addPopPage(String displayUrl, int useCount, int totalResponseTime,
                int bucket1Count, int bucket2Count, int bucket3Count, int bucket4Count,
                int bucket5Count) {
            row(displayUrl(displayUrl), useCount,
                    useCount == 0 ? "-" : (Object) ms(totalResponseTime / useCount),
                    bucket1Count, bucket2Count, bucket3Count, bucket4Count, bucket5Count);
        }
    }

    public static final class Stream extends TableReport implements StreamReport {
        public Stream(Labels labels) {
            super(labels, "Stream", "Tag", "Values 1 to 13");
        }

        @Override
        public void setData(String timeStampStart, String timeStampEnd, int reportInterval,
                int bucket1Max, int bucket2Max, int bucket3Max, int bucket4Max) {
            page(0);
            field("Span", span(timeStampStart, timeStampEnd));
            field("Interval", seconds(reportInterval));
            field("Bucket limits", bucket1Max + " / " + bucket2Max + " / " + bucket3Max + " / " + bucket4Max);
        }

        @Override
        public void addVideoEntry(String url, String entryTag, int value1, int value2, int value3,
                int value4, int value5, int value6, int value7, int value8, int value9,
                int value10, int value11, int value12, int value13) {
            int[] v = {value1, value2, value3, value4, value5, value6, value7, value8, value9,
                value10, value11, value12, value13};
            StringBuilder values = new StringBuilder();
            for (int x : v) values.append(values.length() == 0 ? "" : " ").append(x);
            row(url, entryTag, values);
        }
    }

    /** The reports of one URL seen from one location over a span, sampled at an interval. */
    abstract static class OneUrl extends TableReport {
        OneUrl(Labels labels, String... columns) {
            super(labels, columns);
        }

        final void urlHeader(int continueIdx, String url, String location, String timeStampStart,
                String timeStampEnd, int sampleInterval) {
            page(continueIdx);
            field("URL", url);
            field("Location", location);
            field("Span", span(timeStampStart, timeStampEnd));
            field("Sample interval", seconds(sampleInterval));
        }
    }

    public static final class Reliability extends OneUrl implements ReliabilityReport {
        public Reliability(Labels labels) {
            super(labels, "Interval", "Sample taken", labels.status("Status"));
        }

        @Override
        public void setData(int sampleInterval, int continueIdx, int totalCount, String url,
                String location, String timeStampStart, String timeStampEnd) {
            urlHeader(continueIdx, url, location, timeStampStart, timeStampEnd, sampleInterval);
            field(labels.count("Entries in all pages"), totalCount);
        }

        @Override
        public void addReliabilityEntry(String intervalTimeStamp, String sampleTimeStamp, int statusCode) {
            row(intervalTimeStamp, sampleTimeStamp, status(statusCode));
        }
    }

    public static final class Availability extends OneUrl implements AvailabilityReport {
        public Availability(Labels labels) {
            super(labels, "Interval", labels.count("Samples"), labels.count("Good"), "Available");
        }

        @Override
        public void setData(int sampleInterval, int continueIdx, String url, String location,
                String timeStampStart, String timeStampEnd) {
            urlHeader(continueIdx, url, location, timeStampStart, timeStampEnd, sampleInterval);
        }

        @Override
        public void addAvailabilityEntry(String intervalTimeStamp, int totalSampleCount,
                int goodSampleCount) {
            row(intervalTimeStamp, totalSampleCount, goodSampleCount,
                    percentCell(goodSampleCount, totalSampleCount));
        }
    }

    public static final class ResponseTime extends OneUrl implements ResponseTimeReport {
        public ResponseTime(Labels labels) {
            super(labels, "Period", "Min", "Avg", "Max", labels.count("Samples"),
                    labels.count("Good"));
        }

        @Override
        public void setData(int sampleInterval, int continueIdx, String url, String location,
                String timeStampStart, String timeStampEnd) {
            urlHeader(continueIdx, url, location, timeStampStart, timeStampEnd, sampleInterval);
        }

        @Override
        public void addRsptimeEntry(String periodTimeStampStart, int minRespTime, int maxRespTime,
                int avgRespTime, int totalSampleCount, int goodSampleCount) {
            row(periodTimeStampStart, ms(minRespTime), ms(avgRespTime), ms(maxRespTime), totalSampleCount,
                    goodSampleCount);
        }
    }

    public static final class Serviceability extends OneUrl implements ServiceabilityReport {
        public Serviceability(Labels labels) {
            super(labels, "Down from", "Down until", "Down time", labels.count("Down samples"));
        }

        @Override
        public void setData(int sampleInterval, int continueIdx, int avgServiceableTime, String url,
                String location, String timeStampStart, String timeStampEnd) {
            urlHeader(continueIdx, url, location, timeStampStart, timeStampEnd, sampleInterval);
            // Hundredths of a percent of the span, not a time.
            field("Average serviceable time", hundredthsOfPercent(avgServiceableTime));
        }

        @Override
        public void addServiceabilityEntry(String downTimeStampStart, String downTimeStampEnd,
                int downTime, int downSampleCount) {
            row(downTimeStampStart, downTimeStampEnd, seconds(downTime), downSampleCount);
        }
    }

    public static final class LocationList extends TableReport implements LocationListReport {
        public LocationList(Labels labels) {
            super(labels, "Location");
        }

        @Override
        public void setData(int returnCode) {
            page(0);
            field("Return code", returnCode);
        }

        @Override
        public void addLocationsEntry(String location) {
            row(location(location));
        }
    }

    public static final class UrlList extends TableReport implements UrlListReport {
        public UrlList(Labels labels) {
            super(labels, "URL", "Alias", "Sample interval", "Return code");
        }

        @Override
        public void setData(String user, int reportPeriodInterval, int returnCode) {
            page(0);
            field("User", user);
            field("Report period interval", seconds(reportPeriodInterval));
            field("Return code", returnCode);
        }

        @Override
        public void addGetallurlsEntry(String url, String alias, int sampleInterval, int returnCode) {
            row(url(url), alias, seconds(sampleInterval), returnCode);
        }
    }

    public static final class AvailabilityAlerts extends TableReport implements AvailabilityAlertReport {
        public AvailabilityAlerts(Labels labels) {
            super(labels, "Location", "URL", "Since", "Provider", labels.status("Status"),
                    "Down time", labels.count("Failed samples"), "Sample interval");
        }

        @Override
        public void setData(String user, int continueIdx, int sympathyCount, int totalCount) {
            page(continueIdx);
            field("User", user);
            field(labels.count("Alerts in all pages"), totalCount);
            field(labels.count("Sympathy count"), sympathyCount);
        }

        @Override
        public void addAlertEntry(String location, String url, String timeStampStart, String ispName,
                int latestStatusCode, int downTime, int count, int sampleInterval) {
            row(location(location), url(url), timeStampStart, ispName, status(latestStatusCode), seconds(downTime),
                    count, seconds(sampleInterval));
        }
    }

    public static final class ConsensusAlerts extends TableReport implements ConsensusAlertReport {
        public ConsensusAlerts(Labels labels) {
            super(labels, "URL", "Provider", "Location", "Since", "Sample interval",
                    labels.status("Status"), "Down time", labels.count("Failed samples"), "Flags");
        }

        @Override
        public void setData(String user, int entryCount, int continueIdx, int totalCount,
                int reportTimeUTC, int sympathyCount) {
            page(continueIdx);
            field("User", user);
            field(labels.count("Alerts in this page / all pages"), entryCount + " / " + totalCount);
            field("Report time", REPORT_TIME.format(Instant.ofEpochSecond(reportTimeUTC & 0xFFFFFFFFL)) + " UTC");
            field(labels.count("Sympathy count"), sympathyCount);
        }

        @Override
        public void addAlertEntry(String url, String ispName, String location, String timeStampStart,
                int sampleInterval, int latestStatusCode, int downTime, int count, int flag80,
                int flag40, int flag40And200, int flag40And100) {
            List<String> flags = new ArrayList<>();
            if (flag80 != 0) flags.add("0x80");
            if (flag40 != 0) flags.add("0x40");
            if (flag40And200 != 0) flags.add("0x40+0x200");
            if (flag40And100 != 0) flags.add("0x40+0x100");
            row(url(url), ispName, location(location), timeStampStart, seconds(sampleInterval),
                    status(latestStatusCode), seconds(downTime), count, flags.isEmpty() ? "-" : String.join(" ", flags));
        }
    }

    public static final class AvailabilityByLocation extends TableReport
            implements AvailabilityByLocationReport {
        public AvailabilityByLocation(Labels labels) {
            super(labels, "Location", "Provider", "Min", "Avg", "Max",
                    labels.count("Samples"), labels.count("Good"));
        }

        @Override
        public void setData(String timeStampStart, String timeStampEnd, String url, int reportInterval,
                int continueIdx, int avgPctAvailable) {
            page(continueIdx);
            field("URL", url);
            field("Span", span(timeStampStart, timeStampEnd));
            field("Interval", seconds(reportInterval));
            field("Average availability", percentCell(avgPctAvailable));
        }

        @Override
        public void addUrlByLocationEntry(String location, String ispName, int avgRespTime,
                int minRespTime, int maxRespTime, int totalSampleCount, int goodSampleCount) {
            row(location(location), ispName, ms(minRespTime), ms(avgRespTime), ms(maxRespTime), totalSampleCount,
                    goodSampleCount);
        }
    }

    public static final class SegmentsByLocation extends TableReport implements SegmentByLocationReport {
        public SegmentsByLocation(Labels labels) {
            super(labels, "Location", "Provider", "Server", "Network",
                    "Average");
        }

        @Override
        public void setData(String timeStampStart, String timeStampEnd, String url, int reportInterval,
                int continueIdx) {
            page(continueIdx);
            field("URL", url);
            field("Span", span(timeStampStart, timeStampEnd));
            field("Interval", seconds(reportInterval));
        }

        @Override
        public void addSegByLocEntry(String location, String ispName, int serverRespTime,
                int networkRespTime, int avgRespTime) {
            row(location(location), ispName, ms(serverRespTime), ms(networkRespTime), ms(avgRespTime));
        }
    }

    public static final class Segments extends TableReport implements SegmentReport {
        public Segments(Labels labels) {
            super(labels, "From", "To", "Server", "Network", "Average");
        }

        @Override
        public void setData(String timeStampStart, String timeStampEnd, String url, String location,
                String ispName, int periodInterval, int continueIdx) {
            page(continueIdx);
            field("URL", url);
            if (labels == Labels.SHORT) {
                field("Location", location + " (" + ispName + ")");
            } else {
                field("Location", location);
                field("Provider", ispName);
            }
            field("Span", span(timeStampStart, timeStampEnd));
            field("Period", seconds(periodInterval));
        }

        @Override
        public void addSegmentEntry(String periodTimeStampStart, String periodTimeStampEnd,
                int serverRespTime, int networkRespTime, int avgRespTime) {
            row(periodTimeStampStart, periodTimeStampEnd, ms(serverRespTime), ms(networkRespTime), ms(avgRespTime));
        }
    }

    public static final class Overview extends TableReport implements OverviewReport {
        public Overview(Labels labels) {
            super(labels);
        }

        @Override
        public void setData(int webServerProblemCount, int webServerCount, int locationCount,
                int networkProblemCount, int appServerCount, int appServerProblemCount, int healthIndex) {
            page(0);
            field("Web servers with problems", webServerProblemCount + " of " + webServerCount);
            field("Application servers with problems", appServerProblemCount + " of " + appServerCount);
            field(labels.count("Network problems"), networkProblemCount);
            field(labels.count("Locations"), locationCount);
            // The server's scale: 0 to 100, 100 when nothing has a problem.
            field("Health index", healthIndex + " of 100 (100: no problems)");
        }
    }

    public static final class ByUrl extends TableReport implements ByUrlReport {
        public ByUrl(Labels labels) {
            super(labels, "URL", "Min", "Avg", "Max", "Available",
                    labels.count("Samples"), labels.count("Good"));
        }

        @Override
        public void setData(String timeStampStart, String timeStampEnd, int reportInterval, int continueIdx) {
            page(continueIdx);
            field("Span", span(timeStampStart, timeStampEnd));
            field("Interval", seconds(reportInterval));
        }

        @Override
        public void addByURLEntry(String url, int avgRespTime, int minRespTime, int maxRespTime,
                int pctAvailable, int totalSampleCount, int goodSampleCount) {
            row(url(url), ms(minRespTime), ms(avgRespTime), ms(maxRespTime), percentCell(pctAvailable),
                    totalSampleCount, goodSampleCount);
        }
    }

    public static final class CollectorInfo extends TableReport implements CollectorInfoReport {
        public CollectorInfo(Labels labels) {
            super(labels);
        }

        @Override
        public void setData(String collectorId, String collectorVersion, String availabilityVersion,
                int sampleInterval, int reportPeriodInterval, int reportHistoryInterval,
                int alertSympathyCount, int locationCount, int urlCount) {
            page(0);
            if (labels == Labels.SHORT) {
                field("Collector", collectorId + " version " + collectorVersion);
            } else {
                field("Collector", collectorId);
                field("Collector version", collectorVersion);
            }
            field("Availability version", availabilityVersion);
            field("Sample interval", seconds(sampleInterval));
            field("Report period interval", seconds(reportPeriodInterval));
            field("Report history interval", seconds(reportHistoryInterval));
            field("Alert sympathy count", alertSympathyCount);
            field(labels.count("Locations"), locationCount);
            field(labels.count("URLs"), urlCount);
        }
    }
}
