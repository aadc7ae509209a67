package wyn.web;

import java.io.IOException;
import java.util.LinkedHashSet;
import java.util.Locale;
import java.util.Set;

import jakarta.servlet.DispatcherType;
import jakarta.servlet.FilterChain;
import jakarta.servlet.ServletException;
import jakarta.servlet.http.HttpFilter;
import jakarta.servlet.http.HttpServletRequest;
import jakarta.servlet.http.HttpServletResponse;

/**
 * What every request passes first, in this order:
 *
 * <ol>
 * <li>the security headers, on every response: pages, error pages, the
 *     login page and the refusals below;
 * <li>the Host header, against an allow-list (421 otherwise), so that a
 *     name rebound to this server's address does not make another site
 *     same-origin with it;
 * <li>for a POST: a form body (application/x-www-form-urlencoded, 415
 *     otherwise) and no query string (400), sent from this origin (a
 *     {@code Sec-Fetch-Site} other than same-origin, or without it a
 *     foreign {@code Origin}: 403),
 *     holding the session's form token ({@link Csrf}, 403 otherwise).
 * </ol>
 *
 * <p>The allow-list is the context parameter {@value #ALLOWED_HOSTS_PARAMETER}
 * (comma-separated, each {@code host:port}, or a host alone for the
 * default port). Without it the front end answers the address and port the
 * request came in on, and {@code localhost} and {@code 127.0.0.1} with that
 * port: enough for a browser on the same machine, and what a reverse proxy
 * must set otherwise.
 */
public final class SecurityFilter extends HttpFilter {
    private static final long serialVersionUID = 1L;

    static final String ALLOWED_HOSTS_PARAMETER = "wyn.web.allowedHosts";

    /** No script at all; styles inline only; forms post here only; never in a frame. */
    static final String CSP = "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none';"
            + " form-action 'self'; frame-ancestors 'none'";

    private transient Set<String> allowedHosts;

    @Override
    public void init() {
        String list = getServletContext().getInitParameter(ALLOWED_HOSTS_PARAMETER);
        if (list != null && !list.trim().isEmpty()) {
            Set<String> hosts = new LinkedHashSet<>();
            for (String h : list.split(",")) {
                if (!h.trim().isEmpty()) hosts.add(h.trim().toLowerCase(Locale.ROOT));
            }
            allowedHosts = hosts;
        }
    }

    @Override
    protected void doFilter(HttpServletRequest request, HttpServletResponse response, FilterChain chain)
            throws IOException, ServletException {
        headers(response);
        DispatcherType dispatch = request.getDispatcherType();
        if (dispatch == DispatcherType.ERROR) {
            // the error page of a request that was checked, or refused before the filters (a login
            // the container asks for, a role that is missing)
            chain.doFilter(request, response);
            return;
        }
        String host = request.getHeader("Host");
        if (!hostAllowed(request, host)) {
            refuse(request, response, 421, "Misdirected request",
                    "This front end does not answer for the host name the request was sent to.");
            return;
        }
        // Other methods than GET, HEAD and POST change nothing here: the servlets answer them with 405.
        if (dispatch == DispatcherType.REQUEST && "POST".equals(request.getMethod())) {
            Problem p = unsafeRequestProblem(request, host);
            if (p != null) {
                refuse(request, response, p.status, p.title, p.getMessage());
                return;
            }
        }
        chain.doFilter(request, response);
    }

    /** The headers of every response. */
    static void headers(HttpServletResponse response) {
        response.setHeader("Content-Security-Policy", CSP);
        response.setHeader("Referrer-Policy", "no-referrer");
        response.setHeader("X-Frame-Options", "DENY");
        response.setHeader("X-Content-Type-Options", "nosniff");
        response.setHeader("Cross-Origin-Opener-Policy", "same-origin");
        response.setHeader("Cross-Origin-Resource-Policy", "same-origin");
        response.setHeader("Cache-Control", "no-store");
    }

    private boolean hostAllowed(HttpServletRequest request, String host) {
        if (host == null || host.isEmpty()) return false;
        String h = host.toLowerCase(Locale.ROOT);
        if (allowedHosts != null) return allowedHosts.contains(h);
        int port = request.getLocalPort();
        String local = request.getLocalAddr();
        if (local != null && local.indexOf(':') >= 0) local = "[" + local + "]";
        boolean defaultPort = ("http".equals(request.getScheme()) && port == 80)
                || ("https".equals(request.getScheme()) && port == 443);
        for (String name : new String[] {local, "localhost", "127.0.0.1"}) {
            if (name == null) continue;
            if (h.equals(name.toLowerCase(Locale.ROOT) + ":" + port)) return true;
            if (defaultPort && h.equals(name.toLowerCase(Locale.ROOT))) return true;
        }
        return false;
    }

    /** Why a request that changes something is refused; null when it may go on. */
    private static Problem unsafeRequestProblem(HttpServletRequest request, String host) {
        String type = request.getContentType();
        String mediaType = type == null ? "" : type.split(";", 2)[0].trim().toLowerCase(Locale.ROOT);
        if (!"application/x-www-form-urlencoded".equals(mediaType)) {
            return new Problem(415, "Unsupported form",
                    "This front end takes forms only as application/x-www-form-urlencoded.");
        }
        if (request.getQueryString() != null) {
            return Problem.badRequest("A form is sent in its body, never in the address.");
        }
        // A browser that sends Sec-Fetch-Site says where the form came from; its Origin may be "null" even
        // for this origin's own forms (it is under Referrer-Policy: no-referrer), so Origin decides only
        // where Sec-Fetch-Site is missing.
        String site = request.getHeader("Sec-Fetch-Site");
        if (site != null) {
            if (!"same-origin".equals(site) && !"none".equals(site)) {
                return new Problem(403, "Forbidden", "This form was sent from another site (" + site + ").");
            }
        } else {
            String origin = request.getHeader("Origin");
            if (origin != null && !origin.equalsIgnoreCase(request.getScheme() + "://" + host)) {
                return new Problem(403, "Forbidden", "This form was sent from another origin.");
            }
        }
        if (!Csrf.matches(request)) {
            return new Problem(403, "Form expired",
                    "This form is not one this front end gave you, or your session has ended:"
                            + " open the page again and send the form from there.");
        }
        return null;
    }

    private static void refuse(HttpServletRequest request, HttpServletResponse response, int status, String title,
            String message) throws IOException {
        request.getServletContext().log("refused " + request.getMethod() + " "
                + Text.forLog(request.getRequestURI(), Text.LOG_MAX_PATH)
                + ": HTTP " + status + " (" + title + ")");
        Html.message(request, response, status, title, message, "error");
    }
}
