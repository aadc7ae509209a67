/**
 * The front end's reply side: decodes a reply into calls on a report object.
 */
public class WYNreport {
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
     * Decodes {@code reply} for {@code reportType}, calling the report
     * object's header method once and its add-entry method once per entry.
     *
     * @return 0 when the reply was decoded (types 10 and 11: the server's
     *     return code); 1 for an empty, invalid or refused reply or an
     *     unknown status code; 2 to 5 for the status replies URL_NOT_FOUND,
     *     FAIL_BAD_CONTIX, LOC_NOT_FOUND and USER_NOT_FOUND.
     */
    public static native int mapData(byte[] reply, Object report, int reportType);
}
