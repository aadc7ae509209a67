package wyn.table;

/** Text as HTML, for every page the sample front ends write. */
public final class HtmlText {
    /** The line break the library puts into the page report's display URLs. */
    public static final String BREAK = "<br>";

    private HtmlText() {}

    /** Text as HTML: every character that could start markup or end an attribute is escaped. */
    public static String escape(String s) {
        StringBuilder b = new StringBuilder(s.length() + 16);
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            switch (c) {
                case '&': b.append("&amp;"); break;
                case '<': b.append("&lt;"); break;
                case '>': b.append("&gt;"); break;
                case '"': b.append("&quot;"); break;
                case '\'': b.append("&#39;"); break;
                default: b.append(c);
            }
        }
        return b.toString();
    }

    /**
     * A display URL of the page report as HTML: its "&lt;br&gt;" breaks stay
     * line breaks and every part between them is escaped, since each part is
     * the server's text (a URL's query holds '&amp;', and a server may send
     * anything).
     */
    public static String displayUrl(String displayText) {
        StringBuilder b = new StringBuilder();
        String[] parts = displayText.split(BREAK, -1);
        for (int i = 0; i < parts.length; i++) {
            if (i > 0) b.append(BREAK);
            b.append(escape(parts[i]));
        }
        return b.toString();
    }
}
