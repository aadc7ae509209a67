package wyn.web;

import java.time.Instant;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;

import wyn.table.TableReport.Cell;

/**
 * The alert reports' entries as an operator reads them: newest first, each
 * open (its latest sample still failed) or resolved (its latest sample
 * answered), and how long it has been down in minutes and hours.
 */
final class Alerts {
    private Alerts() {}

    /** Where an alert report keeps what this class reads; -1 for a column it lacks. */
    static final class Columns {
        final int url;
        final int location;
        final int since;
        final int status;
        final int downTime;

        Columns(int url, int location, int since, int status, int downTime) {
            this.url = url;
            this.location = location;
            this.since = since;
            this.status = status;
            this.downTime = downTime;
        }
    }

    /** The columns of an alert report, by their labels; null for a report that is not one. */
    static Columns columns(List<String> columns) {
        int url = -1;
        int location = -1;
        int since = -1;
        int status = -1;
        int down = -1;
        for (int c = 0; c < columns.size(); c++) {
            String label = columns.get(c);
            if (label.equals("URL")) url = c;
            else if (label.equals("Location")) location = c;
            else if (label.startsWith("Since")) since = c;
            else if (label.startsWith("Status")) status = c;
            else if (label.startsWith("Down time")) down = c;
        }
        return since < 0 || status < 0 || down < 0 ? null : new Columns(url, location, since, status, down);
    }

    /** Open while the latest sample got no answer or an error; resolved once it got a page or a redirect. */
    static boolean open(Columns a, List<Cell> row) {
        Double code = row.get(a.status).value;
        String kind = StatusCodes.kind(code == null ? 0 : code.intValue());
        return !kind.equals("ok") && !kind.equals("warn");
    }

    /** The rows newest first; those without a time stamp last, in the order they came. */
    static List<List<Cell>> newestFirst(Columns a, List<List<Cell>> rows) {
        List<List<Cell>> sorted = new ArrayList<>(rows);
        sorted.sort(Comparator.comparing((List<Cell> row) -> Stamps.parse(row.get(a.since).text),
                Comparator.nullsLast(Comparator.<Instant>reverseOrder())));
        return sorted;
    }
}
