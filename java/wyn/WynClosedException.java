package wyn;

/**
 * A call on a {@link WynClient} after {@link WynClient#close()}: nothing was
 * sent. In a servlet container this is a request racing the application's
 * undeploy, which a servlet answers as "service unavailable" (HTTP 503).
 */
public class WynClosedException extends WynException {
    private static final long serialVersionUID = 1L;

    /**
     * A call on a closed client.
     *
     * @param message the message, which names the server
     */
    public WynClosedException(String message) {
        super(message);
    }
}
