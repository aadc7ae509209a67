import java.util.function.Supplier;

/**
 * A report class (types 6 and 8) that CacheScenarioMain loads in class
 * loaders of its own, as a web application's report classes are loaded by
 * the application's class loader and go with it. It uses nothing of the
 * tests, so a loader that sees only the platform's classes can define it.
 * What it received since the last get() comes back through Supplier:
 * headers, entries, and a hash of every argument.
 */
public final class ChurnReport implements Supplier<long[]> {
    private long headers;
    private long entries;
    private long hash;

    private void mix(Object value) {
        hash = hash * 31 + value.hashCode();
    }

    public void setData(int reportrc) {
        headers++;
        mix(reportrc);
    }

    public void addLocationsEntry(String location) {
        entries++;
        mix(location);
    }

    public void setData(int sampleInterval, int continueIdx, String url, String location, String start,
            String end) {
        headers++;
        mix(sampleInterval);
        mix(continueIdx);
        mix(url);
        mix(location);
        mix(start);
        mix(end);
    }

    public void addRsptimeEntry(String periodStart, int min, int max, int avg, int tot, int good) {
        entries++;
        mix(periodStart);
        mix(min + 7 * max + 31 * avg + 127 * tot + 511 * good);
    }

    @Override
    public long[] get() {
        final long[] received = {headers, entries, hash};
        headers = 0;
        entries = 0;
        hash = 0;
        return received;
    }
}
