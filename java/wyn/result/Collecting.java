package wyn.result;

import java.util.ArrayList;
import java.util.List;

/** What every collector of a list shares: the header seen, the entries so far. */
abstract class Collecting<E> {
    private final List<E> entries = new ArrayList<>();
    private boolean started;

    /** The header call: a new reply begins. */
    final void start() {
        entries.clear();
        started = true;
    }

    final void add(E entry) {
        if (!started) throw new IllegalStateException("an entry before the header call");
        entries.add(entry);
    }

    /** A copy of the entries so far, for a result. */
    final List<E> collected() {
        checkStarted();
        return new ArrayList<>(entries);
    }

    final void checkStarted() {
        if (!started) {
            throw new IllegalStateException("no reply collected: the header method has not been called");
        }
    }
}
