package wyn.web;

import java.io.IOException;

import jakarta.servlet.ServletException;
import jakarta.servlet.http.HttpServletRequest;
import jakarta.servlet.http.HttpServletResponse;
import jakarta.servlet.http.HttpSession;

/** {@code POST /logout} (the button in every page's header): ends the session, then the login page. */
public final class LogoutServlet extends FrontServlet {
    private static final long serialVersionUID = 1L;

    @Override
    String allow() {
        return "POST";
    }

    @Override
    void post(HttpServletRequest request, HttpServletResponse response) throws IOException {
        try {
            request.logout();
        } catch (ServletException e) {
            log("logout: " + e.getMessage());
        }
        HttpSession session = request.getSession(false);
        if (session != null) session.invalidate();
        response.setStatus(303);
        response.setHeader("Location", request.getContextPath() + "/");
    }
}
