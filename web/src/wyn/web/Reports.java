package wyn.web;

import java.time.Instant;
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
 * The front end's report classes, one per report interface: each turns the
 * library's calls into a {@link Table}. They belong to the web application
 * and come and go with its class loader.
 */
final class Reports {
    private Reports() {}

    static final class PopPage extends Table implements PopPageReport {
        PopPage() {
            super("Page", "Uses", "Avg time", "Bucket 1", "Bucket 2", "Bucket 3", "Bucket 4", "Bucket 5");
        }

        @Override
        public void setMaxBuckets(String decodedAt, int bucket1Max, int bucket2Max, int bucket3Max,
                int bucket4Max) {
            header(0);
            field("Decoded at (UTC)", decodedAt.trim());
            field("Bucket limits (ms)", bucket1Max + " / " + bucket2Max + " / " + bucket3Max + " / "
                    + bucket4Max + " / above");
        }

        @Override
        public void addPopPage(String displayUrl, int useCount, int totalResponseTime,
                int bucket1Count, int bucket2Count, int bucket3Count, int bucket4Count,
                int bucket5Count) {
            row(displayUrl(displayUrl), useCount,
                    useCount == 0 ? "-" : (Object) (int) ((long) totalResponseTime / useCount),
                    bucket1Count, bucket2Count, bucket3Count, bucket4Count, bucket5Count);
        }
    }

    static final class Stream extends Table implements StreamReport {
        Stream() {
            super("Stream", "Tag", "Values 1 to 13");
        }

        @Override
        public void setData(String timeStampStart, String timeStampEnd, int reportInterval,
                int bucket1Max, int bucket2Max, int bucket3Max, int bucket4Max) {
            header(0);
            field("Span", span(timeStampStart, timeStampEnd));
            field("Interval", reportInterval);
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

    static final class Reliability extends Table implements ReliabilityReport {
        Reliability() {
            super("Interval", "Sample taken", "Status");
        }

        @Override
        public void setData(int sampleInterval, int continueIdx, int totalCount, String url,
                String location, String timeStampStart, String timeStampEnd) {
            header(continueIdx);
            field("URL", url);
            field("Location", location);
            field("Span", span(timeStampStart, timeStampEnd));
            field("Sample interval (s)", sampleInterval);
            field("Entries in all pages", totalCount);
        }

        @Override
        public void addReliabilityEntry(String intervalTimeStamp, String sampleTimeStamp, int statusCode) {
            row(intervalTimeStamp, sampleTimeStamp, statusCode);
        }
    }

    static final class Availability extends Table implements AvailabilityReport {
        Availability() {
            super("Interval", "Samples", "Good", "Available");
        }

        @Override
        public void setData(int sampleInterval, int continueIdx, String url, String location,
                String timeStampStart, String timeStampEnd) {
            header(continueIdx);
            field("URL", url);
            field("Location", location);
            field("Span", span(timeStampStart, timeStampEnd));
            field("Sample interval (s)", sampleInterval);
        }

        @Override
        public void addAvailabilityEntry(String intervalTimeStamp, int totalSampleCount, int goodSampleCount) {
            row(intervalTimeStamp, totalSampleCount, goodSampleCount,
                    percent(goodSampleCount, totalSampleCount));
        }
    }

    static final class ResponseTime extends Table implements ResponseTimeReport {
        ResponseTime() {
            super("Period", "Min (ms)", "Avg (ms)", "Max (ms)", "Samples", "Good");
        }

        @Override
        public void setData(int sampleInterval, int continueIdx, String url, String location,
                String timeStampStart, String timeStampEnd) {
            header(continueIdx);
            field("URL", url);
            field("Location", location);
            field("Span", span(timeStampStart, timeStampEnd));
            field("Sample interval (s)", sampleInterval);
        }

        @Override
        public void addRsptimeEntry(String periodTimeStampStart, int minRespTime, int maxRespTime,
                int avgRespTime, int totalSampleCount, int goodSampleCount) {
            row(periodTimeStampStart, minRespTime, avgRespTime, maxRespTime, totalSampleCount,
                    goodSampleCount);
        }
    }

    static final class Serviceability extends Table implements ServiceabilityReport {
        Serviceability() {
            super("Down from", "Down until", "Down time (s)", "Down samples");
        }

        @Override
        public void setData(int sampleInterval, int continueIdx, int avgServiceableTime, String url,
                String location, String timeStampStart, String timeStampEnd) {
            header(continueIdx);
            field("URL", url);
            field("Location", location);
            field("Span", span(timeStampStart, timeStampEnd));
            field("Sample interval (s)", sampleInterval);
            field("Average serviceable time", avgServiceableTime);
        }

        @Override
        public void addServiceabilityEntry(String downTimeStampStart, String downTimeStampEnd,
                int downTime, int downSampleCount) {
            row(downTimeStampStart, downTimeStampEnd, downTime, downSampleCount);
        }
    }

    static final class LocationList extends Table implements LocationListReport {
        LocationList() {
            super("Location");
        }

        @Override
        public void setData(int returnCode) {
            header(0);
            field("Return code", returnCode);
        }

        @Override
        public void addLocationsEntry(String location) {
            row(location);
        }
    }

    static final class UrlList extends Table implements UrlListReport {
        UrlList() {
            super("URL", "Alias", "Sample interval (s)", "Return code");
        }

        @Override
        public void setData(String user, int reportPeriodInterval, int returnCode) {
            header(0);
            field("User", user);
            field("Report period interval (s)", reportPeriodInterval);
            field("Return code", returnCode);
        }

        @Override
        public void addGetallurlsEntry(String url, String alias, int sampleInterval, int returnCode) {
            row(url, alias, sampleInterval, returnCode);
        }
    }

    static final class AvailabilityAlerts extends Table implements AvailabilityAlertReport {
        AvailabilityAlerts() {
            super("Location", "URL", "Since", "Provider", "Status", "Down time (s)", "Count",
                    "Sample interval (s)");
        }

        @Override
        public void setData(String user, int continueIdx, int sympathyCount, int totalCount) {
            header(continueIdx);
            field("User", user);
            field("Alerts in all pages", totalCount);
            field("Sympathy count", sympathyCount);
        }

        @Override
        public void addAlertEntry(String location, String url, String timeStampStart, String ispName,
                int latestStatusCode, int downTime, int count, int sampleInterval) {
            row(location, url, timeStampStart, ispName, latestStatusCode, downTime, count, sampleInterval);
        }
    }

    static final class ConsensusAlerts extends Table implements ConsensusAlertReport {
        ConsensusAlerts() {
            super("URL", "Provider", "Location", "Since", "Sample interval (s)", "Status",
                    "Down time (s)", "Count", "Flags");
        }

        @Override
        public void setData(String user, int entryCount, int continueIdx, int totalCount,
                int reportTimeUTC, int sympathyCount) {
            header(continueIdx);
            field("User", user);
            field("Alerts in this page / all pages", entryCount + " / " + totalCount);
            field("Report time", Instant.ofEpochSecond(reportTimeUTC & 0xFFFFFFFFL));
            field("Sympathy count", sympathyCount);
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
            row(url, ispName, location, timeStampStart, sampleInterval, latestStatusCode, downTime,
                    count, flags.isEmpty() ? "-" : String.join(" ", flags));
        }
    }

    static final class AvailabilityByLocation extends Table implements AvailabilityByLocationReport {
        AvailabilityByLocation() {
            super("Location", "Provider", "Min (ms)", "Avg (ms)", "Max (ms)", "Samples", "Good");
        }

        @Override
        public void setData(String timeStampStart, String timeStampEnd, String url, int reportInterval,
                int continueIdx, int avgPctAvailable) {
            header(continueIdx);
            field("URL", url);
            field("Span", span(timeStampStart, timeStampEnd));
            field("Interval (s)", reportInterval);
            field("Average availability", avgPctAvailable + "%");
        }

        @Override
        public void addUrlByLocationEntry(String location, String ispName, int avgRespTime,
                int minRespTime, int maxRespTime, int totalSampleCount, int goodSampleCount) {
            row(location, ispName, minRespTime, avgRespTime, maxRespTime, totalSampleCount, goodSampleCount);
        }
    }

    static final class SegmentsByLocation extends Table implements SegmentByLocationReport {
        SegmentsByLocation() {
            super("Location", "Provider", "Server (ms)", "Network (ms)", "Average (ms)");
        }

        @Override
        public void setData(String timeStampStart, String timeStampEnd, String url, int reportInterval,
                int continueIdx) {
            header(continueIdx);
            field("URL", url);
            field("Span", span(timeStampStart, timeStampEnd));
            field("Interval (s)", reportInterval);
        }

        @Override
        public void addSegByLocEntry(String location, String ispName, int serverRespTime,
                int networkRespTime, int avgRespTime) {
            row(location, ispName, serverRespTime, networkRespTime, avgRespTime);
        }
    }

    static final class Segments extends Table implements SegmentReport {
        Segments() {
            super("From", "To", "Server (ms)", "Network (ms)", "Average (ms)");
        }

        @Override
        public void setData(String timeStampStart, String timeStampEnd, String url, String location,
                String ispName, int periodInterval, int continueIdx) {
            header(continueIdx);
            field("URL", url);
            field("Location", location);
            field("Provider", ispName);
            field("Span", span(timeStampStart, timeStampEnd));
            field("Period (s)", periodInterval);
        }

        @Override
        public void addSegmentEntry(String periodTimeStampStart, String periodTimeStampEnd,
                int serverRespTime, int networkRespTime, int avgRespTime) {
            row(periodTimeStampStart, periodTimeStampEnd, serverRespTime, networkRespTime, avgRespTime);
        }
    }

    static final class Overview extends Table implements OverviewReport {
        Overview() {
            super();
        }

        @Override
        public void setData(int webServerProblemCount, int webServerCount, int locationCount,
                int networkProblemCount, int appServerCount, int appServerProblemCount, int healthIndex) {
            header(0);
            field("Web servers with problems", webServerProblemCount + " of " + webServerCount);
            field("Application servers with problems", appServerProblemCount + " of " + appServerCount);
            field("Network problems", networkProblemCount);
            field("Locations", locationCount);
            field("Health index", healthIndex);
        }
    }

    static final class ByUrl extends Table implements ByUrlReport {
        ByUrl() {
            super("URL", "Min (ms)", "Avg (ms)", "Max (ms)", "Available", "Samples", "Good");
        }

        @Override
        public void setData(String timeStampStart, String timeStampEnd, int reportInterval, int continueIdx) {
            header(continueIdx);
            field("Span", span(timeStampStart, timeStampEnd));
            field("Interval (s)", reportInterval);
        }

        @Override
        public void addByURLEntry(String url, int avgRespTime, int minRespTime, int maxRespTime,
                int pctAvailable, int totalSampleCount, int goodSampleCount) {
            row(url, minRespTime, avgRespTime, maxRespTime, pctAvailable + "%", totalSampleCount,
                    goodSampleCount);
        }
    }

    static final class CollectorInfo extends Table implements CollectorInfoReport {
        CollectorInfo() {
            super();
        }

        @Override
        public void setData(String collectorId, String collectorVersion, String availabilityVersion,
                int sampleInterval, int reportPeriodInterval, int reportHistoryInterval,
                int alertSympathyCount, int locationCount, int urlCount) {
            header(0);
            field("Collector", collectorId);
            field("Collector version", collectorVersion);
            field("Availability version", availabilityVersion);
            field("Sample interval (s)", sampleInterval);
            field("Report period interval (s)", reportPeriodInterval);
            field("Report history interval (s)", reportHistoryInterval);
            field("Alert sympathy count", alertSympathyCount);
            field("Locations", locationCount);
            field("URLs", urlCount);
        }
    }
}
