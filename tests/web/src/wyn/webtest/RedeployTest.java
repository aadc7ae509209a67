package wyn.webtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.lang.management.ManagementFactory;
import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.atomic.AtomicInteger;

import javax.management.MBeanServer;
import javax.management.ObjectName;

import org.apache.catalina.Context;
import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Test;

/**
 * 50 reloads of the web application while clients keep asking for reports:
 * no client ever gets a wrong page, what the container refuses during a
 * reload is counted and reported, and afterwards every old class loader of
 * the web application is collected: neither the library nor the shared jar
 * keeps one, though the jar's figures are on (the decoder's MXBean, and one
 * per client, which each reload closes and builds anew).
 */
@Order(5)
class RedeployTest {
    static final int RELOADS = 50;
    static final int CLIENTS = 4;

    /** Set when the clients are to stop asking. */
    private static volatile boolean stopClients;

    @Test
    void theLibraryBelongsToTheSharedClassLoaderAndTheReportsToTheWebApplication() throws Exception {
        Context context = WebFixture.get().web.context("");
        ClassLoader webapp = context.getLoader().getClassLoader();
        ClassLoader shared = ClassLoader.getSystemClassLoader();
        for (String name : new String[] {"WYNservlet", "WYNreport", "WYNconnect", "wyn.Wyn", "wyn.report.ReportType"}) {
            assertSame(shared, Class.forName(name, false, webapp).getClassLoader(), name);
        }
        assertSame(webapp, Class.forName("wyn.table.Reports$ResponseTime", false, webapp).getClassLoader());
        assertTrue(context.getResources().list("/WEB-INF/lib").length == 0, "the WAR has a WEB-INF/lib");
    }

    /**
     * The wrong deployment, with wynjni.jar inside WEB-INF/lib: the
     * application's own copy of the native-method classes cannot load the
     * library, which the shared class loader holds, and its pages say that
     * the library is unavailable; the other applications go on.
     */
    @Test
    void aCopyOfTheJarInsideTheWebApplicationCannotLoadTheLibrary() throws Exception {
        Context bundled = WebFixture.get().web.context(WebFixture.BUNDLED);
        ClassLoader own = bundled.getLoader().getClassLoader();
        assertSame(own, Class.forName("WYNservlet", false, own).getClassLoader());
        Http http = WebFixture.get().http();
        Http.Page page = http.get(WebFixture.BUNDLED + "/report?type=6");
        assertEquals(503, page.status, page.toString());
        assertEquals("The report library is not available on this server; its log says why.", page.message());
        BadInputTest.assertNoInternals(page);
        try {
            Class.forName("WYNservlet", true, own);
            throw new AssertionError("the application's own WYNservlet initialised");
        } catch (LinkageError e) {
            // UnsatisfiedLinkError the first time, NoClassDefFoundError after
        }
        assertEquals(200, http.get("/report?type=6").status);
    }

    @Test
    void fiftyReloadsUnderLoad() throws Exception {
        WebFixture fixture = WebFixture.get();
        Context context = fixture.web.context("");
        AtomicInteger ok = new AtomicInteger();
        AtomicInteger wrong = new AtomicInteger();
        Map<String, AtomicInteger> refused = new ConcurrentHashMap<>();
        List<String> wrongPages = Collections.synchronizedList(new ArrayList<>());
        stopClients = false;
        List<Thread> clients = new ArrayList<>();
        for (int c = 0; c < CLIENTS; c++) {
            final int client = c;
            Thread t = new Thread(() -> ask(fixture.base, client, ok, wrong, refused, wrongPages), "redeploy-client-" + c);
            clients.add(t);
            t.start();
        }

        MBeanServer mbeans = ManagementFactory.getPlatformMBeanServer();
        ObjectName clientMBeans = new ObjectName("wyn:type=Client,*");
        Set<ObjectName> clientsBefore = mbeans.queryNames(clientMBeans, null);
        assertTrue(mbeans.isRegistered(new ObjectName("wyn:type=Decoder")), "no decoder MXBean");
        List<WeakReference<ClassLoader>> old = new ArrayList<>();
        long reloading = 0;
        try {
            for (int i = 0; i < RELOADS; i++) {
                old.add(new WeakReference<>(context.getLoader().getClassLoader()));
                long t0 = System.nanoTime();
                context.reload();
                reloading += System.nanoTime() - t0;
                assertTrue(context.getState().isAvailable(), "reload " + (i + 1) + " left the application stopped");
                int before = ok.get();
                long until = System.nanoTime() + 5_000_000_000L;
                // The new web application answers before the next reload.
                while (ok.get() < before + CLIENTS && System.nanoTime() < until) Thread.sleep(5);
            }
        } finally {
            stopClients = true;
            for (Thread t : clients) t.join(60_000);
        }
        int refusedTotal = refused.values().stream().mapToInt(AtomicInteger::get).sum();
        System.out.printf("redeploy: %d reloads, %.0f ms each on average; %d pages right, %d wrong,"
                + " %d refused by the container during reloads %s%n", RELOADS, reloading / 1e6 / RELOADS,
                ok.get(), wrong.get(), refusedTotal, new TreeMap<>(refused));
        assertEquals(0, wrong.get(), String.join("\n", wrongPages));
        assertTrue(ok.get() >= RELOADS * CLIENTS, "too few pages answered: " + ok.get());
        // Each old application closed its client at undeploy: no MBean of theirs is left.
        assertEquals(clientsBefore.size(), mbeans.queryNames(clientMBeans, null).size(),
                "client MBeans before the reloads " + clientsBefore + ", after " + mbeans.queryNames(clientMBeans, null));

        ClassLoader current = context.getLoader().getClassLoader();
        long until = System.nanoTime() + 30_000_000_000L;
        int alive;
        do {
            System.gc();
            Thread.sleep(100);
            alive = 0;
            for (WeakReference<ClassLoader> r : old) {
                ClassLoader l = r.get();
                if (l != null && l != current) alive++;
            }
        } while (alive > 0 && System.nanoTime() < until);
        System.out.printf("redeploy: %d of %d old class loaders of the web application collected%n",
                RELOADS - alive, RELOADS);
        assertEquals(0, alive, "old web application class loaders still reachable");
        assertEquals(200, fixture.http().get("/report?type=6").status);
    }

    /** One client: asks until stopped, and sorts every answer into right, refused and wrong. */
    private static void ask(String base, int client, AtomicInteger ok, AtomicInteger wrong,
            Map<String, AtomicInteger> refused, List<String> wrongPages) {
        Http http;
        try {
            http = Clients.client();
        } catch (Exception e) {
            wrongPages.add("client " + client + ": " + e);
            wrong.incrementAndGet();
            return;
        }
        for (int n = 0; !stopClients; n++) {
            String verdict;
            int status;
            String body;
            try {
                // A reload ends the sessions' logins (Tomcat keeps no login across one): the client logs
                // in again when it is shown the login page.
                Http.Page r = http.get(Clients.path(client, n));
                status = r.status;
                body = r.body;
            } catch (IOException e) {
                refused.computeIfAbsent(e.getClass().getSimpleName(), k -> new AtomicInteger()).incrementAndGet();
                continue;
            } catch (InterruptedException e) {
                return;
            }
            verdict = Clients.judge(client, n, status, body);
            if (verdict == null) {
                ok.incrementAndGet();
            } else if (body.contains("data-page=\"login\"")) {
                // A reload ends every login; logging in again met the application while it was replaced.
                refused.computeIfAbsent("login page", k -> new AtomicInteger()).incrementAndGet();
            } else if ((status == 503 || status == 404 || (status == 500 && !body.contains("data-page=")))
                    && !body.contains("data-page=\"report-")) {
                // Refused while the application was stopped or starting: the container's page or the
                // application's error page, never a report. (Tomcat's login valve can fail with a 500 of
                // its own on a request that arrives while the application is being replaced.)
                String whose = body.contains("data-page=\"error\"") ? "application's error page" : "container's page";
                refused.computeIfAbsent("HTTP " + status + ", " + whose, k -> new AtomicInteger()).incrementAndGet();
            } else {
                wrong.incrementAndGet();
                if (wrongPages.size() < 10) wrongPages.add("client " + client + ": " + verdict);
            }
        }
    }
}
