package wyn.webserver;

import java.io.IOException;
import java.util.Locale;

import jakarta.servlet.ServletException;

import org.apache.catalina.connector.Request;
import org.apache.catalina.connector.Response;
import org.apache.catalina.valves.ValveBase;

/**
 * Refuses the container's form-login action: a path ending in
 * {@code /j_security_check}, which Tomcat's FORM authenticator would take as
 * a login before any filter of the application runs (no Host check, no
 * origin check, no form token, no limit on failed logins). The
 * application's own login form, {@code /login}, is the only way in. Put in
 * a context's pipeline before its authenticator: 403, by every method.
 */
public final class NoFormActionValve extends ValveBase {
    private static final String ACTION = "/j_security_check";
    /** Set on a refused request, for the application's error page (wyn.web.ErrorPageServlet). */
    static final String REFUSED = "wyn.web.formActionRefused";

    public NoFormActionValve() {
        super(true);
    }

    @Override
    public void invoke(Request request, Response response) throws IOException, ServletException {
        String uri = request.getDecodedRequestURI();
        if (uri != null && uri.toLowerCase(Locale.ROOT).endsWith(ACTION)) {
            request.setAttribute(REFUSED, Boolean.TRUE);
            response.sendError(403);
            return;
        }
        getNext().invoke(request, response);
    }
}
