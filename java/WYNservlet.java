/**
 * The front end's request side: composes the request record of a report
 * type. The servlet sends the returned bytes to the monitoring server itself.
 */
public class WYNservlet {
    static {
        // A host that cannot set java.library.path names the library's file instead.
        String file = System.getProperty("wynjni.library.file");
        if (file == null || file.isEmpty()) {
            System.loadLibrary("WYNjni");
        } else {
            System.load(file);
        }
    }

    /**
     * Returns the request message for a report type (1 to 21), or null when
     * an argument is refused (see the "Error: " lines of the trace file).
     * A true {@code trace} switches tracing on for the rest of the process.
     */
    public static native byte[] buildWYNRequest(int type, int continueIdx, int scrollAmount,
            int reportParam, String location, String url, String user, boolean trace);
}
