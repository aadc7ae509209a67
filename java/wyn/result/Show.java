package wyn.result;

import java.util.List;

/** The text of a result for {@code toString}: {@code Name{field=value, text="..."}}. */
final class Show {
    /** The entries a result's toString shows, of a page of up to tens of thousands. */
    static final int SHOWN_ENTRIES = 10;

    private final StringBuilder s;
    private boolean first = true;

    Show(String name) {
        s = new StringBuilder(name).append('{');
    }

    private StringBuilder next(String name) {
        if (!first) s.append(", ");
        first = false;
        return s.append(name).append('=');
    }

    Show add(String name, int value) {
        next(name).append(value);
        return this;
    }

    Show add(String name, boolean value) {
        next(name).append(value);
        return this;
    }

    /** A text, quoted, with quotes, backslashes and control characters escaped. */
    Show add(String name, String value) {
        StringBuilder out = next(name).append('"');
        for (int i = 0; i < value.length(); i++) {
            char c = value.charAt(i);
            if (c == '"' || c == '\\') {
                out.append('\\').append(c);
            } else if (c < 0x20 || c == 0x7F) {
                out.append(String.format("\\x%02x", (int) c));
            } else {
                out.append(c);
            }
        }
        out.append('"');
        return this;
    }

    /**
     * A page's entries: the first {@link #SHOWN_ENTRIES}, then how many more
     * there are, as {@code entries=[a, b, ... 19990 more]}.
     */
    Show entries(List<?> entries) {
        StringBuilder out = next("entries").append('[');
        int shown = Math.min(entries.size(), SHOWN_ENTRIES);
        for (int i = 0; i < shown; i++) {
            if (i > 0) out.append(", ");
            out.append(entries.get(i));
        }
        if (entries.size() > shown) out.append(", ... ").append(entries.size() - shown).append(" more");
        out.append(']');
        return this;
    }

    Show add(String name, Object value) {
        next(name).append(value);
        return this;
    }

    @Override
    public String toString() {
        return s.toString() + '}';
    }
}
