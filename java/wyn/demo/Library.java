package wyn.demo;

/**
 * The library's three native methods as the demo calls them. The classes
 * that declare them (WYNservlet, WYNconnect, WYNreport) live in the unnamed
 * package, which code in a named package cannot name; the demo's entry point
 * WYNdemo, in the unnamed package too, implements this by calling them.
 */
public interface Library {
    /** WYNservlet.buildWYNRequest. */
    byte[] buildRequest(int type, int continueIdx, int scrollAmount, int reportParam,
            String location, String url, String user, boolean trace);

    /** WYNconnect.getBufLength. */
    int bufLength(byte[] reply);

    /** WYNreport.mapData. */
    int mapData(byte[] reply, Object report, int reportType);
}
