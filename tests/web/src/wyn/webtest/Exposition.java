package wyn.webtest;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;
import java.util.regex.Pattern;

/**
 * A strict reader of the Prometheus text exposition format, version 0.0.4,
 * as a scraper reads it, and stricter where a scraper lets things pass: it
 * throws at the first line that breaks the format. Every sample belongs to
 * a family declared by a TYPE line before it (at most one HELP and one TYPE
 * per family, a family's lines in one group), metric and label names are
 * valid, label values use only the three escapes, no series appears twice,
 * counters end in {@code _total} and are not negative, and each histogram's
 * buckets rise with {@code le}, never fall, end at {@code +Inf}, and the
 * {@code +Inf} bucket equals {@code _count}.
 */
final class Exposition {
    private static final Pattern METRIC = Pattern.compile("[a-zA-Z_:][a-zA-Z0-9_:]*");
    private static final Pattern LABEL = Pattern.compile("[a-zA-Z_][a-zA-Z0-9_]*");
    private static final Pattern FLOAT = Pattern.compile("[+-]?(Inf|NaN|(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)");
    private static final Set<String> TYPES = Set.of("counter", "gauge", "histogram", "summary", "untyped");

    /** The samples, by series: the metric name and its labels sorted, as {@code name{a="1",b="2"}}. */
    final Map<String, Double> samples = new LinkedHashMap<>();
    /** The type of each family. */
    final Map<String, String> types = new LinkedHashMap<>();

    private Exposition() {}

    static Exposition parse(String text) {
        Exposition e = new Exposition();
        e.read(text);
        return e;
    }

    /** A sample's value; fails when the series is missing. */
    double value(String series) {
        Double v = samples.get(series);
        if (v == null) throw new AssertionError("no series " + series);
        return v;
    }

    private void read(String text) {
        if (text.isEmpty() || !text.endsWith("\n")) throw new AssertionError("the exposition does not end with a line feed");
        if (text.indexOf('\r') >= 0) throw new AssertionError("a carriage return in the exposition");
        Set<String> helped = new HashSet<>();
        Set<String> done = new HashSet<>();
        String family = null;
        String[] lines = text.substring(0, text.length() - 1).split("\n", -1);
        for (int n = 0; n < lines.length; n++) {
            String line = lines[n];
            String at = "line " + (n + 1) + " \"" + line + "\": ";
            if (line.startsWith("#")) {
                String[] f = line.split(" ", 4);
                if (f.length >= 3 && f[1].equals("HELP")) {
                    if (!METRIC.matcher(f[2]).matches()) throw new AssertionError(at + "bad metric name");
                    if (!helped.add(f[2])) throw new AssertionError(at + "a second HELP");
                    String help = f.length == 4 ? f[3] : "";
                    for (int i = 0; i < help.length(); i++) {
                        if (help.charAt(i) == '\\' && (i + 1 == help.length() || "\\n".indexOf(help.charAt(++i)) < 0)) {
                            throw new AssertionError(at + "bad escape in HELP");
                        }
                    }
                } else if (f.length >= 3 && f[1].equals("TYPE")) {
                    if (f.length != 4 || !TYPES.contains(f[3])) throw new AssertionError(at + "bad TYPE line");
                    if (!METRIC.matcher(f[2]).matches()) throw new AssertionError(at + "bad metric name");
                    if (types.containsKey(f[2])) throw new AssertionError(at + "a second TYPE");
                    if (family != null) done.add(family);
                    family = f[2];
                    types.put(family, f[3]);
                    if (f[3].equals("counter") && !family.endsWith("_total")) {
                        throw new AssertionError(at + "a counter whose name does not end in _total");
                    }
                } else if (f.length >= 2 && (f[1].equals("HELP") || f[1].equals("TYPE"))) {
                    throw new AssertionError(at + "HELP or TYPE without a metric name");
                }
                continue;
            }
            if (line.isEmpty()) throw new AssertionError(at + "an empty line");
            sample(at, line, family, done);
        }
        checkHistograms();
    }

    private void sample(String at, String line, String family, Set<String> done) {
        int i = 0;
        while (i < line.length() && line.charAt(i) != '{' && line.charAt(i) != ' ') i++;
        String name = line.substring(0, i);
        if (!METRIC.matcher(name).matches()) throw new AssertionError(at + "bad metric name");
        Map<String, String> labels = new TreeMap<>();
        if (i < line.length() && line.charAt(i) == '{') {
            i++;
            while (line.charAt(i) != '}') {
                int eq = line.indexOf('=', i);
                if (eq < 0) throw new AssertionError(at + "a label without =");
                String label = line.substring(i, eq);
                if (!LABEL.matcher(label).matches() || label.startsWith("__")) {
                    throw new AssertionError(at + "bad label name " + label);
                }
                if (eq + 1 >= line.length() || line.charAt(eq + 1) != '"') throw new AssertionError(at + "unquoted label value");
                StringBuilder v = new StringBuilder();
                int j = eq + 2;
                for (; ; j++) {
                    if (j >= line.length()) throw new AssertionError(at + "an unterminated label value");
                    char c = line.charAt(j);
                    if (c == '"') break;
                    if (c == '\\') {
                        char e = j + 1 < line.length() ? line.charAt(++j) : 0;
                        if (e == 'n') v.append('\n');
                        else if (e == '\\' || e == '"') v.append(e);
                        else throw new AssertionError(at + "bad escape in a label value");
                    } else {
                        v.append(c);
                    }
                }
                if (labels.put(label, v.toString()) != null) throw new AssertionError(at + "label " + label + " twice");
                i = j + 1;
                if (i >= line.length()) throw new AssertionError(at + "labels not closed");
                if (line.charAt(i) == ',') {
                    i++;
                } else if (line.charAt(i) != '}') {
                    throw new AssertionError(at + "labels not separated by commas");
                }
            }
            i++;
        }
        if (i >= line.length() || line.charAt(i) != ' ') throw new AssertionError(at + "no space before the value");
        String[] rest = line.substring(i + 1).split(" ", -1);
        if (rest.length > 2 || !FLOAT.matcher(rest[0]).matches()) throw new AssertionError(at + "bad value");
        if (rest.length == 2 && !rest[1].matches("-?\\d+")) throw new AssertionError(at + "bad time stamp");
        double value = rest[0].endsWith("Inf") ? (rest[0].startsWith("-") ? Double.NEGATIVE_INFINITY
                : Double.POSITIVE_INFINITY) : Double.parseDouble(rest[0]);

        if (family == null) throw new AssertionError(at + "a sample before any TYPE line");
        String type = types.get(family);
        boolean ofFamily = name.equals(family) || (type.equals("histogram") && (name.equals(family + "_bucket")
                || name.equals(family + "_sum") || name.equals(family + "_count")));
        if (!ofFamily) {
            throw new AssertionError(at + (done.contains(name) ? "a family's lines not in one group"
                    : "a sample of no declared family (the last TYPE is " + family + ")"));
        }
        if (type.equals("counter") && !(value >= 0)) throw new AssertionError(at + "a counter below 0");
        if (name.endsWith("_bucket") != labels.containsKey("le") && type.equals("histogram")) {
            throw new AssertionError(at + "le on a histogram's bucket lines only");
        }
        StringBuilder series = new StringBuilder(name).append('{');
        String sep = "";
        for (Map.Entry<String, String> l : labels.entrySet()) {
            series.append(sep).append(l.getKey()).append("=\"").append(l.getValue()).append('"');
            sep = ",";
        }
        String key = series.append('}').toString();
        if (samples.put(key, value) != null) throw new AssertionError(at + "the series " + key + " twice");
        if (type.equals("histogram")) histogramLines.add(new Object[] {family, name, labels, value});
    }

    private final List<Object[]> histogramLines = new ArrayList<>();

    @SuppressWarnings("unchecked")
    private void checkHistograms() {
        // Per histogram and label set (le aside): the buckets in order, the sum, the count.
        Map<String, List<double[]>> buckets = new LinkedHashMap<>();
        Map<String, Double> counts = new HashMap<>();
        Set<String> sums = new HashSet<>();
        for (Object[] h : histogramLines) {
            String family = (String) h[0];
            String name = (String) h[1];
            Map<String, String> labels = new TreeMap<>((Map<String, String>) h[2]);
            String le = labels.remove("le");
            String key = family + labels;
            double value = (Double) h[3];
            if (name.endsWith("_bucket")) {
                if (!FLOAT.matcher(le).matches()) throw new AssertionError(key + ": bad le \"" + le + "\"");
                double bound = le.equals("+Inf") ? Double.POSITIVE_INFINITY : Double.parseDouble(le);
                buckets.computeIfAbsent(key, k -> new ArrayList<>()).add(new double[] {bound, value});
            } else if (name.endsWith("_sum")) {
                sums.add(key);
            } else {
                counts.put(key, value);
            }
        }
        for (Map.Entry<String, List<double[]>> b : buckets.entrySet()) {
            List<double[]> list = b.getValue();
            for (int i = 1; i < list.size(); i++) {
                if (!(list.get(i)[0] > list.get(i - 1)[0])) throw new AssertionError(b.getKey() + ": le does not rise");
                if (list.get(i)[1] < list.get(i - 1)[1]) throw new AssertionError(b.getKey() + ": a bucket falls");
            }
            double[] last = list.get(list.size() - 1);
            if (last[0] != Double.POSITIVE_INFINITY) throw new AssertionError(b.getKey() + ": no +Inf bucket");
            if (!counts.containsKey(b.getKey()) || counts.get(b.getKey()) != last[1]) {
                throw new AssertionError(b.getKey() + ": _count is not the +Inf bucket");
            }
            if (!sums.contains(b.getKey())) throw new AssertionError(b.getKey() + ": no _sum");
        }
        if (!counts.keySet().equals(buckets.keySet())) throw new AssertionError("a _count without buckets");
    }
}
