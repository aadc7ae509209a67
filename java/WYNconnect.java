/**
 * The front end's connection side: frames replies by their length word.
 */
public class WYNconnect {
    static {
        System.loadLibrary("WYNjni");
    }

    /** The reply's length word (its first four bytes, little-endian), or -1. */
    public static native int getBufLength(byte[] reply);
}
