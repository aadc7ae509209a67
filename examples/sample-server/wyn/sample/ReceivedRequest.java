package wyn.sample;

/**
 * A request as the sample server reads it: one of the three request layouts,
 * told apart by their length word.
 */
final class ReceivedRequest {
    static final int SHORT = 32;
    static final int REPORT = 580;
    static final int MANAGEMENT = 368;

    final String reportName;
    final int scrollAmount;
    final int continueIdx;
    final String user;
    final String location;
    final String url;
    final int reportParam;

    private ReceivedRequest(String reportName, int scrollAmount, int continueIdx, String user,
            String location, String url, int reportParam) {
        this.reportName = reportName;
        this.scrollAmount = scrollAmount;
        this.continueIdx = continueIdx;
        this.user = user;
        this.location = location;
        this.url = url;
        this.reportParam = reportParam;
    }

    /** The request in {@code msg} (msgLen bytes), or null for a layout the server does not speak. */
    static ReceivedRequest parse(byte[] msg) {
        String name = Record.textAt(msg, 4, 16).trim();
        switch (msg.length) {
            case SHORT:
                return new ReceivedRequest(name, Record.i32At(msg, 20), Record.i32At(msg, 24), "", "",
                        "", 0);
            case REPORT:
                return new ReceivedRequest(name, Record.i32At(msg, 20), Record.i32At(msg, 24),
                        Record.textAt(msg, 28, 32), Record.textAt(msg, 60, 256),
                        Record.textAt(msg, 316, 260), Record.i32At(msg, 576));
            case MANAGEMENT:
                return new ReceivedRequest(name, 0, 0, Record.textAt(msg, 20, 32), "",
                        Record.textAt(msg, 68, 256), 0);
            default:
                return null;
        }
    }
}
