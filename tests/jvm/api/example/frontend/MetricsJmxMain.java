package example.frontend;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.lang.management.ManagementFactory;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.nio.charset.StandardCharsets;
import java.rmi.server.RMIServerSocketFactory;
import java.util.HashMap;
import java.util.Map;

import javax.management.remote.JMXConnectorServer;
import javax.management.remote.JMXConnectorServerFactory;
import javax.management.remote.JMXServiceURL;
import javax.management.remote.rmi.RMIConnectorServer;

import wyn.Report;
import wyn.ResultType;
import wyn.Wyn;
import wyn.WynClient;
import wyn.report.ReportType;

/**
 * A front end for MetricsJmxTest, in a JVM of its own: two clients of one
 * fake monitoring server and one with its figures off, a JMX connector
 * server on 127.0.0.1 at a port the system picks (its address printed as
 * "jmx URL"), then commands on standard input, each answered with a line:
 * "fetch N" (N fetches by the first client, and one refused reply decoded),
 * "close" (closes the first client), "trace" (tracing on, then a reply
 * decoded through the library's own calls and one whose report method
 * throws there), end of input (exits).
 */
public final class MetricsJmxMain {
    public static void main(String[] args) throws Exception {
        try (FakeMonitor server = new FakeMonitor(FakeMonitor.reply(Replies.responseTime(3)))) {
            WynClient first = WynClient.builder("127.0.0.1", server.port()).build();
            WynClient second = WynClient.builder("127.0.0.1", server.port()).build();
            WynClient off = WynClient.builder("127.0.0.1", server.port()).metrics(false).build();
            second.fetch(ResultType.RESPONSE_TIME, Wyn.request(ReportType.RESPONSE_TIME));
            off.fetch(ResultType.RESPONSE_TIME, Wyn.request(ReportType.RESPONSE_TIME));

            RMIServerSocketFactory loopback = port -> new ServerSocket(port, 50, InetAddress.getLoopbackAddress());
            Map<String, Object> env = new HashMap<>();
            env.put(RMIConnectorServer.RMI_SERVER_SOCKET_FACTORY_ATTRIBUTE, loopback);
            JMXConnectorServer jmx = JMXConnectorServerFactory.newJMXConnectorServer(
                    new JMXServiceURL("service:jmx:rmi://127.0.0.1"), env, ManagementFactory.getPlatformMBeanServer());
            jmx.start();
            System.out.println("jmx " + jmx.getAddress());
            System.out.println("first " + first.metricsObjectName());
            System.out.println("second " + second.metricsObjectName());
            System.out.flush();

            BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
            for (String line; (line = in.readLine()) != null; ) {
                if (line.startsWith("fetch ")) {
                    int n = Integer.parseInt(line.substring(6));
                    for (int i = 0; i < n; i++) first.fetch(ResultType.RESPONSE_TIME, Wyn.request(ReportType.RESPONSE_TIME));
                    Wyn.decode(Replies.responseTime(1, 9, "AV_RESPTIME_REP"), Report.RESPONSE_TIME,
                            new Replies.ResponseTimes());
                    System.out.println("fetched " + n);
                } else if (line.equals("trace")) {
                    Wyn.request(ReportType.COLLECTOR_INFO).trace(true).build();
                    Wyn.decode(Replies.responseTime(2), Report.RESPONSE_TIME, new Replies.ResponseTimes());
                    Replies.ResponseTimes throwing = new Replies.ResponseTimes();
                    throwing.toThrow = new IllegalStateException("the report's own failure");
                    try {
                        Wyn.decode(Replies.responseTime(2), Report.RESPONSE_TIME, throwing);
                        System.out.println("traced: nothing thrown");
                    } catch (IllegalStateException e) {
                        System.out.println("traced");
                    }
                } else if (line.equals("close")) {
                    first.close();
                    System.out.println("closed");
                } else {
                    System.out.println("unknown command " + line);
                }
                System.out.flush();
            }
            jmx.stop();
            second.close();
            off.close();
        } catch (IOException e) {
            e.printStackTrace();
            System.exit(1);
        }
    }
}
