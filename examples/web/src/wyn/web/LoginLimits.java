package wyn.web;

import java.net.InetAddress;
import java.net.UnknownHostException;
import java.util.Arrays;
import java.util.Iterator;
import java.util.LinkedHashMap;
import java.util.Locale;
import java.util.Map;

import jakarta.servlet.ServletContext;
import jakarta.servlet.ServletException;

/**
 * How many failed logins the login form takes, per user name and per client
 * address, in tables of bounded size that a spray of names cannot flush.
 *
 * <ul>
 * <li>A name is locked out after {@value #FAILURES_PARAMETER} (default 5)
 *     failed logins in a row, for {@value #LOCK_PARAMETER} (default 300)
 *     seconds from the failure that locked it. Tries during the lock are
 *     refused without going to the realm and do not extend it. Names that
 *     never existed lock alike, so a lock says nothing of whether a name
 *     exists.
 * <li>An address has a bucket of {@value #ADDRESS_FAILURES_PARAMETER}
 *     (default 20) failed logins, refilled by one every
 *     {@value #ADDRESS_SECONDS_PARAMETER} (default 15) seconds; an address
 *     whose bucket is empty is refused until the next one comes. An IPv6
 *     address counts by its /64 network.
 * </ul>
 *
 * The counts of names not (yet) locked, the locks and the buckets are three
 * tables of at most {@value #KEPT} entries each: a spray of new names from
 * many addresses forgets the oldest counts, never a lock (a lock is
 * forgotten only when it is the oldest of {@value #KEPT} locks, and it is
 * the one that ends first); an address forgets its bucket only once it is
 * full again, or when {@value #KEPT} other addresses failed since.
 */
final class LoginLimits {
    static final String FAILURES_PARAMETER = "wyn.web.login.failures";
    static final String LOCK_PARAMETER = "wyn.web.login.lockSeconds";
    static final String ADDRESS_FAILURES_PARAMETER = "wyn.web.login.addressFailures";
    static final String ADDRESS_SECONDS_PARAMETER = "wyn.web.login.addressSeconds";
    static final int KEPT = 10_000;

    /** Why a login is not tried now, and until when. */
    static final class Refusal {
        /** True: the name is locked out; false: the address has used up its failed logins. */
        final boolean name;
        /** Until when, in milliseconds since the epoch. */
        final long until;

        Refusal(boolean name, long until) {
            this.name = name;
            this.until = until;
        }
    }

    private static final class Bucket {
        double failures;
        long at;
    }

    private final int failures;
    private final long lockMillis;
    private final int addressFailures;
    private final long addressMillis;
    /** Failed logins in a row per name not locked; the name failed least recently first. */
    private final LinkedHashMap<String, Integer> counts = new LinkedHashMap<>(16, 0.75f, true);
    /** Locked names and the end of each lock; the oldest lock first. */
    private final LinkedHashMap<String, Long> locks = new LinkedHashMap<>();
    /** Failed logins left per address (network); the address failed least recently first. */
    private final LinkedHashMap<String, Bucket> buckets = new LinkedHashMap<>(16, 0.75f, true);

    LoginLimits(int failures, int lockSeconds, int addressFailures, int addressSeconds) {
        this.failures = failures;
        this.lockMillis = lockSeconds * 1000L;
        this.addressFailures = addressFailures;
        this.addressMillis = addressSeconds * 1000L;
    }

    /** The context attribute of the application's limits, which every way of logging in counts in. */
    static final String ATTRIBUTE = LoginLimits.class.getName();

    /**
     * The application's one set of limits: the login form's and the Basic
     * logins' of {@code /metrics} ({@link MetricsServlet}), so that failures
     * at either count against both. A context parameter out of range
     * fails the servlet that asks.
     */
    static LoginLimits shared(ServletContext context) throws ServletException {
        synchronized (LoginLimits.class) {
            Object kept = context.getAttribute(ATTRIBUTE);
            if (kept instanceof LoginLimits) return (LoginLimits) kept;
            LoginLimits limits;
            try {
                limits = of(context);
            } catch (IllegalStateException e) {
                throw new ServletException(e.getMessage());
            }
            context.setAttribute(ATTRIBUTE, limits);
            return limits;
        }
    }

    /** The limits the context parameters set; refuses numbers out of range. */
    static LoginLimits of(ServletContext context) {
        return new LoginLimits(number(context, FAILURES_PARAMETER, 5, 1, 1000),
                number(context, LOCK_PARAMETER, 300, 1, 86_400),
                number(context, ADDRESS_FAILURES_PARAMETER, 20, 1, 100_000),
                number(context, ADDRESS_SECONDS_PARAMETER, 15, 1, 86_400));
    }

    private static int number(ServletContext context, String name, int otherwise, int min, int max) {
        String value = context.getInitParameter(name);
        if (value == null || value.trim().isEmpty()) return otherwise;
        Integer n = FrontServlet.digits(value.trim(), min, max);
        if (n == null) {
            throw new IllegalStateException("context parameter " + name + " must be a number from " + min + " to "
                    + max + ", not \"" + value + "\"");
        }
        return n;
    }

    /** The key of a name: realms may ignore case, so the count does. */
    private static String name(String name) {
        return name.toLowerCase(Locale.ROOT);
    }

    /** The key of an address: IPv4 as it is, IPv6 by its /64 network. */
    static String network(String address) {
        if (address == null || address.indexOf(':') < 0) return String.valueOf(address);
        try {
            byte[] b = InetAddress.getByName(address).getAddress();  // a literal: no name is looked up
            if (b.length == 16) return InetAddress.getByAddress(prefix(b)).getHostAddress() + "/64";
        } catch (UnknownHostException e) {
            // counted as sent
        }
        return address;
    }

    private static byte[] prefix(byte[] address) {
        byte[] p = address.clone();
        Arrays.fill(p, 8, 16, (byte) 0);
        return p;
    }

    /** Null when a login with this name from this address may be tried now; else why not and until when. */
    synchronized Refusal check(String name, String address, long now) {
        String n = name(name);
        Long until = locks.get(n);
        if (until != null) {
            if (now < until) return new Refusal(true, until);
            locks.remove(n);
        }
        Bucket b = buckets.get(network(address));
        if (b != null) {
            refill(b, now);
            if (b.failures < 1) return new Refusal(false, b.at + (long) Math.ceil((1 - b.failures) * addressMillis));
        }
        return null;
    }

    /** Counts a failed login. */
    synchronized void failed(String name, String address, long now) {
        String n = name(name);
        int count = counts.getOrDefault(n, 0) + 1;
        if (count >= failures) {
            counts.remove(n);
            locks.remove(n);
            locks.put(n, now + lockMillis);
            if (locks.size() > KEPT) removeFirst(locks);
        } else {
            counts.put(n, count);
            if (counts.size() > KEPT) removeFirst(counts);
        }
        String a = network(address);
        Bucket b = buckets.get(a);
        if (b == null) {
            if (buckets.size() >= KEPT) forgetFullBuckets(now);
            b = new Bucket();
            b.failures = addressFailures;
            b.at = now;
            buckets.put(a, b);
        }
        refill(b, now);
        b.failures -= 1;
    }

    /** A login succeeded: the name starts again from no failure. */
    synchronized void succeeded(String name) {
        counts.remove(name(name));
    }

    private void refill(Bucket b, long now) {
        if (now > b.at) {
            b.failures = Math.min(addressFailures, b.failures + (double) (now - b.at) / addressMillis);
            b.at = now;
        }
    }

    private void forgetFullBuckets(long now) {
        for (Iterator<Bucket> i = buckets.values().iterator(); i.hasNext(); ) {
            Bucket b = i.next();
            refill(b, now);
            if (b.failures >= addressFailures) i.remove();
        }
        if (buckets.size() >= KEPT) removeFirst(buckets);
    }

    private static void removeFirst(Map<String, ?> map) {
        Iterator<String> i = map.keySet().iterator();
        i.next();
        i.remove();
    }
}
