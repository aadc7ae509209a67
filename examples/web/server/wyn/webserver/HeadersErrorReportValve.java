package wyn.webserver;

import java.io.IOException;
import java.util.LinkedHashMap;
import java.util.Map;

import jakarta.servlet.ServletException;

import org.apache.catalina.connector.Request;
import org.apache.catalina.connector.Response;
import org.apache.catalina.valves.ErrorReportValve;

/**
 * The host's error report: Tomcat's page with its status alone (no report,
 * no stack trace, no server version), and the front end's security headers
 * on every response of the host, also those Tomcat writes itself: a 400 for
 * a request it cannot parse or map (a bad percent-encoding, an encoded
 * slash, an over-long request line), a 404 for a path of no application, a
 * 503 during a reload. The web application sets the same headers on its own
 * pages (wyn.web.SecurityFilter).
 */
public final class HeadersErrorReportValve extends ErrorReportValve {
    /** What wyn.web.SecurityFilter sets, header by header. */
    static final Map<String, String> HEADERS = new LinkedHashMap<>();

    static {
        HEADERS.put("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none';"
                + " form-action 'self'; frame-ancestors 'none'");
        HEADERS.put("Referrer-Policy", "no-referrer");
        HEADERS.put("X-Frame-Options", "DENY");
        HEADERS.put("X-Content-Type-Options", "nosniff");
        HEADERS.put("Cross-Origin-Opener-Policy", "same-origin");
        HEADERS.put("Cross-Origin-Resource-Policy", "same-origin");
        HEADERS.put("Cache-Control", "no-store");
    }

    public HeadersErrorReportValve() {
        setShowReport(false);
        setShowServerInfo(false);
    }

    @Override
    public void invoke(Request request, Response response) throws IOException, ServletException {
        headers(response);
        super.invoke(request, response);
    }

    @Override
    protected void report(Request request, Response response, Throwable throwable) {
        // an error the application left to the container may have reset the response
        headers(response);
        super.report(request, response, throwable);
    }

    private static void headers(Response response) {
        if (response.isCommitted()) return;
        for (Map.Entry<String, String> h : HEADERS.entrySet()) response.setHeader(h.getKey(), h.getValue());
    }
}
