package wyn.web;

import java.io.IOException;

import jakarta.servlet.RequestDispatcher;
import jakarta.servlet.http.HttpServlet;
import jakarta.servlet.http.HttpServletRequest;
import jakarta.servlet.http.HttpServletResponse;

/**
 * The web application's error page, for whatever its servlets do not answer
 * themselves: an unknown path, or something unexpected. It tells the reader
 * what kind of failure it was and nothing of the server's insides; the
 * container's log has the details.
 */
public final class ErrorPageServlet extends HttpServlet {
    private static final long serialVersionUID = 1L;
    /** The request attribute the server sets when it refuses the container's form-login action. */
    static final String FORM_ACTION_REFUSED = "wyn.web.formActionRefused";

    @Override
    protected void service(HttpServletRequest request, HttpServletResponse response) throws IOException {
        Object code = request.getAttribute(RequestDispatcher.ERROR_STATUS_CODE);
        int status = code instanceof Integer ? (Integer) code : 404;
        Object thrown = request.getAttribute(RequestDispatcher.ERROR_EXCEPTION);
        if (thrown instanceof Throwable) {
            log("unexpected failure of " + Text.forLog(
                    String.valueOf(request.getAttribute(RequestDispatcher.ERROR_REQUEST_URI)), Text.LOG_MAX_PATH),
                    (Throwable) thrown);
        }
        String title;
        String message;
        if (status == 404) {
            title = "Not found";
            message = "There is no such page here.";
        } else if (status == 403 && request.getAttribute(FORM_ACTION_REFUSED) != null) {
            // the container's form-login action, which the server refuses (wyn.webserver.NoFormActionValve)
            title = "Not allowed";
            message = "Log in with the login form of this front end.";
        } else if (status == 403) {
            title = "Not allowed";
            message = "Your account may not use this page: it is for administrators.";
        } else if (status == 405) {
            title = "Method not allowed";
            message = "This page does not answer that kind of request.";
        } else if (status >= 500) {
            title = "Something went wrong";
            message = "The front end could not answer this request. The server's log says why.";
        } else {
            title = "Request not answered";
            message = "The front end could not answer this request (HTTP " + status + ").";
        }
        response.resetBuffer();
        Html.message(request, response, status, title, message, "error");
    }
}
