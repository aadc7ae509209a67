package wyn.web;

import java.io.IOException;

import jakarta.servlet.ServletException;
import jakarta.servlet.http.HttpServlet;
import jakarta.servlet.http.HttpServletRequest;
import jakarta.servlet.http.HttpServletResponse;

import wyn.WynStatusException;
import wyn.report.ReportType;

/**
 * What the front end's servlets share: the monitoring server, the request
 * parameters read strictly, and every failure turned into an error page
 * with its status. A {@link Problem} becomes its page; the library missing
 * becomes a 503. Anything else goes to the container, which shows the web
 * application's own error page.
 */
abstract class FrontServlet extends HttpServlet {
    private static final long serialVersionUID = 1L;

    /** The role that reads every user's reports, manages URLs and users and switches tracing on. */
    static final String ADMIN = "admin";
    /** The role that reads its own reports. */
    static final String VIEWER = "viewer";

    private transient Monitor monitor;
    private transient String configurationError;

    /** The application's monitor, which {@link Startup} made; or why there is none. */
    @Override
    public void init() throws ServletException {
        Object m = getServletContext().getAttribute(Monitor.ATTRIBUTE);
        if (m instanceof Monitor) {
            monitor = (Monitor) m;
        } else {
            configurationError = String.valueOf(getServletContext().getAttribute(Startup.ERROR_ATTRIBUTE));
        }
    }

    @Override
    protected final void service(HttpServletRequest request, HttpServletResponse response)
            throws ServletException, IOException {
        String method = request.getMethod();
        try {
            if ("GET".equals(method) || "HEAD".equals(method)) {
                get(request, response);
            } else if ("POST".equals(method)) {
                post(request, response);
            } else {
                throw notAllowed(response);
            }
        } catch (Problem p) {
            if (p.status >= 500) {
                log(method + " " + Text.forLog(request.getRequestURI(), Text.LOG_MAX_PATH) + ": " + p.getMessage()
                        + (p.getCause() != null ? " (" + p.getCause() + ")" : ""));
            }
            if (p.retryAfterSeconds > 0) response.setHeader("Retry-After", Integer.toString(p.retryAfterSeconds));
            String message = p.getMessage();
            // The monitoring server's address is for administrators.
            if (monitor != null && !admin(request)) message = message.replace(" at " + monitor.address(), "");
            Html.message(request, response, p.status, p.title, message, "error");
        } catch (LinkageError e) {
            // UnsatisfiedLinkError or NoClassDefFoundError: the library or the jar is not where it
            // belongs (docs/deploying.md says where).
            log("the WYNjni library is not available", e);
            Html.message(request, response, 503, "Report library unavailable",
                    "The report library is not available on this server; its log says why.", "error");
        }
    }

    /** Answers a GET (and a HEAD); none by default. */
    void get(HttpServletRequest request, HttpServletResponse response) throws Problem, IOException {
        throw notAllowed(response);
    }

    /** Answers a POST; none by default. */
    void post(HttpServletRequest request, HttpServletResponse response) throws Problem, IOException {
        throw notAllowed(response);
    }

    /** The methods this servlet answers, for the Allow header of a 405. */
    abstract String allow();

    private Problem notAllowed(HttpServletResponse response) {
        response.setHeader("Allow", allow());
        return new Problem(405, "Method not allowed", "This page answers " + allow() + " only.");
    }

    Monitor monitor() throws Problem {
        if (monitor == null) {
            throw new Problem(503, "Front end not configured",
                    "This front end does not know its monitoring server yet: " + configurationError);
        }
        return monitor;
    }

    /** A text parameter, or the default when the query leaves it out. */
    static String text(HttpServletRequest request, String name, String otherwise) {
        String value = request.getParameter(name);
        return value == null ? otherwise : value;
    }

    /**
     * A text parameter that goes to the monitoring server (a user, location
     * or URL), or the default when the query leaves it out: 400 when it holds
     * a control character, which would reach the server's log and the
     * library's trace file as it stands, or a format character or line
     * separator, which makes it read other than it is stored (a direction
     * override turns {@code gnp.exe} round) on every page that shows it
     * ({@link Text#forbidden}).
     */
    static String field(HttpServletRequest request, String name, String label, String otherwise) throws Problem {
        String value = text(request, name, otherwise);
        int at = Text.firstForbidden(value);
        if (at >= 0) {
            int c = value.codePointAt(at);
            throw Problem.badRequest(label + " must not hold " + Text.forbidden(c) + " (character "
                    + String.format("U+%04X", c) + " at " + (at + 1) + ").");
        }
        return value;
    }

    /**
     * A number parameter, or the default when the query leaves it out or
     * leaves it empty: ASCII digits only (no sign, no space, no other
     * script's digits), from {@code min} to {@code max}; 400 otherwise.
     */
    static int number(HttpServletRequest request, String name, String label, int otherwise, int min, int max)
            throws Problem {
        String value = request.getParameter(name);
        if (value == null || value.isEmpty()) return otherwise;
        Integer n = digits(value, min, max);
        if (n == null) {
            throw Problem.badRequest(label + " must be a whole number from " + min + " to " + max + ", not \""
                    + value + "\".");
        }
        return n;
    }

    /** The number that ASCII digits write, if it is from min to max; otherwise null. */
    static Integer digits(String value, int min, int max) {
        if (value.isEmpty() || value.length() > 10) return null;
        long n = 0;
        for (int i = 0; i < value.length(); i++) {
            char c = value.charAt(i);
            if (c < '0' || c > '9') return null;
            n = n * 10 + (c - '0');
        }
        return n >= min && n <= max ? (int) n : null;
    }

    /** Whether the logged-in user may see a report page: one of the whole server's only as the context allows. */
    static boolean mayRead(HttpServletRequest request, Page<?> page) {
        return !page.serverWide() || admin(request) || "true".equalsIgnoreCase(
                request.getServletContext().getInitParameter(Page.SERVER_WIDE_PARAMETER));
    }

    /** Whether the logged-in user may see every user's reports and manage them. */
    static boolean admin(HttpServletRequest request) {
        return request.isUserInRole(ADMIN);
    }

    /**
     * The monitoring server's user for this request: the logged-in user's
     * own name, unless an administrator names another. A viewer who names
     * another user is refused (403).
     */
    static String user(HttpServletRequest request) throws Problem {
        String own = request.getRemoteUser();
        String asked = field(request, "user", "The user", "");
        if (asked.isEmpty() || asked.equals(own)) return own == null ? "" : own;
        if (admin(request)) return asked;
        throw new Problem(403, "Not your reports",
                "You are logged in as \"" + own + "\" and can see only your own reports.");
    }

    /** The page for a request the library refused: 400, naming the text that does not fit its field. */
    static Problem refusedRequest(IllegalArgumentException e) {
        return Problem.badRequest(e.getMessage().replace("the library refused the request",
                "The request was refused") + ".");
    }

    /**
     * The page for a status reply: the server's answer that it has no such
     * URL, location, user or page, as 404 with a readable message.
     */
    static Problem statusReply(WynStatusException e) {
        switch (e.status()) {
            case URL_NOT_FOUND:
                return new Problem(404, "URL not monitored",
                        "The monitoring server does not monitor this URL for this user (URL_NOT_FOUND).");
            case LOC_NOT_FOUND:
                return new Problem(404, "Location not found",
                        "The monitoring server has no monitoring location of this name (LOC_NOT_FOUND).");
            case USER_NOT_FOUND:
                return new Problem(404, "User not found",
                        "The monitoring server has no user of this name (USER_NOT_FOUND).");
            case FAIL_BAD_CONTIX:
                return new Problem(404, "Page no longer available",
                        "The monitoring server did not issue this continuation index, or no longer knows it"
                                + " (FAIL_BAD_CONTIX). Start again from the first page.");
            default:
                // a status code the library does not know
                return refused(e.reportType());
        }
    }

    /** The page for a reply the library refused: 502, the server sent what it must not. */
    static Problem refused(ReportType type) {
        return new Problem(502, "Bad reply from the monitoring server",
                "The monitoring server's reply to the " + type.reportName()
                        + " request could not be read, so nothing of it is shown (refused by the library).");
    }
}
