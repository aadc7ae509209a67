package wyn.web;

import java.nio.charset.StandardCharsets;
import java.security.MessageDigest;
import java.security.SecureRandom;
import java.util.Base64;

import jakarta.servlet.http.HttpServletRequest;
import jakarta.servlet.http.HttpSession;

import wyn.table.HtmlText;

/**
 * The forms' token: a random value per session that every form of the
 * front end carries as the hidden field {@value #PARAMETER}, and that
 * {@link SecurityFilter} requires of every POST. A page of another site
 * cannot read it, so it cannot send a form that holds it.
 */
final class Csrf {
    static final String PARAMETER = "csrf";
    private static final String ATTRIBUTE = Csrf.class.getName();
    private static final SecureRandom RANDOM = new SecureRandom();

    private Csrf() {}

    /** The session's token, made (with the session) when there is none yet. */
    static String token(HttpServletRequest request) {
        HttpSession session = request.getSession(true);
        Object t = session.getAttribute(ATTRIBUTE);
        if (t instanceof String) return (String) t;
        return renew(session);
    }

    /** A new token for the session: at a login, so that no token from before it stays valid. */
    static String renew(HttpSession session) {
        byte[] b = new byte[32];
        RANDOM.nextBytes(b);
        String t = Base64.getUrlEncoder().withoutPadding().encodeToString(b);
        session.setAttribute(ATTRIBUTE, t);
        return t;
    }

    /** Whether the request's form holds its session's token. */
    static boolean matches(HttpServletRequest request) {
        HttpSession session = request.getSession(false);
        String sent = request.getParameter(PARAMETER);
        if (session == null || sent == null) return false;
        Object t = session.getAttribute(ATTRIBUTE);
        return t instanceof String && MessageDigest.isEqual(((String) t).getBytes(StandardCharsets.US_ASCII),
                sent.getBytes(StandardCharsets.UTF_8));
    }

    /** The hidden field for a form. */
    static String field(HttpServletRequest request) {
        return "<input type=\"hidden\" name=\"" + PARAMETER + "\" value=\"" + HtmlText.escape(token(request)) + "\">";
    }
}
