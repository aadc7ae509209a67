package wyn.webtest;

import java.io.IOException;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;
import java.util.zip.ZipOutputStream;

import jakarta.servlet.http.HttpServlet;
import jakarta.servlet.http.HttpServletRequest;
import jakarta.servlet.http.HttpServletResponse;

import org.apache.catalina.Context;
import org.apache.catalina.startup.Tomcat;

import wyn.sample.SampleServer;
import wyn.webserver.WebServer;

/**
 * The front end as the tests use it, started once per JVM: Tomcat on
 * 127.0.0.1 at a port the system picks, with the WAR deployed three times:
 *
 * <ul>
 * <li>{@code ""}: against the sample monitoring server, its reports of the
 *     whole server open to viewers, a response-time threshold of 500 ms;
 * <li>{@code /faulty}: against {@link FaultServer}, with a one-second read
 *     timeout, and a servlet of the test's own that fails unexpectedly;
 * <li>{@code /stalled}: against {@link StalledServer}, with a 15 s deadline;
 * <li>{@code /down}: against a port where nothing listens;
 * <li>{@code /bundled}: deployed wrongly, with wynjni.jar inside its
 *     WEB-INF/lib, against the sample server;
 * <li>{@code /short-pages} and {@code /long-pages}: against {@link FaultServer},
 *     with a page deadline of 2.5 s and of a minute;
 * <li>{@code /lockout}: against the sample server, with a lock-out of
 *     {@value #LOCK_SECONDS} s and an address's failed logins refilled
 *     every {@value #ADDRESS_SECONDS} s, for the tests of failed logins.
 * </ul>
 *
 * wynjni.jar is on this JVM's class path, as on a container's shared class
 * path; the WAR ({@code -Dwyn.war}) holds only the web application.
 */
final class WebFixture {
    static final String FAULTY = "/faulty";
    static final String DOWN = "/down";
    /** The fault server through a front end that runs one exchange at a time. */
    static final String ONE_AT_A_TIME = "/one-at-a-time";
    static final String BUNDLED = "/bundled";
    static final String BOOM = "/boom";
    /** The sample server, with short login limits of its own. */
    static final String LOCKOUT = "/lockout";
    static final int LOCK_SECONDS = 10;
    static final int ADDRESS_FAILURES = 20;
    static final int ADDRESS_SECONDS = 2;
    /** The fault server with a page deadline of {@value #PAGE_DEADLINE_MILLIS} ms, one second per exchange. */
    static final String SHORT_PAGES = "/short-pages";
    static final int PAGE_DEADLINE_MILLIS = 2500;
    /** The fault server with a page deadline of a minute, one second per exchange. */
    static final String LONG_PAGES = "/long-pages";
    /** Against a monitoring server that accepts connections and never answers. */
    static final String STALLED = "/stalled";
    /** How long an exchange with the stalled server may take. */
    static final int STALL_DEADLINE_MILLIS = 15_000;

    private static WebFixture instance;

    final SampleServer sample;
    final FaultServer fault;
    final StalledServer stalled;
    final WebServer web;
    final String base;
    final Path work;

    private WebFixture() throws Exception {
        work = Paths.get(System.getProperty("wyn.work", "web-work")).toAbsolutePath();
        Files.createDirectories(work);
        WebServer.quietContainerLog();
        sample = SampleServer.start(0, 0, null);
        fault = new FaultServer();
        stalled = new StalledServer();
        int nobody;
        try (ServerSocket s = new ServerSocket(0, 1, InetAddress.getByName("127.0.0.1"))) {
            nobody = s.getLocalPort();
        }
        Path war = Paths.get(System.getProperty("wyn.war"));
        Path bundled = bundle(war, Paths.get(System.getProperty("wyn.jar")), work.resolve("bundled.war"));
        web = WebServer.start(war, 0, work.resolve("tomcat"), Arrays.asList(
                // The reports of the whole server open to viewers here, as for the pages, load and browser
                // tests; the other applications keep the default (administrators only).
                new WebServer.App("", "127.0.0.1", sample.port())
                        .parameter("wyn.web.serverWideReportsForViewers", "true")
                        .parameter("wyn.web.responseTimeThresholdMillis", "500"),
                new WebServer.App(FAULTY, "127.0.0.1", fault.port())
                        .parameter("wyn.monitor.deadlineMillis", "1000"),
                new WebServer.App(ONE_AT_A_TIME, "127.0.0.1", fault.port())
                        .parameter("wyn.monitor.deadlineMillis", "5000").parameter("wyn.monitor.maxExchanges", "1"),
                new WebServer.App(STALLED, "127.0.0.1", stalled.port())
                        .parameter("wyn.monitor.deadlineMillis", Integer.toString(STALL_DEADLINE_MILLIS)),
                new WebServer.App(DOWN, "127.0.0.1", nobody)
                        .parameter("wyn.monitor.connectTimeoutMillis", "1000"),
                new WebServer.App(BUNDLED, "127.0.0.1", sample.port()).war(bundled),
                new WebServer.App(SHORT_PAGES, "127.0.0.1", fault.port())
                        .parameter("wyn.monitor.deadlineMillis", "1000")
                        .parameter("wyn.monitor.pageDeadlineMillis", Integer.toString(PAGE_DEADLINE_MILLIS)),
                new WebServer.App(LONG_PAGES, "127.0.0.1", fault.port())
                        .parameter("wyn.monitor.deadlineMillis", "1000")
                        .parameter("wyn.monitor.pageDeadlineMillis", "60000"),
                new WebServer.App(LOCKOUT, "127.0.0.1", sample.port())
                        .parameter("wyn.web.login.lockSeconds", Integer.toString(LOCK_SECONDS))
                        .parameter("wyn.web.login.addressFailures", Integer.toString(ADDRESS_FAILURES))
                        .parameter("wyn.web.login.addressSeconds", Integer.toString(ADDRESS_SECONDS))));
        base = "http://127.0.0.1:" + web.port();
        Context faulty = web.context(FAULTY);
        Tomcat.addServlet(faulty, "boom", new Boom());
        faulty.addServletMappingDecoded(BOOM, "boom");
        Runtime.getRuntime().addShutdownHook(new Thread(this::stop, "web-fixture-stop"));
    }

    /** The WAR with wynjni.jar inside WEB-INF/lib, as it must not be deployed. */
    private static Path bundle(Path war, Path jar, Path out) throws IOException {
        try (ZipInputStream in = new ZipInputStream(Files.newInputStream(war));
                ZipOutputStream zip = new ZipOutputStream(Files.newOutputStream(out))) {
            for (ZipEntry e; (e = in.getNextEntry()) != null; ) {
                zip.putNextEntry(new ZipEntry(e.getName()));
                in.transferTo(zip);
                zip.closeEntry();
            }
            zip.putNextEntry(new ZipEntry("WEB-INF/lib/wynjni.jar"));
            Files.copy(jar, zip);
            zip.closeEntry();
        }
        return out;
    }

    static synchronized WebFixture get() throws Exception {
        if (instance == null) instance = new WebFixture();
        return instance;
    }

    /** A client logged in as alice, a viewer. */
    Http http() {
        return http("alice");
    }

    /** A client that logs in as a sample user: alice or bob (viewers), sysadmin (admin). */
    Http http(String user) {
        return new Http(base, user, web.password(user));
    }

    /** A client that never logs in. */
    Http anonymous() {
        return new Http(base);
    }

    private void stop() {
        web.close();
        sample.close();
        stalled.close();
        try {
            fault.close();
        } catch (IOException e) {
            // stopping anyway
        }
    }

    /** Fails as nothing in the front end should: its exception must reach no page. */
    static final class Boom extends HttpServlet {
        private static final long serialVersionUID = 1L;
        static final String SECRET = "internal detail 4711 at wyn.web.Secret";

        @Override
        protected void service(HttpServletRequest request, HttpServletResponse response) {
            throw new IllegalStateException(SECRET);
        }
    }
}
