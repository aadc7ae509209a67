package example.pkg;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;

import wyn.MapResult;
import wyn.Report;
import wyn.Wyn;
import wyn.report.ReportType;

/**
 * A front end of the installed package, started without
 * -Djava.library.path: it loads the library, says from where, and uses it.
 */
public final class PackagedLibrary {
    public static void main(String[] args) throws Exception {
        Wyn.loadLibrary();
        String library = "not mapped";
        for (String line : Files.readAllLines(Paths.get("/proc/self/maps"), StandardCharsets.ISO_8859_1)) {
            if (line.endsWith("/libWYNjni.so")) {
                library = line.substring(line.indexOf('/'));
                break;
            }
        }
        System.out.println("library: " + library);
        System.out.println("jar: " + Wyn.class.getProtectionDomain().getCodeSource().getLocation().getPath());
        System.out.println("version: " + Wyn.version());
        System.out.println("request: " + Wyn.request(ReportType.COLLECTOR_INFO).build().length + " bytes");
        byte[] status = new byte[28];
        status[0] = 28;
        byte[] code = "USER_NOT_FOUND ".getBytes(StandardCharsets.US_ASCII);
        System.arraycopy(code, 0, status, 4, code.length);
        MapResult result = Wyn.decode(status, Report.REMOVE_USER);
        System.out.println("status reply: " + result.status());
    }
}
