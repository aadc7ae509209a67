/**
 * The front end's connection side: frames replies by their length word.
 */
public class WYNconnect {
    static {
        // A host that cannot set java.library.path names the library's file instead.
        String file = System.getProperty("wynjni.library.file");
        if (file == null || file.isEmpty()) {
            System.loadLibrary("WYNjni");
        } else {
            System.load(file);
        }
    }

    /** The reply's length word (its first four bytes, little-endian), or -1. */
    public static native int getBufLength(byte[] reply);
}
