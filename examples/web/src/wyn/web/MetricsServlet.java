package wyn.web;

import java.io.IOException;
import java.io.PrintWriter;
import java.nio.charset.StandardCharsets;
import java.util.Base64;

import jakarta.servlet.ServletException;
import jakarta.servlet.http.HttpServletRequest;
import jakarta.servlet.http.HttpServletResponse;

import wyn.Wyn;
import wyn.WynClientMXBean;

/**
 * {@code GET /metrics}: the library's figures for a Prometheus scraper, in
 * the text exposition format ({@link Exposition}). Open only to the role
 * {@value #ROLE}, through HTTP Basic authentication on each request, which
 * is what a scrape configuration sends: the scraper needs no administrator's
 * password, no login form and no session. web.xml leaves the path outside
 * the form login; every request still passes {@link SecurityFilter} (the
 * Host allow-list, the security headers). A login here is held to what
 * the login form holds it to: a name no user can have never reaches the
 * realm, and failed logins count in the application's {@link LoginLimits}
 * (per name and per address, shared with the form: 429 with
 * {@code Retry-After} once they are used up) and in the realm's own
 * lock-out; the name and password are checked by the container's realm
 * ({@code HttpServletRequest.login}), and the login ends with the request.
 */
public final class MetricsServlet extends FrontServlet {
    private static final long serialVersionUID = 1L;

    /** The role a scraper's user has. */
    static final String ROLE = "metrics";
    private static final String CHALLENGE = "Basic realm=\"WYNjni metrics\", charset=\"UTF-8\"";

    private transient LoginLimits limits;

    @Override
    public void init() throws ServletException {
        super.init();
        limits = LoginLimits.shared(getServletContext());
    }

    @Override
    String allow() {
        return "GET";
    }

    @Override
    void get(HttpServletRequest request, HttpServletResponse response) throws Problem, IOException {
        String[] credentials = basic(request.getHeader("Authorization"));
        if (credentials == null) {
            unauthorized(response, "This page takes HTTP Basic authentication.");
            return;
        }
        if (request.getUserPrincipal() != null) {
            // A browser's session login: the figures go to a scraper's own request only.
            unauthorized(response, "Send the scraper's name and password without a session.");
            return;
        }
        String name = credentials[0];
        String address = request.getRemoteAddr();
        if (!LoginServlet.possibleName(name)) {
            // No user has it: nothing is counted, the realm never sees it.
            log("failed metrics login for " + Text.forLog(name) + " from " + address + ": not a possible user name");
            unauthorized(response, "Wrong user name or password.");
            return;
        }
        LoginLimits.Refusal refusal = limits.check(name, address, System.currentTimeMillis());
        if (refusal != null) {
            long seconds = Math.max(1, (refusal.until - System.currentTimeMillis() + 999) / 1000);
            log("metrics login refused for " + Text.forLog(name) + " from " + address + ": too many failed logins "
                    + (refusal.name ? "with this name" : "from this address") + " (" + seconds + " s to wait)");
            response.setHeader("Retry-After", Long.toString(seconds));
            plain(response, 429, "Too many failed logins " + (refusal.name ? "with this user name" : "from this address")
                    + "; try again in " + seconds + " s.\n");
            return;
        }
        try {
            request.login(name, credentials[1]);
        } catch (ServletException e) {
            limits.failed(name, address, System.currentTimeMillis());
            log("failed metrics login for " + Text.forLog(name) + " from " + address);
            unauthorized(response, "Wrong user name or password.");
            return;
        }
        limits.succeeded(name);
        try {
            if (!request.isUserInRole(ROLE)) {
                plain(response, 403, "This user may not read the figures.\n");
                return;
            }
            Object m = getServletContext().getAttribute(Monitor.ATTRIBUTE);
            WynClientMXBean client = m instanceof Monitor ? ((Monitor) m).metrics() : null;
            String body = Exposition.of(Wyn.decoderMetrics(), client);
            response.setStatus(200);
            response.setContentType(Exposition.CONTENT_TYPE);
            if ("HEAD".equals(request.getMethod())) return;
            response.getWriter().write(body);
        } finally {
            try {
                request.logout();
            } catch (ServletException e) {
                // the request ends anyway
            }
        }
    }

    /** The name and password of a Basic authorization header; null when it is not one. */
    static String[] basic(String header) {
        if (header == null || header.length() < 6 || !header.regionMatches(true, 0, "Basic ", 0, 6)) return null;
        String decoded;
        try {
            decoded = new String(Base64.getDecoder().decode(header.substring(6).trim()), StandardCharsets.UTF_8);
        } catch (IllegalArgumentException e) {
            return null;
        }
        int colon = decoded.indexOf(':');
        if (colon <= 0) return null;
        return new String[] {decoded.substring(0, colon), decoded.substring(colon + 1)};
    }

    private static void unauthorized(HttpServletResponse response, String message) throws IOException {
        response.setHeader("WWW-Authenticate", CHALLENGE);
        plain(response, 401, message + "\n");
    }

    private static void plain(HttpServletResponse response, int status, String message) throws IOException {
        response.setStatus(status);
        response.setContentType("text/plain;charset=UTF-8");
        PrintWriter out = response.getWriter();
        out.print(message);
    }
}
