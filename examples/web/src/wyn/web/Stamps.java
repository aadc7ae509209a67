package wyn.web;

import java.time.Instant;
import java.time.LocalDateTime;
import java.time.ZoneOffset;
import java.time.format.DateTimeFormatter;
import java.time.format.DateTimeParseException;
import java.time.format.ResolverStyle;

/**
 * The time stamps of the reports, which the server writes as text
 * ("2026-11-20 09:05:00", UTC). The one place that reads them, so that the
 * charts place entries by time.
 */
final class Stamps {
    private static final DateTimeFormatter TEXT = DateTimeFormatter.ofPattern("uuuu-MM-dd HH:mm:ss")
            .withResolverStyle(ResolverStyle.STRICT);

    private Stamps() {}

    /** The instant of a time stamp; null for a text that is not one (empty, "-", a broken date). */
    static Instant parse(String text) {
        if (text == null) return null;
        String s = text.trim();
        if (s.length() != 19) return null;
        try {
            return LocalDateTime.parse(s, TEXT).toInstant(ZoneOffset.UTC);
        } catch (DateTimeParseException e) {
            return null;
        }
    }
}
