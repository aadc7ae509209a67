import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

import wyn.Report;
import wyntest.TestReport;
import wyntest.TestReports;

/**
 * A report object of a report type's own interface (as Wyn.decode takes it)
 * that records its calls as TestReport does, so that the packaged API's
 * calls compare with mapData's and with the layouts' samples. It can be told
 * to throw from its n-th call.
 */
public final class TypedRecorder implements InvocationHandler {
    private final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    private final int throwAt;
    /** What it threw, once it has. */
    public TestReport.CallbackFailure thrown;

    private TypedRecorder(int throwAt) {
        this.throwAt = throwAt;
    }

    /** A recording report object of the type's interface, and its recorder. */
    public static <R> R of(Report<R> type, TypedRecorder[] recorder) {
        return of(type, recorder, 0);
    }

    /** The same, throwing from its {@code throwAt}-th call (0: never). */
    public static <R> R of(Report<R> type, TypedRecorder[] recorder, int throwAt) {
        recorder[0] = new TypedRecorder(throwAt);
        Object proxy = Proxy.newProxyInstance(TypedRecorder.class.getClassLoader(),
                new Class<?>[] {type.reportInterface()}, recorder[0]);
        return type.reportInterface().cast(proxy);
    }

    public List<String> calls() {
        synchronized (calls) {
            return new ArrayList<>(calls);
        }
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        if (method.getDeclaringClass() == Object.class) {
            switch (method.getName()) {
                case "hashCode": return System.identityHashCode(proxy);
                case "equals": return proxy == args[0];
                default: return "TypedRecorder" + calls();
            }
        }
        Object[] shown = args == null ? new Object[0] : args.clone();
        // The page report's time of decoding, as TestReports.PopPage records it.
        if (method.getName().equals("setMaxBuckets") && shown[0] instanceof String
                && TestReports.PopPage.TIME.matcher((String) shown[0]).matches()) {
            shown[0] = "<time>";
        }
        calls.add(TestReport.call(method.getName(), shown));
        if (calls.size() == throwAt) {
            thrown = new TestReport.CallbackFailure(method.getName() + " told to fail");
            throw thrown;
        }
        return null;
    }
}
