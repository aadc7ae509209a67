package wyn.webtest;

import java.util.ArrayList;
import java.util.List;

/** What the load and redeploy tests ask for, and how they judge an answer. */
final class Clients {
    /** The report pages, by type. */
    static final List<Integer> TYPES = new ArrayList<>(PagesTest.EXPECTED.keySet());

    /** The types whose page echoes the scroll amount in its form. */
    private static final List<Integer> NO_SCROLL = List.of(8, 9);

    private Clients() {}

    /** The request number {@code n} of client {@code client}: every client goes through every page. */
    static String path(int client, int n) {
        return "/report?type=" + type(client, n) + "&scroll=" + scroll(client);
    }

    static int type(int client, int n) {
        return TYPES.get((client + n) % TYPES.size());
    }

    /** Each client asks for its own number of entries per page, which its pages echo. */
    static int scroll(int client) {
        return 5 + client;
    }

    /** A client of its own, logged in as alice once the front end asks. */
    static Http client() throws Exception {
        return WebFixture.get().http();
    }

    /** Null when the page is the one asked for, with what the server sent; else what is wrong. */
    static String judge(int client, int n, int status, String body) {
        int type = type(client, n);
        if (status != 200) return "HTTP " + status + " for " + path(client, n);
        if (!body.contains("<body data-page=\"report-" + type + "\">")) return "not the page of type " + type;
        if (!body.contains(PagesTest.EXPECTED.get(type))) return "type " + type + " lacks its value";
        if (!NO_SCROLL.contains(type)
                && !body.contains("<input name=\"scroll\" value=\"" + scroll(client) + "\"")) {
            return "type " + type + " does not echo this client's scroll amount " + scroll(client);
        }
        return null;
    }
}
