package wyn.webtest;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.logging.Handler;
import java.util.logging.Level;
import java.util.logging.LogRecord;
import java.util.logging.Logger;
import java.util.logging.SimpleFormatter;

/**
 * The log lines the container and the web applications write while it is
 * open (java.util.logging, which Tomcat's logging goes to), each as its
 * message with the parameters filled in.
 */
final class LogRecords implements AutoCloseable {
    private static final Logger ROOT = Logger.getLogger("");
    private final List<LogRecord> records = new CopyOnWriteArrayList<>();
    private final SimpleFormatter formatter = new SimpleFormatter();
    private final Handler handler = new Handler() {
        @Override
        public void publish(LogRecord record) {
            records.add(record);
        }

        @Override
        public void flush() {}

        @Override
        public void close() {}
    };

    LogRecords() {
        handler.setLevel(Level.ALL);
        ROOT.addHandler(handler);
    }

    List<String> messages() {
        List<String> messages = new ArrayList<>();
        for (LogRecord r : records) messages.add(formatter.formatMessage(r));
        return messages;
    }

    @Override
    public void close() {
        ROOT.removeHandler(handler);
    }
}
