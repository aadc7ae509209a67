import wyn.report.AvailabilityByLocationReport;
import wyn.report.PopPageReport;
import wyn.report.ResponseTimeReport;

/**
 * The one report class that all variants call back, so that every variant
 * pays the same for the Java side of a callback. It folds each value into a
 * sum and keeps the last string, so no variant's work can be dropped as
 * unused. With {@code deep} set the sum covers every character, which lets
 * the harness check that the variants deliver the same values.
 */
final class BenchReport implements PopPageReport, ResponseTimeReport, AvailabilityByLocationReport {
    long sum;
    long calls;
    Object last;
    final boolean deep;

    BenchReport(boolean deep) {
        this.deep = deep;
    }

    private void text(String s) {
        sum = sum * 31 + (deep ? s.hashCode() : s.length());
        last = s;
    }

    private void ints(int a, int b) {
        sum = sum * 31 + a * 7 + b;
    }

    @Override
    public void setData(int sampleInterval, int continueIdx, String url, String location,
            String timeStampStart, String timeStampEnd) {
        calls++;
        ints(sampleInterval, continueIdx);
        text(url);
        text(location);
        text(timeStampStart);
        text(timeStampEnd);
    }

    @Override
    public void addRsptimeEntry(String periodTimeStampStart, int minRespTime, int maxRespTime,
            int avgRespTime, int totalSampleCount, int goodSampleCount) {
        calls++;
        text(periodTimeStampStart);
        ints(minRespTime, maxRespTime);
        ints(avgRespTime, totalSampleCount);
        ints(goodSampleCount, 0);
    }

    @Override
    public void setData(String timeStampStart, String timeStampEnd, String url, int reportInterval,
            int continueIdx, int avgPctAvailable) {
        calls++;
        text(timeStampStart);
        text(timeStampEnd);
        text(url);
        ints(reportInterval, continueIdx);
        ints(avgPctAvailable, 0);
    }

    @Override
    public void addUrlByLocationEntry(String location, String ispName, int avgRespTime,
            int minRespTime, int maxRespTime, int totalSampleCount, int goodSampleCount) {
        calls++;
        text(location);
        text(ispName);
        ints(avgRespTime, minRespTime);
        ints(maxRespTime, totalSampleCount);
        ints(goodSampleCount, 0);
    }

    @Override
    public void setMaxBuckets(String decodedAt, int bucket1Max, int bucket2Max, int bucket3Max,
            int bucket4Max) {
        calls++;
        // The time of decoding differs from call to call: its length only.
        sum = sum * 31 + decodedAt.length();
        last = decodedAt;
        ints(bucket1Max, bucket2Max);
        ints(bucket3Max, bucket4Max);
    }

    @Override
    public void addPopPage(String displayUrl, int useCount, int totalResponseTime, int bucket1Count,
            int bucket2Count, int bucket3Count, int bucket4Count, int bucket5Count) {
        calls++;
        text(displayUrl);
        ints(useCount, totalResponseTime);
        ints(bucket1Count, bucket2Count);
        ints(bucket3Count, bucket4Count);
        ints(bucket5Count, 0);
    }
}
