package wyn.webserver;

import java.security.Principal;
import java.security.SecureRandom;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.Map;

import org.apache.catalina.CredentialHandler;
import org.apache.catalina.realm.GenericPrincipal;
import org.apache.catalina.realm.RealmBase;
import org.apache.catalina.realm.SecretKeyCredentialHandler;

/**
 * The sample front end's users: alice and bob read their own reports
 * (role viewer), sysadmin reads everyone's and manages them (role admin),
 * scraper reads only the figures at /metrics (role metrics, for a
 * Prometheus scrape configuration).
 * Their passwords are made at each start from a SecureRandom and kept only
 * as salted PBKDF2 hashes in the realm; the plain passwords are handed to
 * whoever started the server ({@link #password}) and are never logged.
 * The web application counts failed logins itself (per name and per client
 * address) and locks a name out for a fixed time after five in a row; a
 * LockOutRealm around this one would lock a name out for every application
 * of the server, for a time that every further try restarts, and forget a
 * lock after a spray of 1,000 other names.
 */
public final class SampleUsers {
    /** Name to role, in the order they are printed. */
    public static final Map<String, String> ROLES;

    static {
        Map<String, String> roles = new LinkedHashMap<>();
        roles.put("alice", "viewer");
        roles.put("bob", "viewer");
        roles.put("sysadmin", "admin");
        roles.put("scraper", "metrics");
        ROLES = Collections.unmodifiableMap(roles);
    }

    private static final SecureRandom RANDOM = new SecureRandom();
    private static final String ALPHABET = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";

    private final Map<String, String> passwords = new LinkedHashMap<>();
    private final Hashed realm;

    SampleUsers() {
        SecretKeyCredentialHandler handler;
        try {
            handler = new SecretKeyCredentialHandler();
        } catch (java.security.NoSuchAlgorithmException e) {
            throw new IllegalStateException("this JVM has no PBKDF2", e);
        }
        realm = new Hashed(handler);
        for (Map.Entry<String, String> u : ROLES.entrySet()) {
            String password = newPassword();
            passwords.put(u.getKey(), password);
            realm.add(u.getKey(), handler.mutate(password), u.getValue());
        }
    }

    /** 16 characters from 56 (about 93 bits), none that can be mistaken for another. */
    static String newPassword() {
        StringBuilder b = new StringBuilder(16);
        for (int i = 0; i < 16; i++) b.append(ALPHABET.charAt(RANDOM.nextInt(ALPHABET.length())));
        return b.toString();
    }

    /** The realm to give the container. */
    RealmBase realm() {
        return realm;
    }

    /** A user's password of this start. */
    public String password(String user) {
        return passwords.get(user);
    }

    /** A realm of names with hashed passwords and one role each. */
    private static final class Hashed extends RealmBase {
        private final Map<String, String> credentials = new LinkedHashMap<>();
        private final Map<String, GenericPrincipal> principals = new LinkedHashMap<>();

        Hashed(CredentialHandler handler) {
            setCredentialHandler(handler);
        }

        void add(String name, String credential, String role) {
            credentials.put(name, credential);
            principals.put(name, new GenericPrincipal(name, Collections.singletonList(role)));
        }

        @Override
        protected String getPassword(String username) {
            return credentials.get(username);
        }

        @Override
        protected Principal getPrincipal(String username) {
            return principals.get(username);
        }
    }
}
