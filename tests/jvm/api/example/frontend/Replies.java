package example.frontend;

import java.util.ArrayList;
import java.util.List;

import wyn.report.ResponseTimeReport;
import wyntest.TestLayouts;
import wyntest.TestReply;

/**
 * The replies the API's tests decode, made by the tests' reply builder from
 * the layouts of tests/data/layouts.txt, and a report object that records
 * what it receives.
 */
final class Replies {
    private Replies() {}

    /** A response-time reply (type 6) with {@code count} entries, named as the server names it. */
    static byte[] responseTime(int count) {
        return responseTime(count, count, "AV_RESPTIME_REP");
    }

    /**
     * A response-time reply holding {@code entries} entries whose count says
     * {@code count} and whose report name field holds {@code name}. Entry k
     * (from 1) began at 0(k-1):00 and took 10+k-1 ms at least, 90+k-1 at most,
     * 40+k-1 on average.
     */
    static byte[] responseTime(int entries, int count, String name) {
        TestLayouts.Builder r = TestLayouts.reply(6, entries).name(name).count(count)
                .header(0, 300).header(1, 0).header(2, "http://www.example.com/").header(3, "London, UK")
                .header(4, "2024-05-01 00:00").header(5, "2024-05-02 00:00");
        for (int k = 1; k <= entries; k++) {
            r.entry(k, 0, "2024-05-01 0" + (k - 1) + ":00").entry(k, 1, 10 + k - 1).entry(k, 2, 90 + k - 1)
                    .entry(k, 3, 40 + k - 1).entry(k, 4, 12).entry(k, 5, 11);
        }
        return r.bytes();
    }

    /** A 28-byte status reply carrying the 15 bytes of {@code code}. */
    static byte[] status(String code) {
        return TestReply.status(code);
    }

    /** A URL add or remove reply (types 10 and 11) with the server's return code. */
    static byte[] urlManage(String name, int reportrc) {
        return TestLayouts.reply(10, 0).name(name).result(reportrc).bytes();
    }

    /** A response-time report that records its calls; told to, it throws from its first entry. */
    static class ResponseTimes implements ResponseTimeReport {
        final List<String> calls = new ArrayList<>();
        RuntimeException toThrow;

        @Override
        public void setData(int sampleInterval, int continueIdx, String url, String location,
                String timeStampStart, String timeStampEnd) {
            calls.add("setData(" + sampleInterval + "," + url + "," + location + ")");
        }

        @Override
        public void addRsptimeEntry(String periodTimeStampStart, int minRespTime, int maxRespTime,
                int avgRespTime, int totalSampleCount, int goodSampleCount) {
            calls.add("addRsptimeEntry(" + periodTimeStampStart + "," + avgRespTime + ")");
            if (toThrow != null) throw toThrow;
        }
    }
}
