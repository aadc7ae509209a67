package wyn.web;

/**
 * Texts that come with a request: which characters they may not hold, and
 * the form in which a log line quotes them.
 *
 * <p>A text a user types has no use for control characters (Unicode Cc),
 * format characters (Cf: among them the direction overrides such as
 * U+202E, which make a text read other than it is stored), line and
 * paragraph separators (U+2028, U+2029) or unpaired surrogates. A log line
 * quotes a request's text with every such character escaped, so that none
 * starts a line of its own in a log reader, and at most {@value #LOG_MAX}
 * characters of it.
 */
final class Text {
    /** The most characters of a request's text (a name) that a log line quotes. */
    static final int LOG_MAX = 64;
    /** The most characters of a request's path that a log line quotes. */
    static final int LOG_MAX_PATH = 256;

    private Text() {}

    /** What kind of character this is, if a text may not hold it ("control characters"); else null. */
    static String forbidden(int codePoint) {
        switch (Character.getType(codePoint)) {
            case Character.CONTROL: return "control characters";
            case Character.FORMAT: return "format characters";
            case Character.LINE_SEPARATOR:
            case Character.PARAGRAPH_SEPARATOR: return "line separators";
            case Character.SURROGATE: return "unpaired surrogates";
            default: return null;
        }
    }

    /** The index of the first character the text may not hold; -1 when it holds none. */
    static int firstForbidden(String text) {
        for (int i = 0; i < text.length(); ) {
            int c = text.codePointAt(i);
            if (forbidden(c) != null) return i;
            i += Character.charCount(c);
        }
        return -1;
    }

    /**
     * The text as a log line quotes it: in double quotes, a quote and a
     * backslash escaped with a backslash, every character {@link #forbidden}
     * as {@code \}{@code uXXXX}, cut after {@value #LOG_MAX} characters with
     * the whole length said.
     */
    static String forLog(String text) {
        return forLog(text, LOG_MAX);
    }

    /** {@link #forLog(String)}, cut after {@code max} characters. */
    static String forLog(String text, int max) {
        if (text == null) return "(none)";
        StringBuilder b = new StringBuilder(Math.min(text.length(), max) + 32).append('"');
        int shown = 0;
        int i = 0;
        while (i < text.length() && shown < max) {
            int c = text.codePointAt(i);
            i += Character.charCount(c);
            shown++;
            if (c == '"' || c == '\\') {
                b.append('\\').append((char) c);
            } else if (forbidden(c) != null) {
                b.append(c > 0xFFFF ? String.format("\\U%06X", c) : String.format("\\u%04X", c));
            } else {
                b.appendCodePoint(c);
            }
        }
        b.append('"');
        if (i < text.length()) b.append("... (").append(text.length()).append(" characters)");
        return b.toString();
    }
}
