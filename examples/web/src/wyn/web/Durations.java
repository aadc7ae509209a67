package wyn.web;

/** Lengths of time as people read them: "45 s", "20 min", "1 h 5 min", "2 d 3 h". */
final class Durations {
    private Durations() {}

    /** A length given in seconds; null for a negative one, which is no length. */
    static String of(long seconds) {
        if (seconds < 0) return null;
        if (seconds < 60) return seconds + " s";
        long minutes = seconds / 60;
        long s = seconds % 60;
        if (minutes < 10 && s != 0) return minutes + " min " + s + " s";
        if (minutes < 60) return minutes + " min";
        long hours = minutes / 60;
        long m = minutes % 60;
        if (hours < 24) return hours + " h" + (m != 0 ? " " + m + " min" : "");
        long days = hours / 24;
        long h = hours % 24;
        return days + " d" + (h != 0 ? " " + h + " h" : "");
    }
}
