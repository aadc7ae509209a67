package wyn.web;

/**
 * What a probe's status code says: the monitoring server reports the HTTP
 * status its probe got from the monitored URL, and 0 when the probe got no
 * answer at all (no connection, or none within its time).
 */
final class StatusCodes {
    private StatusCodes() {}

    /** "ok" (2xx), "warn" (3xx), "bad" (no answer, 4xx, 5xx), or "none" for a code outside HTTP's. */
    static String kind(int code) {
        if (code >= 200 && code < 300) return "ok";
        if (code >= 300 && code < 400) return "warn";
        if (code == 0 || (code >= 400 && code < 600)) return "bad";
        return "none";
    }

    static String colour(int code) {
        switch (kind(code)) {
            case "ok": return "#2e7d32";
            case "warn": return "#e0a000";
            case "bad": return "#c62828";
            default: return "#777";
        }
    }

    /** "503 Service Unavailable: the site refused for now (overloaded or down for maintenance)". */
    static String describe(int code) {
        String what;
        switch (code) {
            case 0: return "0: no answer (no connection, or none within the probe's time)";
            case 200: what = "OK: the page answered"; break;
            case 301: what = "Moved Permanently: the URL redirects"; break;
            case 302: what = "Found: the URL redirects for now"; break;
            case 304: what = "Not Modified"; break;
            case 400: what = "Bad Request: the site refused the probe's request"; break;
            case 401: what = "Unauthorized: the page needs a login"; break;
            case 403: what = "Forbidden: the site refused access"; break;
            case 404: what = "Not Found: the page is gone"; break;
            case 408: what = "Request Timeout"; break;
            case 429: what = "Too Many Requests"; break;
            case 500: what = "Internal Server Error: the site failed"; break;
            case 502: what = "Bad Gateway: a proxy in front of the site got no valid answer"; break;
            case 503: what = "Service Unavailable: the site refused for now (overloaded or down for maintenance)"; break;
            case 504: what = "Gateway Timeout: a proxy in front of the site got no answer in time"; break;
            default:
                if (code >= 200 && code < 300) what = "success";
                else if (code >= 300 && code < 400) what = "redirection";
                else if (code >= 400 && code < 500) what = "the site refused the probe's request";
                else if (code >= 500 && code < 600) what = "the site failed";
                else what = "not an HTTP status";
        }
        return code + " " + what;
    }
}
