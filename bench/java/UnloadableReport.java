/**
 * A type 6 report class beside BenchReport, with the same methods. CacheCheck
 * uses it as the second class of the type and also loads it in class loaders
 * of its own, so that it can be unloaded and loaded again. It depends on
 * nothing else of the harness.
 */
public final class UnloadableReport {
    public int headers;
    public int entries;

    public UnloadableReport() {}

    public void setData(int sampleInterval, int continueIdx, String url, String location,
            String timeStampStart, String timeStampEnd) {
        headers++;
    }

    public void addRsptimeEntry(String periodTimeStampStart, int minRespTime, int maxRespTime,
            int avgRespTime, int totalSampleCount, int goodSampleCount) {
        entries++;
    }
}
