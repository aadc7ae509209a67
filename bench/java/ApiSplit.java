import java.lang.reflect.Constructor;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.util.Locale;

/**
 * The packaged API's decode taken apart: the native call that describes a
 * reply (wyn.NativeDecoder.decode) and the Java walk that makes its calls
 * (Calls.make), each timed alone over the same long reply, then the whole
 * Wyn.decode, and the pure-Java decoder beside them; ns per entry. Reaches
 * the package-private classes by reflection, so it runs against the jar as
 * shipped.
 *
 * <pre>
 * java ApiSplit [--rounds N (default 8)] [--replies N (default 150)]
 * </pre>
 */
final class ApiSplit {
    private ApiSplit() {}

    public static void main(String[] args) throws Exception {
        int rounds = 8;
        int replies = 150;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--rounds": rounds = Integer.parseInt(args[++i]); break;
                case "--replies": replies = Integer.parseInt(args[++i]); break;
                default: throw new IllegalArgumentException("unknown option " + args[i]);
            }
        }
        Method decode = Class.forName("wyn.NativeDecoder")
                .getDeclaredMethod("decode", byte[].class, int.class, Object.class);
        decode.setAccessible(true);
        Class<?> calls = Class.forName("wyn.NativeDecoder$Calls");
        Method release = calls.getDeclaredMethod("release");
        release.setAccessible(true);
        Class<?> dispatchClass = Class.forName("wyn.Dispatch");
        Method make = calls.getDeclaredMethod("make", dispatchClass, Object.class);
        make.setAccessible(true);
        Constructor<BenchReport> ctor = BenchReport.class.getDeclaredConstructor(boolean.class);
        BenchReport report = ctor.newInstance(false);

        final int entries = 10_000;
        Object[][] shapes = {
            {"type 6", BenchReplies.responseTime(entries), 6, "RESPONSE_TIME"},
            {"type 13", BenchReplies.byLocations(entries), 13, "AVAILABILITY_BY_LOCATION"},
        };
        System.out.println("ns per entry, " + entries + " entries, " + replies
                + " replies a figure");
        System.out.printf(Locale.ROOT, "%-8s %12s %12s %12s %12s%n", "reply", "native call", "Java walk",
                "Wyn.decode", "pure Java");
        for (int round = 0; round < rounds; round++) {
            for (Object[] shape : shapes) {
                byte[] reply = (byte[]) shape[1];
                int type = (Integer) shape[2];
                Field f = dispatchClass.getDeclaredField((String) shape[3]);
                f.setAccessible(true);
                Object dispatch = f.get(null);
                long t0 = System.nanoTime();
                for (int i = 0; i < replies; i++) release.invoke(decode.invoke(null, reply, type, report));
                long t1 = System.nanoTime();
                Object described = decode.invoke(null, reply, type, report);
                long t2 = System.nanoTime();
                for (int i = 0; i < replies; i++) make.invoke(described, dispatch, report);
                long t3 = System.nanoTime();
                release.invoke(described);
                long t4 = System.nanoTime();
                for (int i = 0; i < replies; i++) {
                    if (type == 6) {
                        wyn.Wyn.decode(reply, wyn.Report.RESPONSE_TIME, report);
                    } else {
                        wyn.Wyn.decode(reply, wyn.Report.AVAILABILITY_BY_LOCATION, report);
                    }
                }
                long t5 = System.nanoTime();
                for (int i = 0; i < replies; i++) {
                    if (type == 6) JavaDecoder.decode6(reply, report);
                    else JavaDecoder.decode13(reply, report);
                }
                long t6 = System.nanoTime();
                double per = (double) replies * entries;
                System.out.printf(Locale.ROOT, "%-8s %12.1f %12.1f %12.1f %12.1f%n", shape[0],
                        (t1 - t0) / per, (t3 - t2) / per, (t5 - t4) / per, (t6 - t5) / per);
            }
        }
        System.out.println("(the last rounds count: the first ones compile the code)");
    }
}
