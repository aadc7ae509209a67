/** Calls one deliberate fault of libWynFuzzCanary: asan, ubsan or jni (see sanitizer_canary.cpp). */
public final class SanitizerCanary {
    static native int readPastBlock(int size);

    static native int overflowInt(int value);

    static native void callWithExceptionPending();

    public static void main(String[] args) {
        System.loadLibrary("WynFuzzCanary");
        switch (args[0]) {
            case "asan":
                System.err.println("read past a block: " + readPastBlock(16));
                break;
            case "ubsan":
                System.err.println("signed overflow: " + overflowInt(2));
                break;
            case "jni":
                try {
                    callWithExceptionPending();
                } catch (IllegalStateException expected) {
                    System.err.println("exception left pending: " + expected.getMessage());
                }
                break;
            default:
                throw new IllegalArgumentException(args[0]);
        }
    }
}
