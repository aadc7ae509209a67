// The describing sink: what it writes down for Java, checked against the
// layouts of tests/data/layouts.txt rather than against the decoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "layouts.h"
#include "reports/describe.h"
#include "reports/intake.h"
#include "test_support.h"
#include "wire/little_endian.h"

namespace wyn::test {
namespace {

using namespace description;

// The caller's int array: `capacity` ints, nothing written past them.
class VectorOut final : public DescriptionOut {
 public:
  explicit VectorOut(size_t capacity) : ints(capacity, kUnwritten) {}
  bool Write(size_t at, const int32_t* values, size_t n) override {
    if (at > ints.size() || n > ints.size() - at) return false;
    std::copy(values, values + n, ints.begin() + static_cast<long>(at));
    return true;
  }
  static constexpr int32_t kUnwritten = -0x5A5A5A5A;
  std::vector<int32_t> ints;
};

struct Described {
  MapOutcome outcome;
  std::vector<int32_t> d;
  std::vector<std::string> strings;  // the texts the native side makes
};

// A whole reply, or one read through a window of `window` bytes.
class VectorSource final : public ReplySource {
 public:
  explicit VectorSource(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  void CopyOut(size_t offset, size_t size, uint8_t* out) override {
    ASSERT_LE(offset + size, bytes_.size());
    largest = std::max(largest, size);
    copied += size;
    std::copy(bytes_.begin() + static_cast<long>(offset),
              bytes_.begin() + static_cast<long>(offset + size), out);
  }
  size_t largest = 0;
  size_t copied = 0;

 private:
  const std::vector<uint8_t>& bytes_;
};

Described Describe(const std::vector<uint8_t>& reply, int32_t type, size_t capacity = 1 << 20,
                   size_t window = 0, VectorSource* source = nullptr) {
  VectorOut out(capacity);
  DescribingSink sink(reply.size(), out);
  Described r{};
  if (window == 0) {
    r.outcome = MapData(reply.data(), reply.size(), type, sink);
  } else {
    std::vector<uint8_t> buffer(window);
    std::copy(reply.begin(), reply.begin() + static_cast<long>(std::min(window, reply.size())),
              buffer.begin());
    const Reply windowed(buffer.data(), buffer.size(), reply.size(), *source);
    r.outcome = MapData(windowed, reply.size(), type, sink);
  }
  sink.Finish(r.outcome, {});
  r.d = out.ints;
  for (size_t i = 0; i < sink.StringCount(); ++i) {
    r.strings.emplace_back(sink.StringBytes(i), sink.StringLength(i));
  }
  return r;
}

int32_t Word(int32_t slot, size_t args) {
  return slot | static_cast<int32_t>(args) << kArgCountShift;
}

const std::regex kTimeText(
    "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
    "[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n");

// Checks the calls of a description against a sample's expected calls,
// field by field: ints by value, texts by their place and kind.
void ExpectCalls(const Sample& s, const Described& r, JavaTextKind kind) {
  size_t p = kFirstCall;
  for (const ExpectedCall& call : s.calls) {
    SCOPED_TRACE(call.method + " at " + std::to_string(p));
    ASSERT_LT(p, r.d.size());
    ASSERT_EQ(Word(call.entry ? kEntryCall : kHeaderCall, call.args.size()), r.d[p++]);
    for (const ExpectedArg& a : call.args) {
      SCOPED_TRACE(std::string("field ") + a.field.kind + std::to_string(a.field.offset));
      switch (a.field.kind) {
        case 'I':
        case 'F':
          EXPECT_EQ(a.value, r.d[p++]);
          break;
        case 'T': {
          // A field too narrow for the sample's extra bytes holds ASCII.
          const bool ascii = std::all_of(a.text.begin(), a.text.end(),
                                         [](char c) { return static_cast<unsigned char>(c) < 0x80; });
          const JavaTextKind want = ascii ? JavaTextKind::kLatin1 : kind;
          if (want == JavaTextKind::kNative) {
            ASSERT_EQ(static_cast<int32_t>(want) << kKindShift, r.d[p + 1]);
            ASSERT_LT(static_cast<size_t>(r.d[p]), r.strings.size());
            EXPECT_EQ(a.text, r.strings[static_cast<size_t>(r.d[p])]);
          } else {
            EXPECT_EQ(static_cast<int32_t>(a.at), r.d[p]);
            EXPECT_EQ(static_cast<int32_t>(a.text.size()) | static_cast<int32_t>(want) << kKindShift,
                      r.d[p + 1]);
            // Java's reading of the span is the string mapData makes.
            const std::string span(s.reply.begin() + r.d[p],
                                   s.reply.begin() + r.d[p] + static_cast<long>(a.text.size()));
            EXPECT_EQ(JavaString(JavaTextKind::kNative, a.text), JavaString(want, span));
          }
          p += 2;
          break;
        }
        default: {  // D and N: made by the native side, not spans of the reply
          ASSERT_EQ(static_cast<int32_t>(JavaTextKind::kNative) << kKindShift, r.d[p + 1]);
          ASSERT_LT(static_cast<size_t>(r.d[p]), r.strings.size());
          const std::string& made = r.strings[static_cast<size_t>(r.d[p])];
          if (a.field.kind == 'D') {
            EXPECT_EQ(a.text, made);
          } else {
            EXPECT_TRUE(std::regex_match(made, kTimeText)) << made;
          }
          p += 2;
        }
      }
    }
  }
  EXPECT_EQ(static_cast<int32_t>(p), r.d[kEnd]) << "calls beyond those of the layout";
}

std::vector<int32_t> AllTypes() {
  std::vector<int32_t> types;
  for (const Layout& l : Layouts()) types.insert(types.end(), l.types.begin(), l.types.end());
  return types;
}

TEST(Description, EveryLayoutIsDescribedAsItsFieldsSay) {
  for (const int32_t type : AllTypes()) {
    for (const int entries : {0, 1, 3}) {
      SCOPED_TRACE("type " + std::to_string(type) + ", " + std::to_string(entries) + " entries");
      const Sample s = MakeSample(type, entries);
      const Described r = Describe(s.reply, type);
      EXPECT_EQ(MapOutcome::kDecoded, r.outcome.kind);
      EXPECT_EQ(MapOutcome::kDecoded, r.d[kOutcome]);
      EXPECT_EQ(s.result, r.d[kResult]);
      EXPECT_EQ(0, r.d[kFlags] & (kTooSmall | kCallsMade));
      EXPECT_EQ(0, r.d[kListEndAt]);
      ExpectCalls(s, r, JavaTextKind::kLatin1);
    }
  }
}

// Texts that are not ASCII: Java makes those that read alike either way,
// the native side the others.
TEST(Description, EveryTextGetsTheKindItsBytesCallFor) {
  const struct {
    SampleTexts texts;
    JavaTextKind kind;
  } kCases[] = {
      {SampleTexts::kUtf8, JavaTextKind::kUtf8},
      {SampleTexts::kLatin1, JavaTextKind::kLatin1},
      {SampleTexts::kNative, JavaTextKind::kNative},
  };
  for (const auto& c : kCases) {
    for (const int32_t type : AllTypes()) {
      SCOPED_TRACE("type " + std::to_string(type) + ", kind " + std::to_string(static_cast<int>(c.kind)));
      const Sample s = MakeSample(type, 2, c.texts);
      ExpectCalls(s, Describe(s.reply, type), c.kind);
    }
  }
}

TEST(Description, ALongReplyReadAWindowAtATimeIsDescribedAlike) {
  for (const Layout& l : Layouts()) {
    if (!l.HasEntries()) continue;
    const int32_t type = l.types[0];
    SCOPED_TRACE(l.decoder);
    const Sample s = MakeSample(type, 40, SampleTexts::kNative);
    const Described whole = Describe(s.reply, type);
    VectorSource source(s.reply);
    const Described windowed = Describe(s.reply, type, 1 << 20, Reply::kMinWindow, &source);
    EXPECT_EQ(whole.d, windowed.d);
    EXPECT_EQ(whole.strings, windowed.strings);
    EXPECT_LE(source.largest, Reply::kMinWindow);
    EXPECT_GT(source.copied, 0u);
  }
}

// A window holds the longest header and the longest entry of any layout.
TEST(Description, EveryHeaderAndEntryFitsTheLeastWindow) {
  for (const Layout& l : Layouts()) {
    EXPECT_LE(l.firstEntry, Reply::kMinWindow) << l.decoder;
    EXPECT_LE(l.entrySize, Reply::kMinWindow) << l.decoder;
  }
}

// Java sizes the array by the reply's length: no layout needs more.
TEST(Description, NoReplyNeedsMoreIntsThanItsLengthAllows) {
  for (const int32_t type : AllTypes()) {
    for (const int entries : {0, 1, 50}) {
      const Sample s = MakeSample(type, entries, SampleTexts::kNative);
      const Described r = Describe(s.reply, type);
      EXPECT_LE(static_cast<size_t>(r.d[kEnd]), MaxDescription(s.reply.size()))
          << "type " << type << ", " << entries << " entries";
    }
  }
}

TEST(Description, AnArrayTooSmallIsToldHowManyIntsItNeeds) {
  const Sample s = MakeSample(6, 300);
  const Described whole = Describe(s.reply, 6);
  for (const size_t capacity : {kFirstCall, kFirstCall + 20, size_t{2000}}) {
    SCOPED_TRACE(capacity);
    const Described r = Describe(s.reply, 6, capacity);
    EXPECT_EQ(kTooSmall, r.d[kFlags] & kTooSmall);
    EXPECT_EQ(whole.d[kEnd], r.d[kEnd]);
    EXPECT_EQ(capacity, r.d.size());  // nothing written past it
  }
}

// The line that says where a list ended is mapData's after the calls before
// it; Java makes those later, so the sink keeps the line for Java to have
// written once they have been made.
TEST(Description, AListEndedAtABadUrlIsNotedNotTraced) {
  for (const int32_t type : {1, 3}) {
    SCOPED_TRACE(type);
    const Layout& l = LayoutOf(type);
    Sample s = MakeSample(type, 3);
    StoreInt32LE(s.reply.data() + l.firstEntry + l.entrySize + l.urlLenAt, 9);
    TraceCapture capture;
    const Described r = Describe(s.reply, type);
    EXPECT_EQ(0, CountPrefixed(capture.Lines(), "Error: ")) << capture.Text();
    EXPECT_EQ(2, r.d[kListEndAt]);
    EXPECT_EQ(9, r.d[kListEndUrlLen]);
    s.calls.resize(2);  // the header and entry 1
    ExpectCalls(s, r, JavaTextKind::kLatin1);

    TraceCapture mapData;
    RecordingSink recording;
    MapData(s.reply.data(), s.reply.size(), type, recording);
    EXPECT_EQ(1, CountPrefixed(mapData.Lines(), "Error: bad URL idx<2> urlLen=9"));
  }
}

// What the intake answers itself is described without calls, with the
// result mapData gives, and with mapData's "Error: " lines.
TEST(Description, RepliesTheIntakeAnswersCarryItsOutcome) {
  std::vector<uint8_t> status(28, 0);
  StoreInt32LE(status.data(), 28);
  std::copy_n("LOC_NOT_FOUND  ", 15, status.begin() + 4);
  const Described s = Describe(status, 6);
  EXPECT_EQ(MapOutcome::kStatusReply, s.d[kOutcome]);
  EXPECT_EQ(4, s.d[kResult]);
  EXPECT_EQ(static_cast<int32_t>(kFirstCall), s.d[kEnd]);

  Sample cut = MakeSample(6, 2);
  StoreInt32LE(cut.reply.data() + LayoutOf(6).countAt, 3);
  TraceCapture capture;
  const Described refused = Describe(cut.reply, 6);
  EXPECT_EQ(MapOutcome::kRefused, refused.d[kOutcome]);
  EXPECT_EQ(1, refused.d[kResult]);
  EXPECT_EQ(static_cast<int32_t>(kFirstCall), refused.d[kEnd]);
  EXPECT_EQ(1, CountPrefixed(capture.Lines(), "Error: ProcessResponseTimeData: reply of"));

  const Sample added = MakeSample(10, 0);
  const Described rc = Describe(added.reply, 10);
  EXPECT_EQ(MapOutcome::kDecoded, rc.d[kOutcome]);
  EXPECT_EQ(7, rc.d[kResult]);
  EXPECT_EQ(static_cast<int32_t>(kFirstCall), rc.d[kEnd]);
}

TEST(Description, AReplyNotOfItsTypeCarriesTheReason) {
  VectorOut out(kFirstCall);
  TypeCheck check;
  check.fit = TypeFit::kOtherTypesName;
  check.otherType = 4;
  DescribeWithoutCalls(out, kNotOfType, 1, 0, check);
  EXPECT_EQ(kNotOfType, out.ints[kOutcome]);
  EXPECT_EQ(1, out.ints[kResult]);
  EXPECT_EQ(static_cast<int32_t>(TypeFit::kOtherTypesName), out.ints[kTypeFit]);
  EXPECT_EQ(4, out.ints[kTypeDetail]);

  check = {};
  check.fit = TypeFit::kNotOfTypesLength;
  check.size = 396;
  check.entrySize = 528;
  DescribeWithoutCalls(out, kNotOfType, 1, 0, check);
  EXPECT_EQ(396, out.ints[kTypeDetail]);
  EXPECT_EQ(528, out.ints[kTypeEntrySize]);
}

}  // namespace
}  // namespace wyn::test
