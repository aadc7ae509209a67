package wyn.web;

import java.io.IOException;
import java.io.PrintWriter;

import jakarta.servlet.http.HttpServletRequest;
import jakarta.servlet.http.HttpServletResponse;

import wyn.Report;
import wyn.Request;
import wyn.Wyn;
import wyn.table.HtmlText;

/**
 * Adding and removing a monitored URL (report types 10 and 11) and removing
 * a user (type 19): {@code GET /manage} shows the forms, {@code POST /manage}
 * with {@code action} = {@code add-url}, {@code remove-url} or
 * {@code remove-user} sends the request and shows the server's result.
 */
public final class ManageServlet extends FrontServlet {
    private static final long serialVersionUID = 1L;

    @Override
    String allow() {
        return "GET, POST";
    }

    @Override
    void get(HttpServletRequest request, HttpServletResponse response) throws IOException {
        PrintWriter out = Html.begin(request, response, 200, "Manage URLs and users", "manage");
        forms(out, request, Page.ALICE, "");
        Html.end(out);
    }

    @Override
    void post(HttpServletRequest request, HttpServletResponse response) throws Problem, IOException {
        String action = text(request, "action", "");
        String user = field(request, "user", "The user", "");
        String url = field(request, "url", "The URL", "");
        Report<Void> type;
        switch (action) {
            case "add-url": type = Report.ADD_URL; break;
            case "remove-url": type = Report.REMOVE_URL; break;
            case "remove-user": type = Report.REMOVE_USER; break;
            default:
                throw Problem.badRequest("Unknown action \"" + action
                        + "\": the forms send add-url, remove-url or remove-user.");
        }
        if (user.isEmpty()) throw Problem.badRequest("Which user? The form needs a user name.");
        if (type != Report.REMOVE_USER && url.isEmpty()) {
            throw Problem.badRequest("Which URL? The form needs a URL.");
        }
        // A status reply (no such user or URL) becomes its page; a return code is shown here.
        Request wynRequest;
        try {
            // Each setter checks its text against the field's width.
            wynRequest = Wyn.request(type).user(user).url(type == Report.REMOVE_USER ? "" : url);
        } catch (IllegalArgumentException e) {
            throw refusedRequest(e);
        }
        int rc = monitor().perform(wynRequest);
        monitor().forgetLists();

        String text;
        boolean done;
        if (type == Report.REMOVE_USER) {
            // The library reads no reply to a user removal: only a status reply says anything.
            done = true;
            text = "The monitoring server answered the removal of user \"" + user + "\" without"
                    + " refusing it. Its reply to a user removal is not decoded, so whether the user is"
                    + " gone shows in the reports: a removed user is not found.";
        } else {
            done = rc == 0;
            String what = type == Report.ADD_URL ? "added to" : "removed from";
            text = done ? "\"" + url + "\" was " + what + " the URLs monitored for \"" + user + "\"."
                    : "The monitoring server did not do it: its return code is " + rc + " (0 means done).";
        }
        PrintWriter out = Html.begin(request, response, 200, "Manage URLs and users", "manage-result");
        out.print("<p class=\"message" + (done ? " done" : "") + "\" id=\"message\">");
        out.print(HtmlText.escape(text));
        out.print("</p>\n");
        forms(out, request, user, url);
        Html.end(out);
    }

    private static void forms(PrintWriter out, HttpServletRequest request, String user, String url) {
        String action = HtmlText.escape(request.getContextPath()) + "/manage";
        String token = Csrf.field(request);
        form(out, action, token, "add-url", "Add a monitored URL (WYNH_ADD_URLS, type 10)", user, url, true);
        form(out, action, token, "remove-url", "Remove a monitored URL (WYNH_REM_URLS, type 11)", user, url, true);
        form(out, action, token, "remove-user", "Remove a user (WYNH_REM_USER, type 19)", user, url, false);
    }

    private static void form(PrintWriter out, String action, String token, String name, String title, String user,
            String url, boolean withUrl) {
        out.print("<h2>");
        out.print(HtmlText.escape(title));
        out.print("</h2>\n<form class=\"request\" id=\"" + name + "\" method=\"post\" action=\"");
        out.print(action);
        out.print("\">");
        out.print(token);
        out.print("<input type=\"hidden\" name=\"action\" value=\"" + name + "\">");
        out.print("<label>User <input name=\"user\" size=\"20\" value=\"");
        out.print(HtmlText.escape(user));
        out.print("\"></label>");
        if (withUrl) {
            out.print("<label>URL <input name=\"url\" size=\"50\" value=\"");
            out.print(HtmlText.escape(url));
            out.print("\"></label>");
        }
        out.print("<button type=\"submit\">" + (name.startsWith("add") ? "Add" : "Remove") + "</button></form>\n");
    }
}
