import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HexFormat;
import java.util.LinkedHashMap;
import java.util.Locale;
import java.util.Map;

/**
 * One call of the fuzz driver: a mapData call (reply, report type, report
 * object, where it throws) or a buildWYNRequest call. Kept as a text file
 * that a later run replays:
 *
 * <pre>
 * call mapData
 * type 5
 * report every        (every, none or null)
 * throwAt 0           (0: the report object never throws)
 * reply 2c0100...     (hex, or null)
 *
 * call buildWYNRequest
 * type 4
 * continueIdx 1
 * scrollAmount 2
 * reportParam 3
 * trace 0
 * location d800002a   (the string's UTF-16 units in hex, four digits each, or null)
 * url ...
 * user ...
 *
 * call getBufLength
 * reply 2c0100...
 * </pre>
 */
final class FuzzInput {
    static final String MAP_DATA = "mapData";
    static final String BUILD_REQUEST = "buildWYNRequest";
    static final String GET_BUF_LENGTH = "getBufLength";

    final String call;
    // mapData
    byte[] reply;
    ReplyOracle.Report report = ReplyOracle.Report.EVERY;
    int throwAt;
    // both
    int type;
    // buildWYNRequest
    int continueIdx;
    int scrollAmount;
    int reportParam;
    boolean trace;
    String location;
    String url;
    String user;

    private FuzzInput(String call) {
        this.call = call;
    }

    static FuzzInput mapData(byte[] reply, int type, ReplyOracle.Report report, int throwAt) {
        FuzzInput in = new FuzzInput(MAP_DATA);
        in.reply = reply;
        in.type = type;
        in.report = report;
        in.throwAt = throwAt;
        return in;
    }

    static FuzzInput getBufLength(byte[] reply) {
        FuzzInput in = new FuzzInput(GET_BUF_LENGTH);
        in.reply = reply;
        return in;
    }

    static FuzzInput request(int type, int continueIdx, int scrollAmount, int reportParam, String location,
            String url, String user, boolean trace) {
        FuzzInput in = new FuzzInput(BUILD_REQUEST);
        in.type = type;
        in.continueIdx = continueIdx;
        in.scrollAmount = scrollAmount;
        in.reportParam = reportParam;
        in.location = location;
        in.url = url;
        in.user = user;
        in.trace = trace;
        return in;
    }

    boolean isMapData() {
        return call.equals(MAP_DATA);
    }

    /** Whether the call takes a reply: mapData or getBufLength. */
    boolean hasReply() {
        return !call.equals(BUILD_REQUEST);
    }

    // ---- text form

    String toText(String comment) {
        StringBuilder s = new StringBuilder();
        for (String line : comment.split("\n")) s.append("# ").append(line).append('\n');
        s.append("call ").append(call).append('\n');
        if (isMapData()) {
            s.append("type ").append(type).append('\n');
            s.append("report ").append(report.name().toLowerCase(Locale.ROOT)).append('\n');
            s.append("throwAt ").append(throwAt).append('\n');
        }
        if (hasReply()) {
            s.append("reply ").append(reply == null ? "null" : HexFormat.of().formatHex(reply)).append('\n');
        } else {
            s.append("type ").append(type).append('\n');
            s.append("continueIdx ").append(continueIdx).append('\n');
            s.append("scrollAmount ").append(scrollAmount).append('\n');
            s.append("reportParam ").append(reportParam).append('\n');
            s.append("trace ").append(trace ? 1 : 0).append('\n');
            s.append("location ").append(units(location)).append('\n');
            s.append("url ").append(units(url)).append('\n');
            s.append("user ").append(units(user)).append('\n');
        }
        return s.toString();
    }

    static FuzzInput parse(String text) {
        final Map<String, String> v = new LinkedHashMap<>();
        for (String line : text.split("\n")) {
            line = line.strip();
            if (line.isEmpty() || line.startsWith("#")) continue;
            final int space = line.indexOf(' ');
            v.put(space < 0 ? line : line.substring(0, space), space < 0 ? "" : line.substring(space + 1).strip());
        }
        final String call = v.get("call");
        if (MAP_DATA.equals(call)) {
            final String hex = v.get("reply");
            return mapData("null".equals(hex) ? null : HexFormat.of().parseHex(hex), Integer.parseInt(v.get("type")),
                    ReplyOracle.Report.of(v.get("report")), Integer.parseInt(v.get("throwAt")));
        }
        if (GET_BUF_LENGTH.equals(call)) {
            final String hex = v.get("reply");
            return getBufLength("null".equals(hex) ? null : HexFormat.of().parseHex(hex));
        }
        if (BUILD_REQUEST.equals(call)) {
            return request(Integer.parseInt(v.get("type")), Integer.parseInt(v.get("continueIdx")),
                    Integer.parseInt(v.get("scrollAmount")), Integer.parseInt(v.get("reportParam")),
                    string(v.get("location")), string(v.get("url")), string(v.get("user")),
                    !"0".equals(v.get("trace")));
        }
        throw new IllegalArgumentException("not a fuzz input: call " + call);
    }

    static FuzzInput read(Path file) throws IOException {
        return parse(new String(Files.readAllBytes(file), StandardCharsets.UTF_8));
    }

    private static String units(String s) {
        if (s == null) return "null";
        StringBuilder h = new StringBuilder(s.length() * 4);
        for (int i = 0; i < s.length(); i++) h.append(String.format("%04x", (int) s.charAt(i)));
        return h.toString();
    }

    private static String string(String hex) {
        if (hex == null || hex.equals("null")) return null;
        StringBuilder s = new StringBuilder(hex.length() / 4);
        for (int i = 0; i + 4 <= hex.length(); i += 4) s.append((char) Integer.parseInt(hex.substring(i, i + 4), 16));
        return s.toString();
    }

    /** A name for the file of this input: what it calls and a hash of its text. */
    String fileName() {
        final String body = toText("");
        String hash;
        try {
            hash = HexFormat.of().formatHex(java.security.MessageDigest.getInstance("SHA-1")
                    .digest(body.getBytes(StandardCharsets.UTF_8))).substring(0, 16);
        } catch (java.security.NoSuchAlgorithmException e) {
            hash = Integer.toHexString(body.hashCode());
        }
        return "regress_" + call + (call.equals(GET_BUF_LENGTH) ? "" : "_type" + type) + "_" + hash + ".txt";
    }

    // ---- the crash slot: the input of the native call in progress, in a
    // memory-mapped file that outlives a process killed by a sanitizer.

    static final int SLOT_MAGIC = 0x464E5957; // "WYNF"

    void writeSlot(ByteBuffer slot) {
        slot.order(ByteOrder.LITTLE_ENDIAN);
        slot.putInt(0, 0);
        int at = 8;
        if (hasReply()) {
            slot.putInt(4, isMapData() ? 1 : 3);
            slot.putInt(at, type).putInt(at + 4, report.ordinal()).putInt(at + 8, throwAt);
            at += 12;
            final int n = reply == null ? -1 : Math.min(reply.length, slot.capacity() - at - 4);
            slot.putInt(at, n);
            if (n > 0) slot.put(at + 4, reply, 0, n);
        } else {
            slot.putInt(4, 2);
            slot.putInt(at, type).putInt(at + 4, continueIdx).putInt(at + 8, scrollAmount)
                    .putInt(at + 12, reportParam).putInt(at + 16, trace ? 1 : 0);
            at += 20;
            for (String s : new String[] {location, url, user}) {
                slot.putInt(at, s == null ? -1 : s.length());
                at += 4;
                if (s != null) {
                    for (int i = 0; i < s.length(); i++) slot.putChar(at + 2 * i, s.charAt(i));
                    at += 2 * s.length();
                }
            }
        }
        slot.putInt(0, SLOT_MAGIC);
    }

    /** Updates only what differs between the mapData calls of one reply. */
    void writeSlotCall(ByteBuffer slot) {
        slot.putInt(8, type).putInt(12, report.ordinal()).putInt(16, throwAt);
    }

    static void clearSlot(ByteBuffer slot) {
        slot.putInt(0, 0);
    }

    static FuzzInput readSlot(ByteBuffer slot) {
        slot.order(ByteOrder.LITTLE_ENDIAN);
        if (slot.getInt(0) != SLOT_MAGIC) return null;
        int at = 8;
        final int kind = slot.getInt(4);
        if (kind == 1 || kind == 3) {
            final int type = slot.getInt(at);
            final ReplyOracle.Report report = ReplyOracle.Report.values()[slot.getInt(at + 4)];
            final int throwAt = slot.getInt(at + 8);
            final int n = slot.getInt(at + 12);
            byte[] reply = null;
            if (n >= 0) {
                reply = new byte[n];
                slot.get(at + 16, reply);
            }
            return kind == 1 ? mapData(reply, type, report, throwAt) : getBufLength(reply);
        }
        final int[] ints = new int[5];
        for (int i = 0; i < 5; i++) ints[i] = slot.getInt(at + 4 * i);
        at += 20;
        final String[] texts = new String[3];
        for (int t = 0; t < 3; t++) {
            final int n = slot.getInt(at);
            at += 4;
            if (n < 0) continue;
            final char[] c = new char[n];
            for (int i = 0; i < n; i++) c[i] = slot.getChar(at + 2 * i);
            at += 2 * n;
            texts[t] = new String(c);
        }
        return request(ints[0], ints[1], ints[2], ints[3], texts[0], texts[1], texts[2], ints[4] != 0);
    }
}
