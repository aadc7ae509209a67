package example.frontend;

import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.HashSet;
import java.util.Set;
import java.util.stream.Collectors;

/** The threads alive now, and the check that a test's threads have all ended. */
final class LiveThreads {
    private LiveThreads() {}

    static Set<Thread> now() {
        return Thread.getAllStackTraces().keySet().stream().filter(Thread::isAlive)
                .collect(Collectors.toCollection(HashSet::new));
    }

    /** Waits up to {@code millis} for every thread not among {@code before} to end; fails naming those left. */
    static void noneLeftBut(Set<Thread> before, long millis) throws InterruptedException {
        Set<Thread> left = now();
        for (long waited = 0; waited < millis && !before.containsAll(left); waited += 40) {
            Thread.sleep(40);
            left = now();
        }
        left.removeAll(before);
        assertTrue(left.isEmpty(), "threads left behind: " + left);
    }
}
