// The list decoders' shared frame, over every list decoder (instantiated in
// each decoder's test file).
#include "list_frame.h"

#include <climits>
#include <regex>
#include <string>
#include <vector>

namespace wyn::test {
namespace {

using Strings = std::vector<std::string>;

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
  return std::string(d.name) + " Exit: status=" + std::to_string(status);
}

// Entry lines in a trace; a decoder without them must write none.
int EntryLines(const ListDecoder& d, const Strings& lines) {
  if (d.entryLine != nullptr) return CountPrefixed(lines, d.entryLine);
  return CountPrefixed(lines, "Idx[") + CountPrefixed(lines, "Page[");
}

// The methods looked up, and every field of the header and of each entry in
// the order the report object takes them.
TEST_P(ListFrameTest, DeliversTheHeaderAndEveryEntryInTheObjectsOrder) {
  const ListDecoder& d = GetParam();
  const ReplyBuilder b = d.build(3, 3);
  RecordingSink sink;
  const MapOutcome outcome = d.decode(b.reply(), sink);
  EXPECT_EQ(MapOutcome::kDecoded, outcome.kind);
  EXPECT_EQ(0, outcome.result);
  EXPECT_EQ(d.methods, sink.bound);
  EXPECT_EQ(Concat({d.header(3)}, d.entries), WithoutTime(sink.calls));
}

// The trace text as a whole, blanks and labels included.
TEST_P(ListFrameTest, WritesItsTraceLinesExactly) {
  const ListDecoder& d = GetParam();
  const ReplyBuilder b = d.tracedReply();
  RecordingSink sink;
  TraceCapture capture;
  EXPECT_EQ(0, d.decode(b.reply(), sink).result);
  EXPECT_EQ(d.trace, capture.Text());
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
  const ReplyBuilder b = d.build(3, 3);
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
    const ReplyBuilder b = d.build(count, 0);
    RecordingSink sink;
    TraceCapture capture;
    const MapOutcome outcome = d.decode(b.reply(), sink);
    EXPECT_EQ(MapOutcome::kDecoded, outcome.kind);
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ(Strings{d.header(count)}, WithoutTime(sink.calls));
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
  const size_t firstEntry = d.build(0, 0).bytes().size();
  const size_t entrySize = d.build(0, 1).bytes().size() - firstEntry;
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
    ReplyBuilder b = d.build(c.count, c.entriesHeld);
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
    const ReplyBuilder b = d.build(3, 3);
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
    EXPECT_EQ(d.entryLine != nullptr ? c.wantEntryLines : 0, EntryLines(d, lines));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(ExitLine(d, 1), lines.back());
  }
}

// With tracing off nothing is written, and the calls are the same.
TEST_P(ListFrameTest, CallbacksDoNotDependOnTracing) {
  const ListDecoder& d = GetParam();
  const ReplyBuilder b = d.build(3, 3);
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

TEST_P(UrlListEndTest, ShortUrlLengthEndsTheList) {
  const UrlListDecoder& d = GetParam();
  struct Case {
    size_t entries;
    int bad;  // 1-based
    int32_t urlLen;
  } cases[] = {{3, 1, 9}, {3, 2, 9}, {3, 3, 9}, {5, 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bad) + " of " + std::to_string(c.entries));
    std::vector<int32_t> urlLens(c.entries, 20);
    urlLens[static_cast<size_t>(c.bad - 1)] = c.urlLen;
    const ReplyBuilder b = d.build(urlLens);
    RecordingSink sink;
    TraceCapture capture;
    const MapOutcome outcome = d.decode(b.reply(), sink);
    EXPECT_EQ(MapOutcome::kDecoded, outcome.kind);
    EXPECT_EQ(0, outcome.result);
    Strings want = {d.header};
    for (int k = 1; k < c.bad; ++k) want.push_back(d.entry(k));
    EXPECT_EQ(want, WithoutTime(sink.calls));
    // The error line tells where the list stopped; nothing of that entry
    // or a later one is written.
    const Strings lines = capture.Lines();
    ASSERT_GE(lines.size(), 4u);
    if (d.entryLine == nullptr) {
      EXPECT_EQ(4u, lines.size());
    }
    EXPECT_EQ("Error: bad URL idx<" + std::to_string(c.bad) + "> urlLen=" + std::to_string(c.urlLen),
              lines[lines.size() - 2]);
    EXPECT_EQ(std::string(d.name) + " Exit: status=0", lines.back());
    if (d.entryLine != nullptr) {
      EXPECT_EQ(c.bad - 1, CountPrefixed(lines, d.entryLine));
    }
  }
}

// The URL length need not match the text.
TEST_P(UrlListEndTest, UrlLengthTenIsTheShortestAccepted) {
  const UrlListDecoder& d = GetParam();
  struct Case {
    int32_t urlLen;
    bool delivered;
  } cases[] = {{10, true}, {INT32_MAX, true}, {9, false},
               {0, false}, {-1, false},       {INT32_MIN, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.urlLen);
    const ReplyBuilder b = d.build({c.urlLen});
    RecordingSink sink;
    TraceCapture capture;
    EXPECT_EQ(0, d.decode(b.reply(), sink).result);
    Strings want = {d.header};
    if (c.delivered) want.push_back(d.entry(1));
    EXPECT_EQ(want, WithoutTime(sink.calls));
    const std::string error = "Error: bad URL idx<1> urlLen=" + std::to_string(c.urlLen);
    EXPECT_EQ(c.delivered ? 0 : 1, CountPrefixed(capture.Lines(), error));
  }
}

}  // namespace
}  // namespace wyn::test
