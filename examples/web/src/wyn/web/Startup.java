package wyn.web;

import jakarta.servlet.ServletContextEvent;
import jakarta.servlet.ServletContextListener;

import wyn.Wyn;

/**
 * Loads the library when the web application starts, so that a library
 * missing from the container's library path shows in the log at once rather
 * than at the first request. The library belongs to the container's class
 * loader: after a redeploy it is already loaded and this does nothing.
 */
public final class Startup implements ServletContextListener {
    @Override
    public void contextInitialized(ServletContextEvent event) {
        try {
            Wyn.loadLibrary();
            event.getServletContext().log("WYNjni " + Wyn.version() + " loaded; monitoring server "
                    + Monitor.of(event.getServletContext()).address());
        } catch (LinkageError | IllegalStateException e) {
            event.getServletContext().log("WYNjni front end cannot answer reports: " + e);
        }
    }
}
