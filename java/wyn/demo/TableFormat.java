package wyn.demo;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** Renders a {@link TableReport} as a text table or as HTML. */
final class TableFormat {
    /** The line break the library puts into display URLs. */
    static final String BREAK = "<br>";

    private TableFormat() {}

    /** The lines of a cell: display HTML breaks into lines at its breaks. */
    private static List<String> lines(String cell, boolean html) {
        return html ? Arrays.asList(cell.split(BREAK, -1)) : Arrays.asList(cell);
    }

    private static boolean numeric(String cell) {
        return cell.matches("-?\\d+(\\.\\d+)?%?");
    }

    private static String pad(String s, int width, boolean right) {
        StringBuilder b = new StringBuilder();
        if (right) for (int i = s.length(); i < width; i++) b.append(' ');
        b.append(s);
        if (!right) for (int i = s.length(); i < width; i++) b.append(' ');
        return b.toString();
    }

    /** A readable text table, header values first. */
    static String text(TableReport report, String indent) {
        StringBuilder out = new StringBuilder();
        int labelWidth = 0;
        for (String[] f : report.header()) labelWidth = Math.max(labelWidth, f[0].length());
        for (String[] f : report.header()) {
            out.append(indent).append(pad(f[0] + ":", labelWidth + 1, false)).append(' ')
                    .append(f[1]).append('\n');
        }
        List<String> columns = report.columns();
        if (columns.isEmpty()) return out.toString();
        int[] width = new int[columns.size()];
        for (int c = 0; c < width.length; c++) width[c] = columns.get(c).length();
        for (List<String> row : report.rows()) {
            for (int c = 0; c < width.length; c++) {
                for (String line : lines(row.get(c), c == report.htmlColumn())) {
                    width[c] = Math.max(width[c], line.length());
                }
            }
        }
        StringBuilder rule = new StringBuilder(indent);
        StringBuilder head = new StringBuilder(indent);
        for (int c = 0; c < width.length; c++) {
            String sep = c == 0 ? "" : "  ";
            head.append(sep).append(pad(columns.get(c), width[c], false));
            rule.append(sep);
            for (int i = 0; i < width[c]; i++) rule.append('-');
        }
        out.append(head.toString().replaceAll("\\s+$", "")).append('\n').append(rule).append('\n');
        for (List<String> row : report.rows()) {
            List<List<String>> cells = new ArrayList<>();
            int height = 1;
            for (int c = 0; c < width.length; c++) {
                List<String> l = lines(row.get(c), c == report.htmlColumn());
                cells.add(l);
                height = Math.max(height, l.size());
            }
            for (int h = 0; h < height; h++) {
                StringBuilder line = new StringBuilder(indent);
                for (int c = 0; c < width.length; c++) {
                    String cell = h < cells.get(c).size() ? cells.get(c).get(h) : "";
                    line.append(c == 0 ? "" : "  ").append(pad(cell, width[c], numeric(cell)));
                }
                out.append(line.toString().replaceAll("\\s+$", "")).append('\n');
            }
        }
        if (report.rows().isEmpty()) out.append(indent).append("(no entries)\n");
        return out.toString();
    }

    static String escape(String s) {
        StringBuilder b = new StringBuilder(s.length());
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
     * A display URL as HTML: its breaks stay line breaks, everything between
     * them is escaped (a URL's query holds '&amp;', and a server may send
     * anything).
     */
    static String displayHtml(String displayText) {
        StringBuilder b = new StringBuilder();
        String[] parts = displayText.split(BREAK, -1);
        for (int i = 0; i < parts.length; i++) {
            if (i > 0) b.append(BREAK);
            b.append(escape(parts[i]));
        }
        return b.toString();
    }

    /** One report as an HTML section. */
    static String html(TableReport report) {
        StringBuilder out = new StringBuilder();
        if (!report.header().isEmpty()) {
            out.append("<table class=\"fields\">\n");
            for (String[] f : report.header()) {
                out.append("<tr><th>").append(escape(f[0])).append("</th><td>")
                        .append(escape(f[1])).append("</td></tr>\n");
            }
            out.append("</table>\n");
        }
        List<String> columns = report.columns();
        if (columns.isEmpty()) return out.toString();
        out.append("<table class=\"entries\">\n<tr>");
        for (String c : columns) out.append("<th>").append(escape(c)).append("</th>");
        out.append("</tr>\n");
        for (List<String> row : report.rows()) {
            out.append("<tr>");
            for (int c = 0; c < row.size(); c++) {
                String cell = row.get(c);
                out.append(numeric(cell) ? "<td class=\"n\">" : "<td>")
                        .append(c == report.htmlColumn() ? displayHtml(cell) : escape(cell))
                        .append("</td>");
            }
            out.append("</tr>\n");
        }
        out.append("</table>\n");
        return out.toString();
    }
}
