/**
 * The floor decoder's native methods (libwynfloor): only the JNI work that
 * any decoder of these replies must do. See bench/floor/floor.cpp.
 */
final class WynFloor {
    static {
        System.loadLibrary("wynfloor");
    }

    private WynFloor() {}

    /** Looks the callbacks up once on {@code reportClass} and keeps their IDs. */
    static native void bind(Class<?> reportClass);

    static native int decode6(byte[] reply, Object report);

    static native int decode13(byte[] reply, Object report);

    /** Type 1 without the URL display formatting: the raw URL goes to addPopPage. */
    static native int decode1(byte[] reply, Object report);

    /** Looks up the class and the two type 6 callbacks, as a decoder without a cache must per reply. */
    static native int lookup(Object report);

    /** Calls ExceptionCheck {@code times} times; returns how often one was pending. */
    static native int exceptionChecks(int times);

    /** Obtains and releases the reply's bytes; returns the length word. */
    static native int copy(byte[] reply);

    /** Composes a request of type 1, 4 or 9. */
    static native byte[] build(int type, int continueIdx, int scrollAmount, int reportParam,
            String location, String url, String user);
}
