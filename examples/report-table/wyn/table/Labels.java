package wyn.table;

/**
 * How a report class labels what it collects: the short labels of a
 * terminal table, or the labels of a web page. Times and percentages carry
 * their unit with the value ("276 ms", "20 min", "99.91 %") in both.
 */
public enum Labels {
    /**
     * A value shares its header line with what qualifies it: "Location: São
     * Paulo, BR (Transit One)".
     */
    SHORT,
    /**
     * What is counted and what is a code says so in its label ("Samples
     * (count)", "Status (HTTP)"), and one header field to a value.
     */
    DETAILED;

    /** A label of a number of things. */
    public String count(String label) {
        return this == DETAILED ? label + " (count)" : label;
    }

    /** A label of a status code of a probe (an HTTP status, 0 for no answer). */
    public String status(String label) {
        return this == DETAILED ? label + " (HTTP)" : label;
    }
}
