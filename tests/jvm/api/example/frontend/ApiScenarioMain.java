package example.frontend;

import java.util.logging.Handler;
import java.util.logging.Level;
import java.util.logging.LogRecord;
import java.util.logging.Logger;

import wyn.MapResult;
import wyn.Report;
import wyn.Wyn;

/**
 * API scenarios that need a JVM of their own (run by ApiChildJvmTest):
 *
 * <ul>
 * <li>{@code refused}: in a working directory that holds logs/, a refused
 *     reply; prints the API's log record.
 * <li>{@code no-library}: with no library on java.library.path; prints what
 *     each call throws.
 * <li>{@code availability}: prints whether the library is available and
 *     why not, then what a call of each of the three native classes does.
 * </ul>
 */
public final class ApiScenarioMain {
    public static void main(String[] args) {
        switch (args[0]) {
            case "refused": refused(); break;
            case "no-library": noLibrary(); break;
            case "availability": availability(); break;
            default: throw new IllegalArgumentException(args[0]);
        }
    }

    private static void refused() {
        Logger logger = Logger.getLogger(Wyn.LOGGER_NAME);
        logger.setUseParentHandlers(false);
        logger.addHandler(new Handler() {
            @Override
            public void publish(LogRecord record) {
                System.out.println(record.getLevel() + " " + record.getMessage());
            }

            @Override
            public void flush() {}

            @Override
            public void close() {}
        });
        MapResult r = Wyn.decode(Replies.responseTime(2, 3, "AV_RESPTIME_REP"), Report.RESPONSE_TIME,
                new Replies.ResponseTimes());
        System.out.println("result " + r);
    }

    private static void noLibrary() {
        System.out.println("version " + Wyn.version());
        System.out.println("type " + Report.RESPONSE_TIME.number());
        for (int i = 0; i < 2; i++) {
            System.out.println("request: " + outcome(() -> Wyn.request(Report.OVERVIEW).build()));
        }
        System.out.println("decode: " + outcome(() -> Wyn.decode(Replies.responseTime(1),
                Report.RESPONSE_TIME, new Replies.ResponseTimes())));
        System.out.println("loadLibrary: " + outcome(Wyn::loadLibrary));
    }

    private static void availability() {
        for (int i = 0; i < 2; i++) {
            Throwable cause = Wyn.unavailabilityCause();
            System.out.println("available " + Wyn.isAvailable() + ", cause "
                    + (cause == null ? "null" : cause.getClass().getName() + ": " + cause.getMessage()));
        }
        System.out.println("request: " + outcome(() -> Wyn.request(Report.OVERVIEW).build()));
        System.out.println("decode: " + outcome(() -> System.out.print(Wyn.decode(Replies.responseTime(1),
                Report.RESPONSE_TIME, new Replies.ResponseTimes()) + " ")));
        System.out.println("length: " + outcome(() -> System.out.print(Wyn.getBufLength(new byte[] {8, 0, 0, 0})
                + " ")));
    }

    private static String outcome(Runnable call) {
        try {
            call.run();
            return "returned";
        } catch (Throwable t) {
            return t.getClass().getName() + ": " + t.getMessage();
        }
    }
}
