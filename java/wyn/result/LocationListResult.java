package wyn.result;

import wyn.report.LocationListReport;

/**
 * The monitoring locations, report type 8 ("WYNH_GETALLLOCS"): one entry per
 * location, its name. It comes in one piece.
 */
public final class LocationListResult extends ListResult<String> {
    private final int returnCode;

    private LocationListResult(Collector c) {
        super(c.collected(), 0);
        returnCode = c.returnCode;
    }

    /**
     * The listing's return code, passed on as the server sent it.
     *
     * @return the return code (the locations are delivered whatever it is)
     */
    public int returnCode() {
        return returnCode;
    }

    /**
     * Whether {@code o} is a result of this class with equal fields,
     * and equal entries in the same order.
     *
     * @param o the object to compare with
     * @return true when they are equal
     */
    @Override
    public boolean equals(Object o) {
        if (o == this) return true;
        if (!(o instanceof LocationListResult)) return false;
        LocationListResult r = (LocationListResult) o;
        return sameList(r) && returnCode == r.returnCode;
    }

    /** A hash code of the same fields. */
    @Override
    public int hashCode() {
        int h = listHash();
        h = 31 * h + returnCode;
        return h;
    }

    /** For logs: the return code, the first ten locations and how many more. */
    @Override
    public String toString() {
        return new Show("LocationListResult").add("returnCode", returnCode).entries(entries())
                .toString();
    }

    /** Collects one reply of type 8 into a {@link LocationListResult}; see {@link ResultCollector}. */
    public static final class Collector extends Collecting<String>
            implements LocationListReport, ResultCollector<LocationListReport, LocationListResult> {
        private int returnCode;

        /** A collector that has received nothing yet. */
        public Collector() {}

        @Override
        public void setData(int returnCode) {
            start();
            this.returnCode = returnCode;
        }

        @Override
        public void addLocationsEntry(String location) {
            add(location);
        }

        @Override
        public LocationListReport report() {
            return this;
        }

        @Override
        public LocationListResult result() {
            return new LocationListResult(this);
        }
    }
}
