package wyn.demo;

import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.Socket;

import wyn.MapResult;
import wyn.Report;
import wyn.Wyn;
import wyn.table.Labels;
import wyn.table.Reports;

/**
 * A front end's first steps against the sample server run alone, on the
 * port given: a response-time report decoded through the API, and a status
 * reply. Exits 0 when both come back as they should.
 */
public final class SampleServerClient {
    public static void main(String[] args) throws Exception {
        int port = Integer.parseInt(args[0]);
        try (Socket socket = new Socket(InetAddress.getByName("127.0.0.1"), port)) {
            socket.setSoTimeout(10_000);
            OutputStream out = socket.getOutputStream();
            InputStream in = socket.getInputStream();

            out.write(Wyn.request(Report.RESPONSE_TIME).user("alice").location("Frankfurt, DE")
                    .url("http://www.example.com/").scrollAmount(50).build());
            Reports.ResponseTime table = new Reports.ResponseTime(Labels.SHORT);
            MapResult times = Wyn.decode(Wyn.readReply(in), Report.RESPONSE_TIME, table);
            System.out.println("response time: " + times + ", " + table.rows().size() + " entries");

            out.write(Wyn.request(Report.RELIABILITY).user("alice").location("Atlantis")
                    .url("http://www.example.com/").build());
            MapResult refused = Wyn.decode(Wyn.readReply(in), Report.RELIABILITY,
                    new Reports.Reliability(Labels.SHORT));
            System.out.println("reliability from Atlantis: " + refused);

            boolean ok = times.isDecoded() && table.rows().size() == 24
                    && refused.status() == MapResult.Status.LOC_NOT_FOUND;
            System.exit(ok ? 0 : 1);
        }
    }
}
