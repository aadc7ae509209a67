package wyn.table;

/**
 * How a report class labels what it collects: the short labels of a
 * terminal table, or the labels of a web page, which name their units.
 */
public enum Labels {
    /**
     * No units in the labels but after the values ("Avg 276 ms"), and a
     * value shares its header line with what qualifies it: "Location: São
     * Paulo, BR (Transit One)".
     */
    SHORT,
    /**
     * Units in the labels ("Min (ms)", "Sample interval (s)", "Samples
     * (count)"), and one header field to a value.
     */
    DETAILED;

    /** A label of milliseconds. */
    public String ms(String label) {
        return this == DETAILED ? label + " (ms)" : label;
    }

    /** A label of seconds. */
    public String seconds(String label) {
        return this == DETAILED ? label + " (s)" : label;
    }

    /** A label of a number of things. */
    public String count(String label) {
        return this == DETAILED ? label + " (count)" : label;
    }

    /** A label of percent. */
    public String percent(String label) {
        return this == DETAILED ? label + " (%)" : label;
    }

    /** A label of a status code of a probe (an HTTP status, 0 for no answer). */
    public String status(String label) {
        return this == DETAILED ? label + " (HTTP)" : label;
    }
}
