/**
 * Entry point of the demo: {@code java -Djava.library.path=DIR WYNdemo [--trace]}.
 * Runs an embedded sample monitoring server on a loopback port, asks it for
 * every report type through the library, and prints the reports. See
 * wyn.demo.Demo for the options.
 *
 * <p>The library is loaded when one of its classes is first used, not when
 * this class is: the demo can still create the logs directory that the
 * trace file needs before that happens.
 */
public final class WYNdemo implements wyn.demo.Library {
    public static void main(String[] args) {
        System.exit(wyn.demo.Demo.run(args, new WYNdemo()));
    }

    @Override
    public byte[] buildRequest(int type, int continueIdx, int scrollAmount, int reportParam,
            String location, String url, String user, boolean trace) {
        return WYNservlet.buildWYNRequest(type, continueIdx, scrollAmount, reportParam, location,
                url, user, trace);
    }

    @Override
    public int bufLength(byte[] reply) {
        return WYNconnect.getBufLength(reply);
    }

    @Override
    public int mapData(byte[] reply, Object report, int reportType) {
        return WYNreport.mapData(reply, report, reportType);
    }
}
