/**
 * A location list report class (type 8) that RedeployBench loads in class
 * loaders of its own, as a web application's report class is loaded by the
 * application's class loader at every deployment. It depends on nothing else
 * of the harness.
 */
public final class UnloadableLocations {
    public int headers;
    public int entries;
    public long sum;

    public UnloadableLocations() {}

    public void setData(int returnCode) {
        headers++;
        sum = sum * 31 + returnCode;
    }

    public void addLocationsEntry(String location) {
        entries++;
        sum = sum * 31 + location.length();
    }
}
