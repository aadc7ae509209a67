package wyn.result;

import java.time.Instant;
import java.time.LocalDate;

/**
 * Reads the server's time stamps, {@code "yyyy-MM-dd HH:mm:ss"} in UTC, and
 * the library's decode time in the C library's asctime form, into instants.
 * A text that is not one gives null: the results carry what the server sent,
 * and a stamp it wrote wrongly must not cost the caller the rest of the
 * reply.
 */
final class Stamps {
    private static final String[] MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
        "Sep", "Oct", "Nov", "Dec"};
    private static final String[] DAYS = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

    private Stamps() {}

    /**
     * The instant of a server's time stamp.
     *
     * @param text exactly {@code "yyyy-MM-dd HH:mm:ss"}: nothing before or
     *     after it, a real date, hours to 23, seconds to 59
     * @return the instant, read as UTC; null for any other text or null
     */
    static Instant instant(String text) {
        if (text == null || text.length() != 19 || text.charAt(4) != '-' || text.charAt(7) != '-'
                || text.charAt(10) != ' ' || text.charAt(13) != ':' || text.charAt(16) != ':') {
            return null;
        }
        return of(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2), digits(text, 11, 2),
                digits(text, 14, 2), digits(text, 17, 2));
    }

    /**
     * The instant of an asctime text, {@code "Wed Jun 30 21:49:08 1993\n"}
     * (the day of the month padded with a space, the newline optional).
     *
     * @param text the text
     * @return the instant, read as UTC; null for any other text, a day of the
     *     week that is not the date's, or null
     */
    static Instant asctime(String text) {
        if (text == null) return null;
        int length = text.endsWith("\n") ? text.length() - 1 : text.length();
        if (length != 24 || text.charAt(3) != ' ' || text.charAt(7) != ' ' || text.charAt(10) != ' '
                || text.charAt(13) != ':' || text.charAt(16) != ':' || text.charAt(19) != ' ') {
            return null;
        }
        int month = indexOf(MONTHS, text.substring(4, 7)) + 1;
        int weekDay = indexOf(DAYS, text.substring(0, 3)) + 1;
        int day = text.charAt(8) == ' ' ? digits(text, 9, 1) : digits(text, 8, 2);
        Instant at = of(digits(text, 20, 4), month, day, digits(text, 11, 2), digits(text, 14, 2),
                digits(text, 17, 2));
        if (at == null || weekDay == 0
                || LocalDate.of(digits(text, 20, 4), month, day).getDayOfWeek().getValue() != weekDay) {
            return null;
        }
        return at;
    }

    private static Instant of(int year, int month, int day, int hour, int minute, int second) {
        if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0
                || minute > 59 || second < 0 || second > 59) {
            return null;
        }
        boolean leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        int days = month == 2 ? (leap ? 29 : 28)
                : month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
        if (day > days) return null;
        long epochDay = LocalDate.of(year, month, day).toEpochDay();
        return Instant.ofEpochSecond(epochDay * 86400 + hour * 3600 + minute * 60 + second);
    }

    /** The number written in {@code count} ASCII digits at {@code from}; -1 when one is not a digit. */
    private static int digits(String text, int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; i++) {
            char c = text.charAt(i);
            if (c < '0' || c > '9') return -1;
            n = n * 10 + (c - '0');
        }
        return n;
    }

    private static int indexOf(String[] names, String name) {
        for (int i = 0; i < names.length; i++) {
            if (names[i].equals(name)) return i;
        }
        return -1;
    }
}
