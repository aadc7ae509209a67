package wyn.web;

import java.io.IOException;
import java.io.PrintWriter;
import java.time.Instant;
import java.time.ZoneOffset;
import java.time.format.DateTimeFormatter;

import jakarta.servlet.DispatcherType;
import jakarta.servlet.RequestDispatcher;
import jakarta.servlet.ServletException;
import jakarta.servlet.http.HttpServletRequest;
import jakarta.servlet.http.HttpServletResponse;

import wyn.table.HtmlText;

/**
 * The login page, {@code /login}: the container shows it (the FORM login of
 * web.xml) to anyone who asks for a page before logging in. Its form posts
 * here, through {@link SecurityFilter} like every form (same origin, the
 * session's token), and logs in with the container's realm
 * ({@code HttpServletRequest.login}); then the browser goes on to the page it
 * asked for. A wrong name or password, or an account the realm has locked
 * after too many of them, gets the same answer: 401 and the form again.
 * Too many failed logins with one name, or from one address
 * ({@link LoginLimits}), get 429 with the time to try again, and no try.
 *
 * <p>A name longer than {@value #MAX_NAME} characters, or holding a
 * character no name holds ({@link Text#forbidden}: control and format
 * characters, line separators), gets that answer without going to the
 * realm, which would keep it and log it as it stands.
 */
public final class LoginServlet extends FrontServlet {
    private static final long serialVersionUID = 1L;
    /** The form field that says where to go after the login. */
    private static final String NEXT = "next";
    /** The longest user name the form takes, in characters. */
    static final int MAX_NAME = 128;

    private static final DateTimeFormatter UNTIL = DateTimeFormatter.ofPattern("HH:mm:ss").withZone(ZoneOffset.UTC);

    private transient LoginLimits limits;

    @Override
    public void init() throws ServletException {
        super.init();
        limits = LoginLimits.shared(getServletContext());
    }

    @Override
    String allow() {
        return "GET, POST";
    }

    @Override
    void get(HttpServletRequest request, HttpServletResponse response) throws IOException {
        if (request.getDispatcherType() != DispatcherType.FORWARD && request.getRemoteUser() != null) {
            response.sendRedirect(request.getContextPath() + "/");
            return;
        }
        form(request, response, 200, null);
    }

    @Override
    void post(HttpServletRequest request, HttpServletResponse response) throws Problem, IOException {
        if (request.getDispatcherType() == DispatcherType.FORWARD) {
            // The container asks for a login before a form of another page: that form is not sent.
            form(request, response, 200, "Log in first; then send the form again.");
            return;
        }
        String name = text(request, "username", "");
        String password = text(request, "password", "");
        String address = request.getRemoteAddr();
        if (!possibleName(name)) {
            // No user has it: nothing is counted, the realm never sees it.
            log("failed login for " + Text.forLog(name) + " from " + address + ": not a possible user name");
            form(request, response, 401, "Wrong user name or password.");
            return;
        }
        LoginLimits.Refusal refusal = limits.check(name, address, System.currentTimeMillis());
        if (refusal != null) {
            long seconds = Math.max(1, (refusal.until - System.currentTimeMillis() + 999) / 1000);
            log("login refused for " + Text.forLog(name) + " from " + address + ": too many failed logins "
                    + (refusal.name ? "with this name" : "from this address") + " (" + seconds + " s to wait)");
            response.setHeader("Retry-After", Long.toString(seconds));
            form(request, response, 429, "Too many failed logins "
                    + (refusal.name ? "with this user name" : "from your address") + ". Try again after "
                    + UNTIL.format(Instant.ofEpochMilli(refusal.until)) + " UTC (in " + duration(seconds) + ").");
            return;
        }
        try {
            if (request.getRemoteUser() != null) request.logout();
            request.login(name, password);
        } catch (ServletException e) {
            limits.failed(name, address, System.currentTimeMillis());
            log("failed login for " + Text.forLog(name) + " from " + address);
            form(request, response, 401, "Wrong user name or password.");
            return;
        }
        limits.succeeded(name);
        // The container gave the session a new id at the login; the forms get a new token too.
        Csrf.renew(request.getSession(true));
        response.setStatus(303);
        response.setHeader("Location", request.getContextPath() + next(text(request, NEXT, "/")));
    }

    private static String duration(long seconds) {
        if (seconds < 60) return seconds + (seconds == 1 ? " second" : " seconds");
        long minutes = (seconds + 59) / 60;
        return minutes + (minutes == 1 ? " minute" : " minutes");
    }

    /** Whether a name can be a user's: at most {@value #MAX_NAME} characters, none {@link Text#forbidden}. */
    static boolean possibleName(String name) {
        return name.length() <= MAX_NAME && Text.firstForbidden(name) < 0;
    }

    /** A path within this application to go on to; anything else goes to the index. */
    static String next(String path) {
        if (path == null || !path.startsWith("/") || path.startsWith("//") || path.startsWith("/\\")) return "/";
        for (int i = 0; i < path.length(); i++) {
            char c = path.charAt(i);
            if (c <= ' ' || c == 0x7f || c == '\\') return "/";
        }
        return path;
    }

    private static void form(HttpServletRequest request, HttpServletResponse response, int status, String message)
            throws IOException {
        String next = "/";
        if (request.getDispatcherType() == DispatcherType.FORWARD) {
            // the page the container keeps for after the login
            Object uri = request.getAttribute(RequestDispatcher.FORWARD_SERVLET_PATH);
            Object path = request.getAttribute(RequestDispatcher.FORWARD_PATH_INFO);
            Object query = request.getAttribute(RequestDispatcher.FORWARD_QUERY_STRING);
            if ("GET".equals(request.getMethod()) && uri instanceof String) {
                next = next(uri + (path instanceof String ? (String) path : "")
                        + (query instanceof String ? "?" + query : ""));
            }
        } else {
            next = next(text(request, NEXT, "/"));
        }
        PrintWriter out = Html.begin(request, response, status, "Log in", "login");
        if (message != null) {
            out.print("<p class=\"message\" id=\"message\">");
            out.print(HtmlText.escape(message));
            out.print("</p>\n");
        }
        out.print("<form class=\"login\" method=\"post\" action=\"");
        out.print(HtmlText.escape(request.getContextPath()));
        out.print("/login\">");
        out.print(Csrf.field(request));
        out.print("<input type=\"hidden\" name=\"" + NEXT + "\" value=\"");
        out.print(HtmlText.escape(next));
        out.print("\"><label>User name <input name=\"username\" autocomplete=\"username\" required autofocus></label>"
                + "<label>Password <input name=\"password\" type=\"password\" autocomplete=\"current-password\""
                + " required></label><button type=\"submit\" id=\"login\">Log in</button></form>\n");
        Html.end(out);
    }
}
