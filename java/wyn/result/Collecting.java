package wyn.result;

import java.util.ArrayList;
import java.util.List;

/** What every collector of a list shares: the header seen, the entries so far. */
abstract class Collecting<E> {
    private List<E> entries = new ArrayList<>();
    /** A result holds the list: it is copied before it changes, never changed under the result. */
    private boolean shared;
    private boolean started;

    /** The header call: a new reply begins. */
    final void start() {
        if (shared) {
            entries = new ArrayList<>();
            shared = false;
        } else {
            entries.clear();
        }
        started = true;
    }

    final void add(E entry) {
        if (!started) throw new IllegalStateException("an entry before the header call");
        if (shared) {
            entries = new ArrayList<>(entries);
            shared = false;
        }
        entries.add(entry);
    }

    /** The entries so far, for a result, which keeps them: the collector no longer changes this list. */
    final List<E> collected() {
        checkStarted();
        shared = true;
        return entries;
    }

    final void checkStarted() {
        if (!started) {
            throw new IllegalStateException("no reply collected: the header method has not been called");
        }
    }
}
