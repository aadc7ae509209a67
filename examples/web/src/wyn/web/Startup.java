package wyn.web;

import jakarta.servlet.ServletContext;
import jakarta.servlet.ServletContextEvent;
import jakarta.servlet.ServletContextListener;

import wyn.Wyn;

/**
 * Makes the application's {@link Monitor} when the web application starts
 * and closes it when it stops, so that a redeploy ends the exchanges of the
 * old application. Loads the library at the start too, so that a library
 * missing from the container's library path shows in the log at once rather
 * than at the first request. The library belongs to the container's class
 * loader: after a redeploy it is already loaded.
 */
public final class Startup implements ServletContextListener {
    /** The context attribute that says why there is no monitor. */
    static final String ERROR_ATTRIBUTE = Monitor.ATTRIBUTE + ".error";

    @Override
    public void contextInitialized(ServletContextEvent event) {
        ServletContext context = event.getServletContext();
        try {
            Monitor monitor = Monitor.of(context);
            context.setAttribute(Monitor.ATTRIBUTE, monitor);
            context.log("WYNjni front end: monitoring server " + monitor.address());
        } catch (IllegalStateException | IllegalArgumentException e) {
            context.setAttribute(ERROR_ATTRIBUTE, e.getMessage());
            context.log("WYNjni front end not configured: " + e.getMessage());
        }
        if (Wyn.isAvailable()) {
            context.log("WYNjni " + Wyn.version() + " loaded");
        } else {
            context.log("WYNjni front end cannot answer reports: " + Wyn.unavailabilityCause());
        }
    }

    @Override
    public void contextDestroyed(ServletContextEvent event) {
        Object monitor = event.getServletContext().getAttribute(Monitor.ATTRIBUTE);
        if (monitor instanceof Monitor) ((Monitor) monitor).close();
    }
}
