package wyn.demo;

import static wyn.table.HtmlText.escape;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

import wyn.table.HtmlText;
import wyn.table.TableReport;
import wyn.table.TableReport.Cell;

/** Renders a {@link TableReport} as a text table or as HTML. */
final class TableFormat {
    private TableFormat() {}

    /** The lines of a cell: a display URL breaks into lines at its breaks. */
    private static List<String> lines(Cell cell) {
        return cell.displayUrl ? Arrays.asList(cell.text.split(HtmlText.BREAK, -1)) : Arrays.asList(cell.text);
    }

    private static boolean numeric(String cell) {
        // "276 ms", "1.2 s", "2 min 5 s", "99.91 %": a number with the unit Units writes it in
        return cell.matches("-?\\d+(\\.\\d+)?( (%|ms|s|min|h|d)( \\d+ (s|min|h))?)?");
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
        for (String[] f : report.fields()) labelWidth = Math.max(labelWidth, f[0].length());
        for (String[] f : report.fields()) {
            out.append(indent).append(pad(f[0] + ":", labelWidth + 1, false)).append(' ')
                    .append(f[1]).append('\n');
        }
        List<String> columns = report.columns();
        if (columns.isEmpty()) return out.toString();
        int[] width = new int[columns.size()];
        for (int c = 0; c < width.length; c++) width[c] = columns.get(c).length();
        for (List<Cell> row : report.rows()) {
            for (int c = 0; c < width.length; c++) {
                for (String line : lines(row.get(c))) {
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
        for (List<Cell> row : report.rows()) {
            List<List<String>> cells = new ArrayList<>();
            int height = 1;
            for (int c = 0; c < width.length; c++) {
                List<String> l = lines(row.get(c));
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

    /** One report as an HTML section. */
    static String html(TableReport report) {
        StringBuilder out = new StringBuilder();
        if (!report.fields().isEmpty()) {
            out.append("<table class=\"fields\">\n");
            for (String[] f : report.fields()) {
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
        for (List<Cell> row : report.rows()) {
            out.append("<tr>");
            for (Cell cell : row) {
                out.append(numeric(cell.text) ? "<td class=\"n\">" : "<td>")
                        .append(cell.displayUrl ? HtmlText.displayUrl(cell.text) : escape(cell.text))
                        .append("</td>");
            }
            out.append("</tr>\n");
        }
        out.append("</table>\n");
        return out.toString();
    }
}
