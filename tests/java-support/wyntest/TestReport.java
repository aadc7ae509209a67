package wyntest;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * A report object that records every call it receives as a readable line,
 * e.g. setData("a",1,2), so that tests compare whole call sequences. It can
 * be told to throw from its n-th call.
 */
public abstract class TestReport {
    /** Thrown by a report object told to fail; tests check it reaches the caller. */
    public static final class CallbackFailure extends RuntimeException {
        public CallbackFailure(String message) {
            super(message);
        }
    }

    private final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    private int throwAt;
    private CallbackFailure thrown;

    /** Makes the n-th call (counted from 1) throw after it has been recorded. */
    public TestReport throwingAt(int n) {
        throwAt = n;
        return this;
    }

    public CallbackFailure thrown() {
        return thrown;
    }

    public List<String> calls() {
        synchronized (calls) {
            return new ArrayList<>(calls);
        }
    }

    /**
     * More calls than any test reply holds entries: a decoder that runs on
     * past its reply is stopped here rather than filling the heap.
     */
    public static final int MAX_CALLS = 10_000;

    protected void record(String method, Object... args) {
        if (calls.size() >= MAX_CALLS) {
            thrown = new CallbackFailure(method + ": more than " + MAX_CALLS + " calls, decoding ran past the reply");
            throw thrown;
        }
        calls.add(call(method, args));
        if (calls.size() == throwAt) {
            thrown = new CallbackFailure(method + " told to fail");
            throw thrown;
        }
    }

    public static String call(String method, Object... args) {
        StringBuilder s = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) s.append(',');
            Object a = args[i];
            s.append(a instanceof String ? quote((String) a) : String.valueOf(a));
        }
        return s.append(')').toString();
    }

    /** A Java string literal of s: printable ASCII as itself, the rest as \\uXXXX. */
    public static String quote(String s) {
        if (s == null) return "null";
        StringBuilder q = new StringBuilder("\"");
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '"' || c == '\\') q.append('\\').append(c);
            else if (c >= 0x20 && c < 0x7F) q.append(c);
            else if (c == '\n') q.append("\\n");
            else q.append(String.format("\\u%04x", (int) c));
        }
        return q.append('"').toString();
    }
}
