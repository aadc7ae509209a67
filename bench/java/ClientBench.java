import java.io.DataInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.time.Duration;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;

import wyn.MapResult;
import wyn.Report;
import wyn.Request;
import wyn.ResultType;
import wyn.Wyn;
import wyn.WynClient;
import wyn.report.ReportType;
import wyn.report.ResponseTimeReport;
import wyn.result.ResponseTimeResult;

/**
 * What the client costs over a bare exchange, on loopback, against an
 * in-process server that answers every request at once with the same
 * response-time reply (type 6) and closes the connection.
 *
 * Variants, each one whole exchange per operation with the request built by
 * the library each time:
 *   bare    what a front end writes by hand: a socket with a connect and a
 *           read time-out, Wyn.readReply, Wyn.decode into a report object
 *           that keeps the sum of the averages, the socket closed;
 *   client  WynClient.fetch(ResultType.RESPONSE_TIME, request): the same
 *           exchange under a deadline and the bound on exchanges, decoded
 *           into an immutable result;
 *   stream  WynClient.fetchInto with the bare variant's report object: the
 *           client's exchange without the immutable result.
 *
 * Method: a warm-up of every variant, then rounds in which the variants take
 * turns in batches of ten exchanges; each figure is the median of its rounds.
 * Every result goes into a checksum printed at the end.
 *
 * Options: --rounds N (default 15), --round-ms M (default 600), --warmup-ms W
 * (default 3000), --entries LIST (default 1,100). The replies are
 * DIR/N/type06.bin of -Dwyn.samples=DIR (make_sample_replies --entries N).
 */
public final class ClientBench {
    interface Op {
        long run() throws IOException;
    }

    /** Answers each connection's request with the reply, then closes it. */
    static final class Server implements AutoCloseable {
        final ServerSocket listener;
        final Thread thread;
        volatile byte[] reply;

        Server() throws IOException {
            listener = new ServerSocket(0, 200, InetAddress.getLoopbackAddress());
            thread = new Thread(this::serve, "bench-monitor");
            thread.setDaemon(true);
            thread.start();
        }

        void serve() {
            byte[] word = new byte[4];
            while (true) {
                try (Socket s = listener.accept()) {
                    s.setTcpNoDelay(true);
                    DataInputStream in = new DataInputStream(s.getInputStream());
                    in.readFully(word);
                    int n = (word[0] & 0xFF) | (word[1] & 0xFF) << 8 | (word[2] & 0xFF) << 16
                            | (word[3] & 0xFF) << 24;
                    in.readFully(new byte[n - 4]);
                    OutputStream out = s.getOutputStream();
                    out.write(reply);
                    out.flush();
                } catch (IOException e) {
                    if (listener.isClosed()) return;
                }
            }
        }

        @Override
        public void close() throws Exception {
            listener.close();
            thread.join(5000);
        }
    }

    /** The bare variant's report object: keeps the sum of the averages. */
    static final class Sum implements ResponseTimeReport {
        long sum;

        @Override
        public void setData(int sampleInterval, int continueIdx, String url, String location,
                String timeStampStart, String timeStampEnd) {
            sum += continueIdx;
        }

        @Override
        public void addRsptimeEntry(String periodTimeStampStart, int minRespTime, int maxRespTime,
                int avgRespTime, int totalSampleCount, int goodSampleCount) {
            sum += avgRespTime;
        }
    }

    static long bare(int port, Request request) throws IOException {
        try (Socket socket = new Socket()) {
            socket.connect(new InetSocketAddress("127.0.0.1", port), 2000);
            socket.setSoTimeout(10_000);
            socket.setTcpNoDelay(true);
            OutputStream out = socket.getOutputStream();
            InputStream in = socket.getInputStream();
            out.write(request.build());
            out.flush();
            byte[] reply = Wyn.readReply(in);
            Sum sum = new Sum();
            MapResult r = Wyn.decode(reply, Report.RESPONSE_TIME, sum);
            if (!r.isDecoded()) throw new IOException(r.toString());
            return sum.sum;
        }
    }

    static double median(List<Double> values) {
        double[] v = values.stream().mapToDouble(Double::doubleValue).sorted().toArray();
        return v.length % 2 == 1 ? v[v.length / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
    }

    static long checksum;

    /**
     * One round of about {@code millis}: the variants take turns in batches
     * of ten exchanges, so that the machine's drift within the round hits
     * them alike; returns ns per operation of each.
     */
    static double[] round(Op[] ops, long millis) throws IOException {
        long[] ns = new long[ops.length];
        long n = 0;
        long end = System.nanoTime() + millis * 1_000_000;
        while (System.nanoTime() < end) {
            for (int v = 0; v < ops.length; v++) {
                long start = System.nanoTime();
                for (int i = 0; i < 10; i++) checksum += ops[v].run();
                ns[v] += System.nanoTime() - start;
            }
            n += 10;
        }
        double[] out = new double[ops.length];
        for (int v = 0; v < ops.length; v++) out[v] = (double) ns[v] / n;
        return out;
    }

    public static void main(String[] args) throws Exception {
        int rounds = 15;
        long roundMs = 600;
        long warmupMs = 3000;
        int[] entries = {1, 100};
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--rounds": rounds = Integer.parseInt(args[++i]); break;
                case "--round-ms": roundMs = Long.parseLong(args[++i]); break;
                case "--warmup-ms": warmupMs = Long.parseLong(args[++i]); break;
                case "--entries":
                    entries = Arrays.stream(args[++i].split(",")).mapToInt(Integer::parseInt).toArray();
                    break;
                default: throw new IllegalArgumentException("unknown option " + args[i]);
            }
        }
        Path samples = Paths.get(System.getProperty("wyn.samples", "samples"));
        Request request = Wyn.request(ReportType.RESPONSE_TIME).user("alice").location("London, UK")
                .url("http://www.example.com/").scrollAmount(20);

        System.out.printf(Locale.ROOT, "%-8s %7s | %10s %10s %10s | %12s %12s%n", "reply", "entries",
                "bare us", "client us", "stream us", "client/bare", "stream/bare");
        try (Server server = new Server();
                WynClient client = WynClient.builder("127.0.0.1", server.listener.getLocalPort())
                        .deadline(Duration.ofSeconds(10)).build()) {
            final int port = server.listener.getLocalPort();
            for (int n : entries) {
                server.reply = Files.readAllBytes(samples.resolve(Integer.toString(n))
                        .resolve("type06.bin"));
                Op[] ops = {
                    () -> bare(port, request),
                    () -> {
                        ResponseTimeResult r = client.fetch(ResultType.RESPONSE_TIME, request);
                        long s = r.continueIdx();
                        for (ResponseTimeResult.Entry e : r.entries()) s += e.avgRespTime();
                        return s;
                    },
                    () -> {
                        Sum sum = new Sum();
                        client.fetchInto(Report.RESPONSE_TIME, request, sum);
                        return sum.sum;
                    },
                };
                long expect = ops[0].run();
                for (Op op : ops) {
                    if (op.run() != expect) throw new AssertionError("the variants disagree");
                }
                round(ops, warmupMs);
                List<List<Double>> times = new ArrayList<>();
                for (int v = 0; v < ops.length; v++) times.add(new ArrayList<>());
                for (int r = 0; r < rounds; r++) {
                    double[] t = round(ops, roundMs);
                    for (int v = 0; v < ops.length; v++) times.get(v).add(t[v]);
                }
                double bare = median(times.get(0));
                double fetch = median(times.get(1));
                double stream = median(times.get(2));
                System.out.printf(Locale.ROOT, "%-8s %7d | %10.1f %10.1f %10.1f | %12.3f %12.3f%n", "type 6",
                        n, bare / 1000, fetch / 1000, stream / 1000, fetch / bare, stream / bare);
            }
        }
        System.out.println("(median of " + rounds + " rounds of " + roundMs
                + " ms each; one exchange per operation, a new connection each; checksum " + checksum + ")");
    }
}
