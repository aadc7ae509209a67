// The describing sink: what it writes down for Java, checked against the
// layouts of tests/data/layouts.txt rather than against the decoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "reports/describe.h"
#include "reports/intake.h"
#include "test_data.h"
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

// The caller's texts array, written a part at a time.
class VectorTextsOut final : public TextsOut {
 public:
  explicit VectorTextsOut(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool Write(size_t at, const uint8_t* values, size_t n) override {
    if (at > bytes_.size() || n > bytes_.size() - at) return false;
    std::copy(values, values + n, bytes_.begin() + static_cast<long>(at));
    ++writes;
    return true;
  }
  int writes = 0;

 private:
  std::vector<uint8_t>& bytes_;
};

struct Described {
  MapOutcome outcome;
  std::vector<int32_t> d;
  std::vector<uint8_t> texts;        // the texts copied side by side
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

// How the reply is read: whole from memory the decode owns, a window at a
// time (window and source given), or where another thread may write it.
enum class Read { kOwned, kShared };
// Where the texts Java makes go: written in place, or a part at a time.
enum class Texts { kInPlace, kThrough };

Described Describe(const std::vector<uint8_t>& reply, int32_t type, size_t capacity = 1 << 20,
                   size_t window = 0, VectorSource* source = nullptr, Read read = Read::kOwned,
                   size_t textRoom = 0, Texts textsGo = Texts::kInPlace) {
  VectorOut out(capacity);
  DescribingSink sink(reply.size(), out);
  Described r{};
  r.texts.assign(textRoom, 0xA5);
  VectorTextsOut textsOut(r.texts);
  if (textRoom > 0 && textsGo == Texts::kInPlace) sink.CopyTextsTo(r.texts.data(), r.texts.size());
  if (textRoom > 0 && textsGo == Texts::kThrough) sink.CopyTextsThrough(textsOut, r.texts.size());
  if (read == Read::kShared) {
    // Exactly the reply's bytes on the heap: a read past them stops the
    // sanitizer build.
    const std::unique_ptr<uint8_t[]> bytes(new uint8_t[reply.size()]);
    std::copy(reply.begin(), reply.end(), bytes.get());
    const SharedReply shared(bytes.get(), reply.size());
    r.outcome = MapData(shared.reply(), reply.size(), type, sink);
  } else if (window == 0) {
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
  EXPECT_FALSE(sink.OutOfMemory());
  sink.Strings().ForEach([&](const char* bytes, size_t size) {
    r.strings.emplace_back(bytes, size);
    return true;
  });
  return r;
}

int32_t Word(int32_t slot, size_t args) {
  return slot | static_cast<int32_t>(args) << kArgCountShift;
}

const wyntest::Layouts& AllLayouts() {
  static const wyntest::Layouts layouts = wyntest::ReadLayouts(WYN_TEST_DATA_DIR);
  return layouts;
}

const wyntest::Layout& LayoutOf(int32_t type) { return AllLayouts().at(type); }

wyntest::Sample SampleOf(int32_t type, int entries, int count,
                         wyntest::Texts texts = wyntest::Texts::kPlain) {
  return wyntest::MakeSample(AllLayouts(), type, entries, count, texts);
}

const std::regex kTimeText(
    "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
    "[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n");

// The strings the native side made, the page report's time of decoding
// (which two decodes a second apart make differently) as "<time>".
std::vector<std::string> Untimed(std::vector<std::string> strings) {
  for (std::string& s : strings) {
    if (std::regex_match(s, kTimeText)) s = "<time>";
  }
  return strings;
}

std::string Quoted(const std::vector<uint16_t>& units) {
  return wyntest::Quote(std::u16string(units.begin(), units.end()));
}

// The description read as Java reads it, call by call, in the form the
// samples give their calls: setData("a",1,2). The argument kinds come from
// the layout's fields, as Java's dispatchers take them from the interfaces.
std::vector<std::string> ReadAsJava(const wyntest::Layout& l, const Described& r) {
  std::vector<std::string> calls;
  size_t p = kFirstCall;
  while (p < static_cast<size_t>(r.d[kEnd])) {
    const int32_t word = r.d[p++];
    const bool entry = (word & 0xFF) == kEntryCall;
    const std::vector<wyntest::Field>& fields = entry ? l.entryArgs : l.headerArgs;
    EXPECT_EQ(Word(entry ? kEntryCall : kHeaderCall, fields.size()), word) << "call at " << p - 1;
    if (testing::Test::HasFailure()) return calls;
    std::string call = (entry ? l.entry : l.header) + "(";
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) call += ",";
      const char kind = fields[i].kind;
      if (kind == 'I' || kind == 'F') {
        call += std::to_string(r.d[p++]);
        continue;
      }
      const int32_t where = r.d[p];
      const auto textKind = static_cast<JavaTextKind>((r.d[p + 1] >> kKindShift) & kKindMask);
      const size_t length = static_cast<size_t>(r.d[p + 1] & 0xFFFF);
      p += 2;
      std::string bytes;
      if (textKind == JavaTextKind::kNative) {
        EXPECT_EQ(0u, length);
        bytes = r.strings.at(static_cast<size_t>(where));
      } else {
        EXPECT_NE('N', kind) << "the time of decoding is made natively";
        EXPECT_NE('D', kind) << "a display text is made natively";
        EXPECT_LE(static_cast<size_t>(where) + length, r.texts.size());
        if (static_cast<size_t>(where) + length > r.texts.size()) return calls;
        bytes.assign(r.texts.begin() + where, r.texts.begin() + where + static_cast<long>(length));
      }
      call += kind == 'N' && std::regex_match(bytes, kTimeText)
                  ? "\"<time>\""
                  : Quoted(JavaString(textKind, bytes));
    }
    calls.push_back(call + ")");
  }
  return calls;
}

std::vector<int32_t> AllTypes() {
  std::vector<int32_t> types;
  for (const auto& entry : AllLayouts()) types.push_back(entry.first);
  return types;
}

// Writes `text` with its NUL into every text field of the reply that it
// fits, header and entries.
void PutTexts(const wyntest::Layout& l, int entries, const std::string& text,
              std::vector<uint8_t>* reply) {
  const auto put = [&](const std::vector<wyntest::Field>& fields, size_t base) {
    for (const wyntest::Field& f : fields) {
      if (f.kind != 'T' || text.size() >= static_cast<size_t>(f.width)) continue;
      std::copy(text.begin(), text.end(), reply->begin() + static_cast<long>(base) + f.offset);
      (*reply)[base + static_cast<size_t>(f.offset) + text.size()] = 0;
    }
  };
  put(l.headerArgs, 0);
  for (int k = 0; k < entries && l.HasEntries(); ++k) {
    put(l.entryArgs, static_cast<size_t>(l.firstEntry + k * l.entrySize));
  }
}

// Read as Java reads it, the description of every layout's sample makes the
// sample's calls, texts of every kind of the samples included.
TEST(Description, EveryLayoutIsDescribedAsItsLayoutSays) {
  for (const int32_t type : AllTypes()) {
    for (const wyntest::Texts texts :
         {wyntest::Texts::kPlain, wyntest::Texts::kFullWidth, wyntest::Texts::kBadUtf8}) {
      for (const auto& [entries, count] :
           std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {3, 3}, {2, 3}}) {
        SCOPED_TRACE("type " + std::to_string(type) + ", texts " +
                     std::to_string(static_cast<int>(texts)) + ", " + std::to_string(entries) +
                     " entries, count " + std::to_string(count));
        const wyntest::Sample s = SampleOf(type, entries, count, texts);
        const Described r = Describe(s.reply, type);
        EXPECT_EQ(s.result == 1 && count > entries ? MapOutcome::kRefused : MapOutcome::kDecoded,
                  r.d[kOutcome]);
        EXPECT_EQ(s.result, r.d[kResult]);
        EXPECT_EQ(0, r.d[kFlags] & (kTooSmall | kCallsMade));
        EXPECT_EQ(0, r.d[kListEndAt]);
        EXPECT_EQ(s.calls, ReadAsJava(LayoutOf(type), r));
      }
    }
  }
}

// The texts Java makes are copied side by side into the texts buffer, in
// the order of the calls, each as its field holds it: Java never reads the
// reply itself. Written in place or a part at a time, alike.
TEST(Description, TheTextsJavaMakesLieSideBySideInTheTextsBuffer) {
  for (const int32_t type : AllTypes()) {
    for (const Texts textsGo : {Texts::kInPlace, Texts::kThrough}) {
      SCOPED_TRACE("type " + std::to_string(type) +
                   (textsGo == Texts::kThrough ? ", a part at a time" : ", in place"));
      const wyntest::Layout& l = LayoutOf(type);
      const wyntest::Sample s = SampleOf(type, 30, 30, wyntest::Texts::kFullWidth);
      const Described r =
          Describe(s.reply, type, 1 << 20, 0, nullptr, Read::kOwned, s.reply.size(), textsGo);
      size_t p = kFirstCall;
      int32_t next = 0;  // where the next text goes
      const auto expect = [&](const std::vector<wyntest::Field>& fields, size_t base) {
        ++p;  // the call's own int
        for (const wyntest::Field& f : fields) {
          if (f.kind != 'T') {
            p += f.kind == 'I' || f.kind == 'F' ? 1 : 2;
            continue;
          }
          const int32_t width = std::min(f.width, static_cast<int32_t>(kMaxTextWidth));
          EXPECT_EQ(next, r.d[p]) << "field T" << f.offset;
          EXPECT_EQ(width, r.d[p + 1]) << "field T" << f.offset;
          const auto field = s.reply.begin() + static_cast<long>(base) + f.offset;
          EXPECT_TRUE(std::equal(field, field + width, r.texts.begin() + next))
              << "field T" << f.offset;
          next += width;
          p += 2;
        }
      };
      if (!l.header.empty()) expect(l.headerArgs, 0);
      for (int k = 0; k < 30 && l.HasEntries(); ++k) {
        expect(l.entryArgs, static_cast<size_t>(l.firstEntry + k * l.entrySize));
      }
      EXPECT_EQ(static_cast<int32_t>(p), r.d[kEnd]);
    }
  }
}

// The calls mapData makes of a list or record, read from the reply by its
// layout (the samples' form; a text as the native rules make its string).
std::vector<std::string> CallsOfReply(const wyntest::Layout& l, const std::vector<uint8_t>& reply) {
  const auto call = [&](const std::string& method, const std::vector<wyntest::Field>& fields,
                        size_t base) {
    std::string c = method + "(";
    for (size_t i = 0; i < fields.size(); ++i) {
      const wyntest::Field& f = fields[i];
      const uint8_t* at = reply.data() + base + static_cast<size_t>(f.offset);
      if (i > 0) c += ",";
      if (f.kind == 'I') {
        c += std::to_string(LoadInt32LE(at));
      } else if (f.kind == 'F') {
        c += (LoadInt32LE(at) & f.width) == f.width ? "1" : "0";
      } else if (f.kind == 'N') {
        c += "\"<time>\"";
      } else {
        const size_t n = strnlen(reinterpret_cast<const char*>(at), static_cast<size_t>(f.width));
        const std::string bytes(reinterpret_cast<const char*>(at), n);
        c += f.kind == 'D' ? wyntest::Quote(wyntest::DisplayUrl(wyntest::Latin1(bytes)))
                           : Quoted(JavaString(JavaTextKind::kNative, bytes));
      }
    }
    return c + ")";
  };
  std::vector<std::string> calls = {call(l.header, l.headerArgs, 0)};
  const int32_t count = l.HasEntries() ? LoadInt32LE(reply.data() + l.countAt) : 0;
  for (int32_t k = 0; k < count; ++k) {
    calls.push_back(
        call(l.entry, l.entryArgs, static_cast<size_t>(l.firstEntry + k * l.entrySize)));
  }
  return calls;
}

// The kinds of the text arguments (T fields) of a description, in order.
std::vector<JavaTextKind> TextKinds(const wyntest::Layout& l, const Described& r) {
  std::vector<JavaTextKind> kinds;
  for (size_t p = kFirstCall; p < static_cast<size_t>(r.d[kEnd]);) {
    const bool entry = (r.d[p++] & 0xFF) == kEntryCall;
    for (const wyntest::Field& f : entry ? l.entryArgs : l.headerArgs) {
      if (f.kind == 'I' || f.kind == 'F') {
        ++p;
        continue;
      }
      if (f.kind == 'T') kinds.push_back(static_cast<JavaTextKind>(r.d[p + 1] >> kKindShift));
      p += 2;
    }
  }
  return kinds;
}

// Texts Java can make itself are copied for it (Latin-1, or UTF-8 that
// reads the same in Java; UTF-8 of characters up to U+00FF as their Latin-1
// bytes); the others the native side makes. Either way Java gets the string
// mapData makes.
TEST(Description, EveryTextGetsTheKindItsBytesCallFor) {
  const struct {
    const char* what;
    std::string text;
    JavaTextKind kind;  // as described
  } kCases[] = {
      {"UTF-8 of two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       JavaTextKind::kUtf8},
      {"UTF-8 of characters up to U+00FF", "S\xC3\xA3o Paulo \xC2\xA0\xC2\x80\xC3\xBF",
       JavaTextKind::kLatin1},
      {"Latin-1 bytes", "caf\xE9", JavaTextKind::kLatin1},
      {"a cut sequence", "\xE2\x82", JavaTextKind::kLatin1},
      {"modified UTF-8's NUL", "a\xC0\x80z", JavaTextKind::kNative},
      {"a surrogate pair in modified UTF-8", "\xED\xA0\xBD\xED\xB8\x80", JavaTextKind::kNative},
      {"valid and stray bytes mixed", "\xC3\xA9\xE9", JavaTextKind::kNative},
      // Each side of the characters that go to Java as their Latin-1 bytes.
      {"U+007F", "a\x7F", JavaTextKind::kLatin1},
      {"U+0080", "a\xC2\x80", JavaTextKind::kLatin1},
      {"U+00FF", "a\xC3\xBF", JavaTextKind::kLatin1},
      {"U+0100", "a\xC4\x80", JavaTextKind::kUtf8},
      {"U+017F", "a\xC5\xBF", JavaTextKind::kUtf8},
      {"Polish", "M\xC4\x85ka \xC4\x87ma", JavaTextKind::kUtf8},
  };
  for (const auto& c : kCases) {
    for (const int32_t type : AllTypes()) {
      SCOPED_TRACE(std::string(c.what) + ", type " + std::to_string(type));
      const wyntest::Layout& l = LayoutOf(type);
      if (l.header.empty()) continue;  // types 10 and 11 call nothing
      std::vector<uint8_t> reply = SampleOf(type, 2, 2).reply;
      PutTexts(l, 2, c.text, &reply);
      const Described r = Describe(reply, type, 1 << 20, 0, nullptr, Read::kOwned, reply.size());
      EXPECT_EQ(CallsOfReply(l, reply), ReadAsJava(l, r));
      // Read in place with the texts side by side (characters up to U+00FF
      // as their Latin-1 bytes there), Java makes the same strings.
      const Described side =
          Describe(reply, type, 1 << 20, 0, nullptr, Read::kShared, reply.size());
      EXPECT_EQ(CallsOfReply(l, reply), ReadAsJava(l, side));
      // A field too narrow for the text keeps the sample's ASCII.
      std::vector<JavaTextKind> kinds;
      for (int k = 0; k <= (l.HasEntries() ? 2 : 0); ++k) {
        for (const wyntest::Field& f : k == 0 ? l.headerArgs : l.entryArgs) {
          if (f.kind != 'T') continue;
          kinds.push_back(c.text.size() < static_cast<size_t>(f.width) ? c.kind
                                                                       : JavaTextKind::kLatin1);
        }
      }
      EXPECT_EQ(kinds, TextKinds(l, r));
    }
  }
}

TEST(Description, ALongReplyReadAWindowAtATimeIsDescribedAlike) {
  for (const int32_t type : AllTypes()) {
    const wyntest::Layout& l = LayoutOf(type);
    if (!l.HasEntries()) continue;
    SCOPED_TRACE(l.decoder);
    const wyntest::Sample s = SampleOf(type, 40, 40, wyntest::Texts::kBadUtf8);
    const Described whole = Describe(s.reply, type);
    VectorSource source(s.reply);
    const Described windowed = Describe(s.reply, type, 1 << 20, Reply::kMinWindow, &source);
    EXPECT_EQ(whole.d, windowed.d);
    EXPECT_EQ(Untimed(whole.strings), Untimed(windowed.strings));
    EXPECT_LE(source.largest, Reply::kMinWindow);
    EXPECT_GT(source.copied, 0u);
  }
}

// Read where the caller keeps it (each text copied as it is measured), a
// reply is described as when the decode owns it: every layout, with texts
// of every kind and texts that fill their fields. With room for the texts
// side by side, Java reads the same strings from there; with room for only
// some, the native side makes the rest.
TEST(Description, AReplyReadWhereItLiesIsDescribedAlike) {
  const wyntest::Texts kinds[] = {wyntest::Texts::kPlain, wyntest::Texts::kBadUtf8,
                                  wyntest::Texts::kFullWidth};
  for (const int32_t type : AllTypes()) {
    const wyntest::Layout& l = LayoutOf(type);
    for (const wyntest::Texts texts : kinds) {
      SCOPED_TRACE(l.decoder + ", texts " + std::to_string(static_cast<int>(texts)));
      const int entries = l.HasEntries() ? 40 : 0;
      const wyntest::Sample s = SampleOf(type, entries, entries, texts);
      const Described owned = Describe(s.reply, type);
      const Described shared = Describe(s.reply, type, 1 << 20, 0, nullptr, Read::kShared);
      EXPECT_EQ(owned.outcome.result, shared.outcome.result);
      EXPECT_EQ(owned.d, shared.d);
      EXPECT_EQ(Untimed(owned.strings), Untimed(shared.strings));
      const std::vector<std::string> calls = ReadAsJava(l, owned);
      for (const size_t room : {s.reply.size(), size_t{100}, size_t{0}}) {
        for (const Texts textsGo : {Texts::kInPlace, Texts::kThrough}) {
          SCOPED_TRACE("room for texts " + std::to_string(room) +
                       (textsGo == Texts::kThrough ? ", a part at a time" : ""));
          const Described side =
              Describe(s.reply, type, 1 << 20, 0, nullptr, Read::kShared, room, textsGo);
          EXPECT_EQ(calls, ReadAsJava(l, side));
        }
      }
    }
  }
}

// Read where the caller keeps it, a reply's header is read from the copy
// taken when reading began: a thread that then writes the length word, the
// name and the count changes nothing of what is decoded.
TEST(Description, AReplyReadWhereItLiesKeepsTheHeaderItFirstRead) {
  for (const int32_t type : AllTypes()) {
    const wyntest::Layout& l = LayoutOf(type);
    if (!l.HasEntries()) continue;
    SCOPED_TRACE(l.decoder);
    const wyntest::Sample s = SampleOf(type, 40, 40);
    const Described owned = Describe(s.reply, type);
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[s.reply.size()]);
    std::copy(s.reply.begin(), s.reply.end(), bytes.get());
    const SharedReply shared(bytes.get(), s.reply.size());
    // Another thread's writes, after the copy: every header byte.
    std::fill(bytes.get(), bytes.get() + l.firstEntry, uint8_t{0xFF});
    VectorOut out(1 << 20);
    DescribingSink sink(s.reply.size(), out);
    const MapOutcome outcome = MapData(shared.reply(), s.reply.size(), type, sink);
    sink.Finish(outcome, {});
    EXPECT_EQ(owned.outcome.result, outcome.result);
    EXPECT_EQ(owned.d, out.ints);
  }
}

// The type check of a reply read where it lies reads the header from the
// copy taken when reading began, as the decode does: a thread that then
// writes another type's name changes nothing.
TEST(Description, TheTypeCheckOfAReplyReadWhereItLiesReadsTheHeaderCopy) {
  std::vector<uint8_t> reply = SampleOf(6, 40, 40).reply;
  std::copy_n("AV_RESPTIME_REP", 16, reply.begin() + 4);
  const auto describe = [&](const std::vector<uint8_t>& at, size_t writeAt,
                            const std::vector<uint8_t>& write) {
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[at.size()]);
    std::copy(at.begin(), at.end(), bytes.get());
    const SharedReply shared(bytes.get(), at.size());
    std::copy(write.begin(), write.end(), bytes.get() + writeAt);
    VectorOut out(1 << 20);
    DescribingSink sink(at.size(), out);
    DescribeShared(shared, at.size(), 6, sink, out);
    return out.ints;
  };
  const std::vector<int32_t> unwritten = describe(reply, 0, {});
  ASSERT_EQ(MapOutcome::kDecoded, unwritten[kOutcome]);
  ASSERT_EQ(static_cast<int32_t>(TypeFit::kFits), unwritten[kTypeFit]);
  const std::string other = "RELABL_REPORT  ";
  const struct {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
  } kWrites[] = {
      {"another type's name", 4, std::vector<uint8_t>(other.begin(), other.end())},
  };
  for (const auto& w : kWrites) {
    SCOPED_TRACE(w.what);
    EXPECT_EQ(unwritten, describe(reply, w.at, w.bytes));
    // The same write made before reading began is refused.
    std::vector<uint8_t> written = reply;
    std::copy(w.bytes.begin(), w.bytes.end(), written.begin() + static_cast<long>(w.at));
    EXPECT_EQ(kNotOfType, describe(written, 0, {})[kOutcome]);
  }
}

// A hold that moves the reply at each renewal, as a collector may, and
// frees where it was: a read of the old place stops the sanitizer build.
// The renewal at which the reply cannot be had again, if any, ends the
// reads.
class MovingHold final : public ReplyHold {
 public:
  MovingHold(const std::vector<uint8_t>& reply, size_t holdBytes, int lostAt = -1)
      : reply_(reply), holdBytes_(holdBytes), lostAt_(lostAt), bytes_(Copy()) {}

  const uint8_t* bytes() const { return bytes_.get(); }
  size_t HoldBytes() const override { return holdBytes_; }
  const uint8_t* Renew() override {
    EXPECT_FALSE(lost) << "taken again after it could not be";
    bytes_.reset();
    if (renewals++ == lostAt_) {
      lost = true;
      return nullptr;
    }
    bytes_ = Copy();
    return bytes_.get();
  }
  int renewals = 0;
  bool lost = false;

 private:
  std::unique_ptr<uint8_t[]> Copy() const {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[reply_.size()]);
    std::copy(reply_.begin(), reply_.end(), copy.get());
    return copy;
  }
  const std::vector<uint8_t>& reply_;
  size_t holdBytes_;
  int lostAt_;
  std::unique_ptr<uint8_t[]> bytes_;
};

// Let go and taken again every few entries, a reply read where it lies is
// described as when it is held all along: every list layout, texts of
// every kind, holds shorter and longer than an entry.
TEST(Description, AReplyHeldAPartAtATimeIsDescribedAlike) {
  for (const int32_t type : AllTypes()) {
    const wyntest::Layout& l = LayoutOf(type);
    if (!l.HasEntries()) continue;
    for (const wyntest::Texts texts : {wyntest::Texts::kPlain, wyntest::Texts::kBadUtf8}) {
      for (const size_t holdBytes : {size_t{1}, size_t{1000}, size_t{5000}}) {
        SCOPED_TRACE(l.decoder + ", hold of " + std::to_string(holdBytes) + " bytes");
        const wyntest::Sample s = SampleOf(type, 40, 40, texts);
        const auto describe = [&](ReplyHold* hold, const uint8_t* bytes) {
          const SharedReply shared(bytes, s.reply.size(), hold);
          VectorOut out(1 << 20);
          DescribingSink sink(s.reply.size(), out);
          DescribeShared(shared, s.reply.size(), type, sink, out);
          return out.ints;
        };
        MovingHold hold(s.reply, holdBytes);
        EXPECT_EQ(describe(nullptr, s.reply.data()), describe(&hold, hold.bytes()));
        // A new hold begins at the first entry at least holdBytes past the
        // last one's start.
        const size_t past = s.reply.size() - std::max<size_t>(l.firstEntry, Reply::kMinWindow);
        EXPECT_GE(hold.renewals, static_cast<int>(past / (holdBytes + l.entrySize)));
      }
    }
  }
}

// A reply that cannot be had again after a renewal is read no further:
// the rest reads as empty, and nothing of where it was is touched.
TEST(Description, AReplyThatCannotBeHeldAgainIsReadNoFurther) {
  const wyntest::Sample s = SampleOf(6, 100, 100);
  const Described whole = Describe(s.reply, 6);
  for (const int lostAt : {0, 3}) {
    SCOPED_TRACE("lost at renewal " + std::to_string(lostAt));
    MovingHold hold(s.reply, 1, lostAt);
    const SharedReply shared(hold.bytes(), s.reply.size(), &hold);
    VectorOut out(1 << 20);
    DescribingSink sink(s.reply.size(), out);
    DescribeShared(shared, s.reply.size(), 6, sink, out);
    EXPECT_TRUE(hold.lost);
    EXPECT_EQ(lostAt + 1, hold.renewals);
  }
}

// An allocator that gives `blocks` blocks, then none.
int blocksLeft = 0;
void* SomeBlocks(size_t size) {
  if (blocksLeft == 0) return nullptr;
  --blocksLeft;
  return std::malloc(size);
}

// When the memory for the texts the native side makes cannot be had, the
// decode ends there and says so: no call after it is described, and the
// process goes on (the sanitizer build checks that nothing is read or
// written past what was had). Every layout with texts the native side
// makes, out of memory at the first block and at the second.
TEST(Description, NoMemoryForATextEndsTheDecodeNotTheProcess) {
  for (const int32_t type : AllTypes()) {
    const wyntest::Layout& l = LayoutOf(type);
    const auto text = [](const wyntest::Field& f) { return f.kind != 'I' && f.kind != 'F'; };
    if (std::none_of(l.headerArgs.begin(), l.headerArgs.end(), text) &&
        std::none_of(l.entryArgs.begin(), l.entryArgs.end(), text)) {
      continue;  // nothing for the native side to make
    }
    for (const int blocks : {0, 1}) {
      SCOPED_TRACE(l.decoder + ", " + std::to_string(blocks) + " blocks to be had");
      // Texts that fill their fields, enough of them for more than a block.
      size_t perEntry = 0;
      for (const wyntest::Field& f : l.entryArgs) {
        if (f.kind == 'T') perEntry += static_cast<size_t>(f.width) + sizeof(uint32_t) + 1;
      }
      const int entries =
          perEntry == 0 ? 0 : static_cast<int>(2 * NativeTexts::kBlock / perEntry + 1);
      const wyntest::Sample s = SampleOf(type, entries, entries, wyntest::Texts::kFullWidth);
      VectorOut out(1 << 22);
      DescribingSink sink(s.reply.size(), out, SomeBlocks);
      blocksLeft = blocks;
      const MapOutcome outcome = MapData(s.reply.data(), s.reply.size(), type, sink);
      sink.Finish(outcome, {});
      size_t made = 0;
      sink.Strings().ForEach([&](const char*, size_t) { return ++made; });
      EXPECT_EQ(sink.Strings().Count(), made);
      if (blocks == 0 || entries > 0) {
        EXPECT_TRUE(sink.OutOfMemory());
        EXPECT_FALSE(sink.Call(Slot::kEntry, {Arg(1)})) << "a call described after";
      }
      // With memory, the same reply is described whole.
      EXPECT_FALSE(Describe(s.reply, type).d.empty());
    }
  }
}

// A window holds the longest header and the longest entry of any layout.
TEST(Description, EveryHeaderAndEntryFitsTheLeastWindow) {
  for (const auto& [type, l] : AllLayouts()) {
    EXPECT_LE(static_cast<size_t>(l.firstEntry), Reply::kMinWindow) << l.decoder;
    EXPECT_LE(static_cast<size_t>(l.entrySize), Reply::kMinWindow) << l.decoder;
  }
}

// Java sizes the array by the reply's length: no layout needs more.
TEST(Description, NoReplyNeedsMoreIntsThanItsLengthAllows) {
  for (const int32_t type : AllTypes()) {
    for (const int entries : {0, 1, 50}) {
      const wyntest::Sample s = SampleOf(type, entries, entries, wyntest::Texts::kBadUtf8);
      const Described r = Describe(s.reply, type);
      EXPECT_LE(static_cast<size_t>(r.d[kEnd]), MaxDescription(s.reply.size()))
          << "type " << type << ", " << entries << " entries";
    }
  }
}

TEST(Description, AnArrayTooSmallIsToldHowManyIntsItNeeds) {
  const wyntest::Sample s = SampleOf(6, 300, 300);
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
    const wyntest::Layout& l = LayoutOf(type);
    std::vector<uint8_t> reply = SampleOf(type, 3, 3).reply;
    StoreInt32LE(reply.data() + l.firstEntry + l.entrySize + l.urlLenAt, 9);
    TraceCapture capture;
    const Described r = Describe(reply, type);
    EXPECT_EQ(0, CountPrefixed(capture.Lines(), "Error: ")) << capture.Text();
    EXPECT_EQ(2, r.d[kListEndAt]);
    EXPECT_EQ(9, r.d[kListEndUrlLen]);
    std::vector<std::string> calls = CallsOfReply(l, reply);
    calls.resize(2);  // the header and entry 1
    EXPECT_EQ(calls, ReadAsJava(l, r));

    TraceCapture mapData;
    RecordingSink recording;
    MapData(reply.data(), reply.size(), type, recording);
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

  const wyntest::Sample cut = SampleOf(6, 2, 3);
  TraceCapture capture;
  const Described refused = Describe(cut.reply, 6);
  EXPECT_EQ(MapOutcome::kRefused, refused.d[kOutcome]);
  EXPECT_EQ(1, refused.d[kResult]);
  EXPECT_EQ(static_cast<int32_t>(kFirstCall), refused.d[kEnd]);
  EXPECT_EQ(1, CountPrefixed(capture.Lines(), "Error: ProcessResponseTimeData: reply of"));

  const wyntest::Sample added = SampleOf(10, 0, 0);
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
