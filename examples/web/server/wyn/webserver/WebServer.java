package wyn.webserver;

import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CountDownLatch;
import java.util.logging.Level;
import java.util.logging.Logger;

import org.apache.catalina.Context;
import org.apache.catalina.Host;
import org.apache.catalina.LifecycleException;
import org.apache.catalina.connector.Connector;
import org.apache.catalina.core.StandardContext;
import org.apache.catalina.core.StandardHost;
import org.apache.catalina.startup.Constants;
import org.apache.catalina.startup.ContextConfig;
import org.apache.catalina.startup.Tomcat;
import org.apache.tomcat.util.descriptor.web.ApplicationParameter;
import org.apache.tomcat.util.scan.StandardJarScanner;

import wyn.sample.SampleServer;

/**
 * The sample front end in an embedded Tomcat, deployed as in production: the
 * web application is a WAR with a class loader of its own, while wynjni.jar
 * is on this JVM's class path (the container's shared class path) and
 * libWYNjni.so on its java.library.path, so the library is loaded once, by
 * the shared class loader, and survives every redeploy.
 *
 * <pre>
 * java -Djava.library.path=DIR -cp tomcat10-embed-core.jar:wynjni.jar:CLASSES \
 *      wyn.webserver.WebServer --war wyn-web.war [--port N] [--monitor HOST:PORT]
 * </pre>
 *
 * Without {@code --monitor} it starts the sample monitoring server in this
 * process, on 127.0.0.1 at a port the system picks. It listens on
 * 127.0.0.1 only, prints one line with the front end's address once it
 * answers, then one line per sample user with the password made for this
 * start ({@link SampleUsers}), and serves until it is interrupted (Ctrl-C)
 * or terminated, then stops Tomcat and the sample server.
 */
public final class WebServer implements AutoCloseable {
    /** One web application: its context path and the monitoring server it asks. */
    public static final class App {
        final String path;
        final String monitorHost;
        final int monitorPort;
        final Map<String, String> parameters = new LinkedHashMap<>();
        Path war;

        public App(String path, String monitorHost, int monitorPort) {
            this.path = path;
            this.monitorHost = monitorHost;
            this.monitorPort = monitorPort;
        }

        /** Another WAR than the server's, for this application alone. */
        public App war(Path war) {
            this.war = war;
            return this;
        }

        /** A further context parameter, for instance wyn.monitor.deadlineMillis. */
        public App parameter(String name, String value) {
            parameters.put(name, value);
            return this;
        }
    }

    private final Tomcat tomcat;
    private final SampleUsers users;
    private final Map<String, StandardContext> contexts = new LinkedHashMap<>();

    private WebServer(Tomcat tomcat, SampleUsers users) {
        this.tomcat = tomcat;
        this.users = users;
    }

    /**
     * Starts Tomcat on 127.0.0.1 with the WAR deployed once per app (or the
     * app's own WAR).
     *
     * @param war the web application
     * @param port the HTTP port; 0 lets the system pick one
     * @param baseDir Tomcat's own directory (its work files)
     */
    public static WebServer start(Path war, int port, Path baseDir, List<App> apps) throws LifecycleException {
        Tomcat tomcat = new Tomcat();
        tomcat.setBaseDir(baseDir.toAbsolutePath().toString());
        Connector connector = new Connector();
        connector.setPort(port);
        connector.setProperty("address", "127.0.0.1");
        tomcat.setConnector(connector);
        tomcat.setAddDefaultWebXmlToWebapp(false);

        Host host = tomcat.getHost();
        host.setAutoDeploy(false);
        // What the container itself answers (a request it cannot parse or map, to no application, or
        // refused during a reload) says no more than its status, and every response of the host carries
        // the front end's security headers.
        ((StandardHost) host).setErrorReportValveClass(HeadersErrorReportValve.class.getName());
        host.getPipeline().addValve(new HeadersErrorReportValve());

        // The sample users, with passwords of this start, for every application of the host. A
        // standalone Tomcat has its own realm instead (docs/deploying.md says how).
        SampleUsers users = new SampleUsers();
        tomcat.getEngine().setRealm(users.realm());

        WebServer server = new WebServer(tomcat, users);
        for (App app : apps) {
            ContextConfig config = new ContextConfig();
            config.setDefaultWebXml(Constants.NoDefaultWebXml);
            StandardContext context = (StandardContext) tomcat.addWebapp(host, app.path,
                    (app.war != null ? app.war : war).toAbsolutePath().toString(), config);
            // Classes and web.xml are read from the WAR itself; nothing is unpacked.
            context.setUnpackWAR(false);
            // Only the WAR is scanned, never the container's class path.
            StandardJarScanner scanner = new StandardJarScanner();
            scanner.setScanClassPath(false);
            scanner.setScanManifest(false);
            context.setJarScanner(scanner);
            // The container's form-login action refused, so that the application's own login form is
            // the only way in: before the authenticator, which the context adds when it starts.
            context.getPipeline().addValve(new NoFormActionValve());
            // The container's Parameter elements for this application (context.xml in a
            // standalone Tomcat); they outlive reloads.
            context.addApplicationParameter(parameter("wyn.monitor.host", app.monitorHost));
            context.addApplicationParameter(parameter("wyn.monitor.port", Integer.toString(app.monitorPort)));
            for (Map.Entry<String, String> p : app.parameters.entrySet()) {
                context.addApplicationParameter(parameter(p.getKey(), p.getValue()));
            }
            server.contexts.put(app.path, context);
        }
        try {
            tomcat.start();
        } catch (LifecycleException | RuntimeException e) {
            server.close();
            throw e;
        }
        for (StandardContext c : server.contexts.values()) {
            if (!c.getState().isAvailable()) {
                server.close();
                throw new LifecycleException("the web application " + c.getName() + " did not start");
            }
        }
        return server;
    }

    private static ApplicationParameter parameter(String name, String value) {
        ApplicationParameter p = new ApplicationParameter();
        p.setName(name);
        p.setValue(value);
        p.setOverride(false);
        return p;
    }

    /** The port Tomcat listens on. */
    public int port() {
        return tomcat.getConnector().getLocalPort();
    }

    /** The password a sample user (alice, bob, sysadmin) has until this server stops. */
    public String password(String user) {
        return users.password(user);
    }

    /** The web application at a context path ("" for the root). */
    public Context context(String path) {
        return contexts.get(path);
    }

    /** Stops Tomcat and waits for it. */
    @Override
    public void close() {
        try {
            tomcat.stop();
            tomcat.destroy();
        } catch (LifecycleException e) {
            System.err.println("web server: " + e.getMessage());
        }
    }

    /** Held: java.util.logging keeps loggers weakly, and a collected one forgets its level. */
    private static final Logger CONTAINER_LOG = Logger.getLogger("org.apache");
    private static final Logger APPLICATIONS_LOG =
            Logger.getLogger("org.apache.catalina.core.ContainerBase.[Tomcat].[localhost]");

    /** Tomcat's own INFO lines are noise here; the applications' log lines stay. */
    public static void quietContainerLog() {
        CONTAINER_LOG.setLevel(Level.WARNING);
        APPLICATIONS_LOG.setLevel(Level.INFO);
    }

    private static int usage(PrintStream out, int status) {
        out.println("usage: scripts/demo.sh --web [--port N]");
        out.println("  (wyn.webserver.WebServer --war FILE [--port N] [--monitor HOST:PORT])");
        out.println("  --port N   the front end listens on 127.0.0.1:N (default 8080; 0: a port the system picks)");
        return status;
    }

    public static void main(String[] args) throws Exception {
        Path war = null;
        int port = 8080;
        String monitor = null;
        for (int i = 0; i < args.length; i++) {
            String a = args[i];
            if ((a.equals("--war") || a.equals("--port") || a.equals("--monitor")) && i + 1 == args.length) {
                System.exit(usage(System.err, 2));
            }
            switch (a) {
                case "--war": war = Paths.get(args[++i]); break;
                case "--monitor": monitor = args[++i]; break;
                case "--port":
                    try {
                        port = Integer.parseInt(args[++i]);
                    } catch (NumberFormatException e) {
                        port = -1;
                    }
                    if (port < 0 || port > 65535) {
                        System.err.println("web demo: --port takes 0 to 65535, not " + args[i]);
                        System.exit(2);
                    }
                    break;
                case "-h":
                case "--help": System.exit(usage(System.out, 0)); break;
                default:
                    System.err.println("web demo: unknown argument " + a);
                    System.exit(usage(System.err, 2));
            }
        }
        if (war == null || !Files.isRegularFile(war)) {
            System.err.println("web demo: no WAR (--war FILE)");
            System.exit(2);
        }
        quietContainerLog();
        // The library opens its trace file logs/WYNjni.trc in the working directory when it is
        // loaded, if the directory exists then.
        Files.createDirectories(Paths.get("logs"));

        SampleServer sample = null;
        String monitorHost = "127.0.0.1";
        int monitorPort;
        if (monitor == null) {
            sample = SampleServer.start(0, 0, null);
            monitorPort = sample.port();
        } else {
            int colon = monitor.lastIndexOf(':');
            monitorPort = -1;
            try {
                monitorPort = colon > 0 ? Integer.parseInt(monitor.substring(colon + 1)) : -1;
            } catch (NumberFormatException e) {
                // reported below
            }
            if (monitorPort < 1 || monitorPort > 65535) {
                System.err.println("web demo: --monitor takes HOST:PORT, not " + monitor);
                System.exit(2);
            }
            monitorHost = monitor.substring(0, colon);
        }
        List<App> apps = new ArrayList<>();
        apps.add(new App("", monitorHost, monitorPort));
        WebServer web;
        try {
            web = start(war, port, Paths.get("tomcat"), apps);
        } catch (LifecycleException | RuntimeException e) {
            System.err.println("web demo: Tomcat did not start: " + e.getMessage());
            if (sample != null) sample.close();
            System.exit(1);
            return;
        }
        String address = "http://127.0.0.1:" + web.port() + "/";
        if (!answers(address)) {
            System.err.println("web demo: the front end does not answer at " + address);
            web.close();
            if (sample != null) sample.close();
            System.exit(1);
        }
        CountDownLatch stopped = new CountDownLatch(1);
        SampleServer sampleServer = sample;
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            web.close();
            if (sampleServer != null) sampleServer.close();
            System.out.println("WYNjni web front end stopped");
            System.out.flush();
            stopped.countDown();
        }, "wyn-web-stop"));
        System.out.println("WYNjni web front end at " + address + " (monitoring server " + monitorHost + ":"
                + monitorPort + "; trace file " + Paths.get("logs", "WYNjni.trc").toAbsolutePath()
                + "; Ctrl-C stops it)");
        // The sample users' passwords of this start: on the terminal of whoever started it, never in a log.
        for (Map.Entry<String, String> u : SampleUsers.ROLES.entrySet()) {
            System.out.println("login: " + u.getKey() + " / " + web.password(u.getKey()) + " (" + u.getValue() + ")");
        }
        System.out.flush();
        stopped.await();
    }

    /** Whether the index page answers 200. */
    private static boolean answers(String address) {
        try {
            java.net.HttpURLConnection c = (java.net.HttpURLConnection) new java.net.URL(address).openConnection();
            c.setConnectTimeout(5000);
            c.setReadTimeout(10000);
            int status = c.getResponseCode();
            c.getInputStream().close();
            c.disconnect();
            return status == 200;
        } catch (IOException e) {
            return false;
        }
    }

}
