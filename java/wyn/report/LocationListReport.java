package wyn.report;

/**
 * List of monitoring locations, report type 8 ("WYNH_GETALLLOCS").
 */
public interface LocationListReport {
    /**
     * Called once, before any entry. The number of locations is the number
     * of {@link #addLocationsEntry} calls that follow.
     *
     * @param returnCode the listing's return code from the server, passed on as
     *     it stands (the entries are delivered whatever it is)
     */
    void setData(int returnCode);

    /**
     * Called once per location.
     *
     * @param location the location's name
     */
    void addLocationsEntry(String location);
}
