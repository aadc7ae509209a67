package wyn.web;

/**
 * A request the front end answers with an error page: its HTTP status, a
 * title and a message for the reader. The message never holds a stack trace
 * or anything of the server's internals.
 */
final class Problem extends Exception {
    private static final long serialVersionUID = 1L;

    final int status;
    final String title;
    /** Seconds for a Retry-After header; 0 for none. */
    int retryAfterSeconds;

    Problem(int status, String title, String message) {
        super(message, null, false, false);
        this.status = status;
        this.title = title;
    }

    Problem(int status, String title, String message, Throwable cause) {
        super(message, cause, false, false);
        this.status = status;
        this.title = title;
    }

    /** The same problem, answered with a Retry-After header. */
    Problem retryAfter(int seconds) {
        retryAfterSeconds = seconds;
        return this;
    }

    static Problem badRequest(String message) {
        return new Problem(400, "Bad request", message);
    }
}
