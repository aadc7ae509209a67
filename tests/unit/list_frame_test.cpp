// The frame that every list decoder shares (layout check, header call, entry
// loop, failing calls), tested once over all of them. The decoders, their
// replies, calls and trace lines come from tests/data/layouts.txt, the layouts
// the JVM tests and the Windows test program hold the library to as well.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "reports/decoder.h"
#include "test_data.h"
#include "test_support.h"

namespace wyn::test {
namespace {

using Strings = std::vector<std::string>;

const wyntest::Layouts& AllLayouts() {
  static const wyntest::Layouts layouts = wyntest::ReadLayouts(WYN_TEST_DATA_DIR);
  return layouts;
}

// The list decoders by the name their entry and exit lines give them.
const std::map<std::string, Decoder>& ListDecoderFunctions() {
  static const std::map<std::string, Decoder> decoders = {
      {"ProcessPopPageData", ProcessPopPageData},
      {"ProcessVideoData", ProcessVideoData},
      {"ProcessReliabilityData", ProcessReliabilityData},
      {"ProcessAvailabilityData", ProcessAvailabilityData},
      {"ProcessResponseTimeData", ProcessResponseTimeData},
      {"ProcessServiceabilityData", ProcessServiceabilityData},
      {"ProcessLocationData", ProcessLocationData},
      {"ProcessLocationURLsData", ProcessLocationURLsData},
      {"ProcessAvailabilityAlerts", ProcessAvailabilityAlerts},
      {"ProcessAvailabilityByLocs", ProcessAvailabilityByLocs},
      {"ProcessSegmentByLocs", ProcessSegmentByLocs},
      {"ProcessSegmentData", ProcessSegmentData},
      {"ProcessByURLData", ProcessByURLData},
      {"ProcessConsensusAlertData", ProcessConsensusAlertData},
  };
  return decoders;
}

Decoder DecoderNamed(const std::string& name) {
  const auto found = ListDecoderFunctions().find(name);
  return found == ListDecoderFunctions().end() ? nullptr : found->second;
}

// One list decoder as the frame tests see it: a layout of layouts.txt with
// an entry list, under the first report type that it decodes.
struct ListDecoder {
  std::string name;  // the decoder's name in its entry and exit lines
  int32_t type;
  const wyntest::Layout* layout;
  Decoder decode;  // null when no decoder has the layout's name
  // The methods looked up, "name signature": the header's and the add-entry one.
  Strings methods;
  // How the trace line of an entry begins; empty for a decoder that writes
  // no line per entry.
  std::string entryLine;
};

void PrintTo(const ListDecoder& d, std::ostream* os) { *os << d.name; }

std::string ListDecoderName(const ::testing::TestParamInfo<ListDecoder>& info) {
  return info.param.name;
}

// Every layout with an entry list, or only those whose lists end at an entry
// with a URL length below 10 (the page and stream reports).
enum class Lists { kAll, kEndedByUrlLength };

std::vector<ListDecoder> ListDecoders(Lists which) {
  std::vector<ListDecoder> out;
  std::map<std::string, bool> seen;
  for (const auto& [type, l] : AllLayouts()) {
    if (!l.HasEntries() || seen[l.decoder]) continue;
    if (which == Lists::kEndedByUrlLength && l.urlLenAt < 0) continue;
    seen[l.decoder] = true;
    ListDecoder d{l.decoder, type, &l, DecoderNamed(l.decoder), {}, {}};
    d.methods = {l.header + " " + wyntest::Signature(l.headerArgs),
                 l.entry + " " + wyntest::Signature(l.entryArgs)};
    if (!l.entryLines.empty()) {
      const std::string& format = l.entryLines.front().format;
      d.entryLine = format.substr(0, format.find('%'));
    }
    out.push_back(d);
  }
  return out;
}

// A reply whose header announces `count` entries and that holds the first
// `entries` ones, every field a value of its own and junk where no field is.
// Short texts, or texts that fill their fields (no NUL), so that a field read
// too wide or at a shifted offset shows.
wyntest::Sample Sample(const ListDecoder& d, int32_t count, int entries,
                       wyntest::Texts texts = wyntest::Texts::kPlain) {
  return wyntest::MakeSample(AllLayouts(), d.type, entries, count, texts, true);
}

const wyntest::Texts kTexts[] = {wyntest::Texts::kPlain, wyntest::Texts::kFullWidth};

const char* TextsName(wyntest::Texts texts) {
  return texts == wyntest::Texts::kPlain ? "short texts" : "texts filling their fields";
}

ReplyBuilder Builder(const wyntest::Bytes& bytes) {
  ReplyBuilder b(bytes.size());
  b.Str(0, std::string(bytes.begin(), bytes.end()));
  return b;
}

ReplyBuilder Build(const ListDecoder& d, int32_t count, int entries) {
  return Builder(Sample(d, count, entries).reply);
}

// The header call of such a reply.
std::string Header(const ListDecoder& d, int32_t count) {
  return Sample(d, count, count > 0 ? count : 0).calls.front();
}

// The trace text of a sample's decoding, from entry line to exit line.
std::string Trace(const wyntest::Sample& s) {
  std::string text;
  for (const wyntest::Expect& e : s.decoderTrace) text += e.text;
  return text;
}

// The page report's header carries the time of decoding.
std::string WithoutTime(const std::string& call) {
  static const std::regex kTime(
      "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
      "[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n");
  return std::regex_replace(call, kTime, "<time>");
}

Strings WithoutTime(Strings calls) {
  for (std::string& call : calls) call = WithoutTime(call);
  return calls;
}

// The method's name in "name signature".
std::string MethodName(const std::string& method) { return method.substr(0, method.find(' ')); }

std::string ExitLine(const ListDecoder& d, int status) {
  return d.name + " Exit: status=" + std::to_string(status);
}

// Entry lines in a trace; a decoder without them must write none.
int EntryLines(const ListDecoder& d, const Strings& lines) {
  if (!d.entryLine.empty()) return CountPrefixed(lines, d.entryLine);
  return CountPrefixed(lines, "Idx[") + CountPrefixed(lines, "Page[");
}

class ListFrameTest : public ::testing::TestWithParam<ListDecoder> {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, GetParam().decode) << "no decoder is named " << GetParam().name;
  }
};

INSTANTIATE_TEST_SUITE_P(Layouts, ListFrameTest, ::testing::ValuesIn(ListDecoders(Lists::kAll)),
                         ListDecoderName);

// Every list decoder has its layout, so that none escapes these tests.
TEST(ListFrame, EveryListDecoderHasItsLayout) {
  std::map<std::string, bool> tested;
  for (const ListDecoder& d : ListDecoders(Lists::kAll)) tested[d.name] = true;
  for (const auto& [name, decode] : ListDecoderFunctions()) {
    EXPECT_TRUE(tested[name]) << name << " has no layout with entries in layouts.txt";
  }
}

// The methods looked up, and every field of the header and of each entry in
// the order the report object takes them.
TEST_P(ListFrameTest, DeliversTheHeaderAndEveryEntryInTheObjectsOrder) {
  const ListDecoder& d = GetParam();
  for (const wyntest::Texts texts : kTexts) {
    SCOPED_TRACE(TextsName(texts));
    const wyntest::Sample s = Sample(d, 3, 3, texts);
    RecordingSink sink;
    const MapOutcome outcome = d.decode(Builder(s.reply).reply(), sink);
    EXPECT_EQ(MapOutcome::kDecoded, outcome.kind);
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ(d.methods, sink.bound);
    EXPECT_EQ(s.calls, WithoutTime(sink.calls));
  }
}

// The trace text as a whole, blanks and labels included (the page report's
// formatter writes lines of its own for a URL that fills its field).
TEST_P(ListFrameTest, WritesItsTraceLinesExactly) {
  const ListDecoder& d = GetParam();
  for (const wyntest::Texts texts : kTexts) {
    SCOPED_TRACE(TextsName(texts));
    const wyntest::Sample s = Sample(d, 3, 3, texts);
    if (s.decoderTrace.empty()) continue;
    RecordingSink sink;
    TraceCapture capture;
    EXPECT_EQ(0, d.decode(Builder(s.reply).reply(), sink).result);
    EXPECT_EQ(Trace(s), capture.Text());
  }
}

// Records, at each call, what the trace file holds, then marks the call's
// place in the trace.
class PeekingSink : public RecordingSink {
 public:
  explicit PeekingSink(const TraceCapture& capture) : capture_(capture) {}
  bool Call(Slot slot, std::initializer_list<Arg> args) override {
    inFile.push_back(capture_.TextInFile());
    TraceWriteF("<call %zu>\n", inFile.size());
    return RecordingSink::Call(slot, args);
  }
  std::vector<std::string> inFile;

 private:
  const TraceCapture& capture_;
};

// Every line traced before a call is in the file when the call runs, as
// the report object's Java code may read it.
TEST_P(ListFrameTest, EveryLineTracedBeforeACallIsInTheFileWhenItRuns) {
  const ListDecoder& d = GetParam();
  const ReplyBuilder b = Build(d, 3, 3);
  TraceCapture capture;
  PeekingSink sink(capture);
  EXPECT_EQ(0, d.decode(b.reply(), sink).result);
  const std::string all = capture.Text();
  ASSERT_EQ(4u, sink.inFile.size());
  for (size_t i = 0; i < sink.inFile.size(); ++i) {
    const size_t mark = all.find("<call " + std::to_string(i + 1) + ">\n");
    ASSERT_NE(std::string::npos, mark);
    EXPECT_EQ(all.substr(0, mark), sink.inFile[i]) << "at call " << i + 1;
  }
}

TEST_P(ListFrameTest, CountOfZeroOrBelowGivesTheHeaderCallAlone) {
  const ListDecoder& d = GetParam();
  for (int32_t count : {0, -1, INT_MIN}) {
    SCOPED_TRACE("reportEntryCt=" + std::to_string(count));
    const ReplyBuilder b = Build(d, count, 0);
    RecordingSink sink;
    TraceCapture capture;
    const MapOutcome outcome = d.decode(b.reply(), sink);
    EXPECT_EQ(MapOutcome::kDecoded, outcome.kind);
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ(Strings{Header(d, count)}, WithoutTime(sink.calls));
    const Strings lines = capture.Lines();
    EXPECT_EQ(0, EntryLines(d, lines));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(ExitLine(d, 0), lines.back());
  }
}

// A reply that does not hold what its count announces is refused whole:
// nothing is looked up or called, and the result is 1.
TEST_P(ListFrameTest, ReplyShorterThanItsCountIsRefusedBeforeAnyCall) {
  const ListDecoder& d = GetParam();
  const size_t firstEntry = static_cast<size_t>(d.layout->firstEntry);
  const size_t entrySize = static_cast<size_t>(d.layout->entrySize);
  ASSERT_EQ(firstEntry, Build(d, 0, 0).bytes().size());
  ASSERT_EQ(firstEntry + entrySize, Build(d, 0, 1).bytes().size());
  struct Case {
    const char* what;
    int32_t count;
    int entriesHeld;
    int sizeDelta;
  } cases[] = {
      {"last of two entries one byte short", 2, 2, -1},
      {"last of three entries one byte short", 3, 3, -1},
      {"one entry announced, none held", 1, 0, 0},
      {"header one byte short", 0, 0, -1},
      {"one entry more than the reply holds", 3, 2, 0},
      {"count near the int32 limit", INT_MAX, 1, 0},
      {"count near the int32 limit, two entries held", INT_MAX, 2, 0},
      // Entries whose total would wrap a 32-bit size.
      {"count of entries past 4 GiB", static_cast<int32_t>(UINT32_MAX / entrySize + 1), 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplyBuilder b = Build(d, c.count, c.entriesHeld);
    b.Resize(static_cast<size_t>(static_cast<long>(b.bytes().size()) + c.sizeDelta));
    RecordingSink sink;
    // Should the reply be taken after all, the header call ends the run at
    // once instead of looping over a count of billions.
    sink.failAtCall = 1;
    TraceCapture capture;
    ExpectRefusedWhole(d.name, d.decode(b.reply(), sink), sink, capture);
  }
}

// A lookup that fails or a callback that throws ends the decoder at once.
TEST_P(ListFrameTest, FailingReportObjectStopsTheDecoderAtOnce) {
  const ListDecoder& d = GetParam();
  struct Case {
    const char* what;
    bool missingHeader, missingEntry;
    int failAtCall;
    size_t wantCalls;
    int wantEntryLines;
  } cases[] = {
      {"header method missing", true, false, 0, 0, 0},
      {"add-entry method missing", false, true, 0, 0, 0},
      {"header call throws", false, false, 1, 1, 0},
      {"first entry throws", false, false, 2, 2, 1},
      {"second of three entries throws", false, false, 3, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReplyBuilder b = Build(d, 3, 3);
    RecordingSink sink;
    if (c.missingHeader) sink.missingMethod = MethodName(d.methods[0]);
    if (c.missingEntry) sink.missingMethod = MethodName(d.methods[1]);
    sink.failAtCall = c.failAtCall;
    TraceCapture capture;
    const MapOutcome outcome = d.decode(b.reply(), sink);
    EXPECT_EQ(MapOutcome::kRefused, outcome.kind);
    EXPECT_EQ(1, outcome.result);
    EXPECT_EQ(c.wantCalls, sink.calls.size());
    const Strings lines = capture.Lines();
    EXPECT_EQ(!d.entryLine.empty() ? c.wantEntryLines : 0, EntryLines(d, lines));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(ExitLine(d, 1), lines.back());
  }
}

// With tracing off nothing is written, and the calls are the same.
TEST_P(ListFrameTest, CallbacksDoNotDependOnTracing) {
  const ListDecoder& d = GetParam();
  const ReplyBuilder b = Build(d, 3, 3);
  RecordingSink traced;
  EXPECT_EQ(0, d.decode(b.reply(), traced).result);
  ASSERT_EQ(4u, traced.calls.size());
  RecordingSink untraced;
  TraceCapture capture;
  {
    TracingOff off;
    EXPECT_EQ(0, d.decode(b.reply(), untraced).result);
  }
  EXPECT_EQ(WithoutTime(traced.calls), WithoutTime(untraced.calls));
  EXPECT_EQ("", capture.Text());
}

// The page and stream decoders, whose lists end at an entry with a URL
// length below 10: a reply of one entry per URL length.
ReplyBuilder BuildWithUrlLengths(const ListDecoder& d, const std::vector<int32_t>& urlLens) {
  const int n = static_cast<int>(urlLens.size());
  ReplyBuilder b = Build(d, n, n);
  for (size_t k = 0; k < urlLens.size(); ++k) {
    b.Int(static_cast<size_t>(d.layout->firstEntry) + k * static_cast<size_t>(d.layout->entrySize) +
              static_cast<size_t>(d.layout->urlLenAt),
          urlLens[k]);
  }
  return b;
}

// The header call and the calls of entries 1 to n of such a reply.
Strings CallsOfUrlList(const ListDecoder& d, int n) { return Sample(d, n, n).calls; }

class UrlListEndTest : public ListFrameTest {};

INSTANTIATE_TEST_SUITE_P(Layouts, UrlListEndTest,
                         ::testing::ValuesIn(ListDecoders(Lists::kEndedByUrlLength)), ListDecoderName);

TEST_P(UrlListEndTest, ShortUrlLengthEndsTheList) {
  const ListDecoder& d = GetParam();
  struct Case {
    size_t entries;
    int bad;  // 1-based
    int32_t urlLen;
  } cases[] = {{3, 1, 9}, {3, 2, 9}, {3, 3, 9}, {5, 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bad) + " of " + std::to_string(c.entries));
    std::vector<int32_t> urlLens(c.entries, 20);
    urlLens[static_cast<size_t>(c.bad - 1)] = c.urlLen;
    const ReplyBuilder b = BuildWithUrlLengths(d, urlLens);
    RecordingSink sink;
    TraceCapture capture;
    const MapOutcome outcome = d.decode(b.reply(), sink);
    EXPECT_EQ(MapOutcome::kDecoded, outcome.kind);
    EXPECT_EQ(0, outcome.result);
    const Strings all = CallsOfUrlList(d, static_cast<int>(c.entries));
    EXPECT_EQ(Strings(all.begin(), all.begin() + c.bad), WithoutTime(sink.calls));
    // The error line tells where the list stopped; nothing of that entry
    // or a later one is written.
    const Strings lines = capture.Lines();
    ASSERT_GE(lines.size(), 4u);
    if (d.entryLine.empty()) {
      EXPECT_EQ(4u, lines.size());
    }
    EXPECT_EQ("Error: bad URL idx<" + std::to_string(c.bad) + "> urlLen=" + std::to_string(c.urlLen),
              lines[lines.size() - 2]);
    EXPECT_EQ(d.name + " Exit: status=0", lines.back());
    if (!d.entryLine.empty()) {
      EXPECT_EQ(c.bad - 1, CountPrefixed(lines, d.entryLine));
    }
  }
}

// The URL length need not match the text.
TEST_P(UrlListEndTest, UrlLengthTenIsTheShortestAccepted) {
  const ListDecoder& d = GetParam();
  struct Case {
    int32_t urlLen;
    bool delivered;
  } cases[] = {{10, true}, {INT32_MAX, true}, {9, false},
               {0, false}, {-1, false},       {INT32_MIN, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.urlLen);
    const ReplyBuilder b = BuildWithUrlLengths(d, {c.urlLen});
    RecordingSink sink;
    TraceCapture capture;
    EXPECT_EQ(0, d.decode(b.reply(), sink).result);
    const Strings all = CallsOfUrlList(d, 1);
    EXPECT_EQ(Strings(all.begin(), all.begin() + (c.delivered ? 2 : 1)), WithoutTime(sink.calls));
    const std::string error = "Error: bad URL idx<1> urlLen=" + std::to_string(c.urlLen);
    EXPECT_EQ(c.delivered ? 0 : 1, CountPrefixed(capture.Lines(), error));
  }
}

}  // namespace
}  // namespace wyn::test
