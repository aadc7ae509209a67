// Fuzzes the reply intake and every decoder: any bytes, as the Java array of
// one reply, for any report type, with tracing on.
//
// Input: one control byte, then the reply array (its reportLen is whatever
// its first four bytes say).
//   bits 0-4  report type: 0 to 23 as they stand, then odd values (negative,
//             huge, and values whose low byte is a valid type)
//   bit 5     overwrite reportLen with the array's length, so that mutated
//             replies reach the decoders instead of the length check
//   bits 6-7  make the report object fail: 1 at lookup, 2 at the header
//             call, 3 at the first entry call (as a Java exception would)
//
// The sink checks every call against the method it was bound to, the way
// the virtual machine would, and the decoder contract: one lookup, the
// header call before any entry, nothing after a failure. The same reply is
// then described, as the packaged API takes it, whole, a window at a time
// and where it lies (held a few entries at a time, moving between holds):
// every text a span of the texts buffer or a string made natively, the
// strings Java gets alike every way, and the type check refusing only
// replies that a decoder would see.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_trace.h"
#include "reports/describe.h"
#include "reports/intake.h"
#include "reports/java_text.h"
#include "reports/reply_type.h"
#include "reports/report_sink.h"
#include "support/jni_signature.h"

namespace {

[[noreturn]] void Violation(const char* what) {
  std::fprintf(stderr, "contract violation: %s\n", what);
  std::abort();
}

#define FUZZ_CHECK(cond)                    \
  do {                                      \
    if (!(cond)) Violation(#cond);          \
  } while (0)

// Argument kinds of a JNI method signature: true for a String. Only the
// kinds the decoders use are legal; anything else is a fault.
std::vector<bool> TextArgsOf(const char* signature) {
  std::vector<bool> kinds;
  FUZZ_CHECK(wyn::test::ParseCallbackSignature(signature, &kinds));
  return kinds;
}

// Modified UTF-8 as the virtual machine takes it, written for plainness, not
// speed: U+0001 to U+007F in one byte, U+0000 and U+0080 to U+07FF in two,
// U+0800 to U+FFFF (surrogates included) in three, nothing longer, no other
// overlong form.
bool IsModifiedUtf8Reference(const unsigned char* p, size_t n) {
  size_t i = 0;
  while (i < n) {
    const unsigned c = p[i];
    const auto cont = [&](size_t k) { return i + k < n && (p[i + k] & 0xC0) == 0x80; };
    if (c >= 0x01 && c <= 0x7F) {
      i += 1;
    } else if ((c & 0xE0) == 0xC0 && cont(1)) {
      const unsigned cp = (c & 0x1Fu) << 6 | (p[i + 1] & 0x3Fu);
      if (cp != 0 && cp < 0x80) return false;
      i += 2;
    } else if ((c & 0xF0) == 0xE0 && cont(1) && cont(2)) {
      const unsigned cp = (c & 0x0Fu) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
      if (cp < 0x800) return false;
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

// A text that the JNI sink hands to NewStringUTF as it stands must be valid
// modified UTF-8: anything else may bring the virtual machine down.
void CheckUtf8Choice(const char* bytes, size_t n) {
  if (wyn::IsModifiedUtf8(bytes, n)) {
    FUZZ_CHECK(IsModifiedUtf8Reference(reinterpret_cast<const unsigned char*>(bytes), n));
  }
}

// What a string argument goes through in the JNI sink, on an exactly sized
// heap buffer so that an overrun shows.
void ConvertLikeTheJniSink(const wyn::Text& text) {
  FUZZ_CHECK(text.size() <= wyn::kMaxTextWidth);
  FUZZ_CHECK(std::strlen(text.c_str()) == text.size());
  CheckUtf8Choice(text.c_str(), text.size());
  if (wyn::IsModifiedUtf8(text.c_str(), text.size())) return;
  std::unique_ptr<uint16_t[]> units(new uint16_t[text.size() + 1]);
  const size_t n = wyn::ConvertToUtf16(text.c_str(), text.size(), units.get());
  FUZZ_CHECK(n <= text.size());
}

class CheckingSink final : public wyn::ReportSink {
 public:
  explicit CheckingSink(int failAt) : failAt_(failAt) {}

  bool Bind(const wyn::Method& header, const wyn::Method* entry) override {
    FUZZ_CHECK(!bound_ && !failed_);  // one lookup per reply
    bound_ = true;
    headerKinds_ = TextArgsOf(header.signature);
    FUZZ_CHECK(header.name != nullptr && header.name[0] != '\0');
    hasEntry_ = entry != nullptr;
    if (hasEntry_) {
      FUZZ_CHECK(entry->name != nullptr && entry->name[0] != '\0');
      entryKinds_ = TextArgsOf(entry->signature);
    }
    if (failAt_ == 1) return Fail();
    return true;
  }

  bool Call(wyn::Slot slot, std::initializer_list<wyn::Arg> args) override {
    FUZZ_CHECK(bound_ && !failed_);
    ++calls_;
    if (slot == wyn::Slot::kHeader) {
      FUZZ_CHECK(headerCalls_ == 0 && entryCalls_ == 0);
      ++headerCalls_;
    } else {
      FUZZ_CHECK(hasEntry_ && headerCalls_ == 1);
      ++entryCalls_;
    }
    const std::vector<bool>& kinds = slot == wyn::Slot::kHeader ? headerKinds_ : entryKinds_;
    FUZZ_CHECK(args.size() == kinds.size());
    size_t i = 0;
    for (const wyn::Arg& arg : args) {
      FUZZ_CHECK(arg.is_text() == kinds[i]);
      if (arg.is_text()) ConvertLikeTheJniSink(arg.text());
      ++i;
    }
    if (failAt_ == calls_ + 1) return Fail();
    return true;
  }

  bool bound() const { return bound_; }
  bool failed() const { return failed_; }
  bool headerCalled() const { return headerCalls_ == 1; }

 private:
  bool Fail() {
    failed_ = true;
    return false;
  }

  int failAt_;
  bool bound_ = false;
  bool failed_ = false;
  bool hasEntry_ = false;
  int calls_ = 0;
  int headerCalls_ = 0;
  int entryCalls_ = 0;
  std::vector<bool> headerKinds_, entryKinds_;
};

// A description in memory, its ints checked as they come.
class DescriptionVector final : public wyn::DescriptionOut {
 public:
  bool Write(size_t at, const int32_t* ints, size_t n) override {
    if (ints_.size() < at + n) ints_.resize(at + n);
    std::memcpy(ints_.data() + at, ints, n * sizeof *ints);
    return true;
  }
  const std::vector<int32_t>& ints() const { return ints_; }

 private:
  std::vector<int32_t> ints_;
};

// The caller's texts array, written a part at a time.
class TextsVector final : public wyn::TextsOut {
 public:
  explicit TextsVector(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool Write(size_t at, const uint8_t* bytes, size_t n) override {
    FUZZ_CHECK(at <= bytes_.size() && n <= bytes_.size() - at);
    std::memcpy(bytes_.data() + at, bytes, n);
    return true;
  }

 private:
  std::vector<uint8_t>& bytes_;
};

// A hold that lets the reply go every `holdBytes` of entries and takes it
// again at another place, freeing the one before: a read of where it was
// stops the sanitizer build.
class MovingHold final : public wyn::ReplyHold {
 public:
  MovingHold(const uint8_t* bytes, size_t length, size_t holdBytes)
      : bytes_(bytes), length_(length), holdBytes_(holdBytes) {
    Copy();
  }
  const uint8_t* held() const { return copy_.get(); }
  size_t HoldBytes() const override { return holdBytes_; }
  const uint8_t* Renew() override {
    copy_.reset();
    Copy();
    return copy_.get();
  }

 private:
  void Copy() {
    copy_.reset(new uint8_t[length_ > 0 ? length_ : 1]);
    if (length_ > 0) std::memcpy(copy_.get(), bytes_, length_);
  }
  const uint8_t* bytes_;
  size_t length_;
  size_t holdBytes_;
  std::unique_ptr<uint8_t[]> copy_;
};

class ArraySource final : public wyn::ReplySource {
 public:
  ArraySource(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {}
  void CopyOut(size_t offset, size_t size, uint8_t* out) override {
    FUZZ_CHECK(offset <= length_ && size <= length_ - offset);
    std::memcpy(out, bytes_ + offset, size);
  }

 private:
  const uint8_t* bytes_;
  size_t length_;
};

// The describing sink, with the argument kinds of the methods it is bound
// to, so that the description can be read as Java reads it.
class KindsSink final : public wyn::ReportSink {
 public:
  explicit KindsSink(wyn::DescribingSink& inner) : inner_(inner) {}
  bool Bind(const wyn::Method& header, const wyn::Method* entry) override {
    headerKinds = TextArgsOf(header.signature);
    if (entry != nullptr) entryKinds = TextArgsOf(entry->signature);
    return inner_.Bind(header, entry);
  }
  bool Call(wyn::Slot slot, std::initializer_list<wyn::Arg> args) override {
    return inner_.Call(slot, args);
  }
  void EndList(int32_t k, int32_t urlLen) override { inner_.EndList(k, urlLen); }

  std::vector<bool> headerKinds, entryKinds;

 private:
  wyn::DescribingSink& inner_;
};

struct Description {
  wyn::MapOutcome outcome;
  std::vector<int32_t> ints;
  std::vector<std::string> strings;
  // The calls as Java reads them: the ints with each text left out, and
  // the string of every text, made by Java or natively, in order (the page
  // report's time of decoding as "<time>").
  std::vector<int32_t> calls;
  std::vector<std::u16string> texts;
};

// The string Java's constructor makes of a Latin-1 or a (checked)
// standard UTF-8 text.
std::u16string JavaString(int32_t kind, const uint8_t* p, size_t n) {
  std::u16string out;
  for (size_t i = 0; i < n;) {
    uint32_t c = p[i];
    size_t len = 1;
    if (kind == static_cast<int32_t>(wyn::JavaTextKind::kUtf8) && c >= 0x80) {
      len = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      c &= 0x3Fu >> (len - 1);
      for (size_t k = 1; k < len && i + k < n; ++k) c = c << 6 | (p[i + k] & 0x3F);
    }
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += len;
  }
  return out;
}

// The string the native side makes of a text: modified UTF-8 as the VM
// decodes it, anything else each byte as its own character but for
// standard UTF-8 sequences.
std::u16string NativeJavaString(const std::string& text) {
  std::u16string out;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  if (wyn::IsModifiedUtf8(text.data(), text.size())) {
    for (size_t i = 0; i < text.size();) {
      const unsigned c = p[i];
      const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
      uint32_t unit = len == 1 ? c : c & (len == 2 ? 0x1Fu : 0x0Fu);
      for (size_t k = 1; k < len; ++k) unit = unit << 6 | (p[i + k] & 0x3F);
      out += static_cast<char16_t>(unit);
      i += len;
    }
    return out;
  }
  std::vector<uint16_t> units(text.size() + 1);
  const size_t n = wyn::ConvertToUtf16(text.data(), text.size(), units.data());
  return std::u16string(units.begin(), units.begin() + static_cast<long>(n));
}

// How the packaged API's export reads a reply: copied whole with no room
// for texts (all made natively), through a window of the least size with
// its texts written a part at a time, or where the caller's array lies
// held a few entries at a time, its texts copied side by side; the texts
// buffer has room for half the array's bytes.
enum class Read { kWhole, kWindowed, kShared };

// The page report's time of decoding, "Www Mmm DD HH:MM:SS YYYY\n", which
// two decodes a second apart make differently.
bool IsTimeText(const std::string& s) {
  static const char kShape[] = "aaa aaa 00 00:00:00 0000\n";
  if (s.size() != sizeof kShape - 1) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool digit = s[i] >= '0' && s[i] <= '9';
    const bool letter = (s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z');
    if (kShape[i] == 'a' ? !letter : kShape[i] == '0' ? !digit : s[i] != kShape[i]) return false;
  }
  return true;
}

// Describes the reply as `read` says, and reads the description as Java
// does: every call of a bound method with its arguments, every text a span
// of the texts buffer or a string made.
Description Describe(const uint8_t* bytes, size_t arrayLength, int32_t reportType, Read read,
                     size_t holdBytes = 0) {
  namespace d_ = wyn::description;
  DescriptionVector out;
  Description d;
  const int32_t length = arrayLength >= 4 ? wyn::LoadInt32LE(bytes) : 0;
  const size_t replyLength = length > 0 && static_cast<uint64_t>(length) <= arrayLength
                                 ? static_cast<size_t>(length)
                                 : arrayLength;
  wyn::DescribingSink describing(replyLength, out);
  KindsSink sink(describing);
  std::vector<uint8_t> textRoom(read == Read::kWhole ? 0 : arrayLength / 2);
  TextsVector textsOut(textRoom);
  if (read == Read::kShared) describing.CopyTextsTo(textRoom.data(), textRoom.size());
  if (read == Read::kWindowed) describing.CopyTextsThrough(textsOut, textRoom.size());
  if (read == Read::kShared) {
    MovingHold hold(bytes, arrayLength, holdBytes);
    const wyn::SharedReply shared(hold.held(), arrayLength, holdBytes > 0 ? &hold : nullptr);
    d.outcome = wyn::MapData(shared.reply(), arrayLength, reportType, sink);
  } else if (read == Read::kWindowed) {
    // As the bridge does: the window holds the reply's first bytes.
    std::unique_ptr<uint8_t[]> window(new uint8_t[wyn::Reply::kMinWindow]);
    std::memcpy(window.get(), bytes, wyn::Reply::kMinWindow);
    ArraySource source(bytes, replyLength);
    const wyn::Reply reply(window.get(), wyn::Reply::kMinWindow, replyLength, source);
    d.outcome = wyn::MapData(reply, arrayLength, reportType, sink);
  } else {
    d.outcome = wyn::MapData(bytes, arrayLength, reportType, sink);
  }
  describing.Finish(d.outcome, {});
  FUZZ_CHECK(!describing.OutOfMemory());
  d.ints = out.ints();
  describing.Strings().ForEach([&](const char* text, size_t size) {
    FUZZ_CHECK(std::strlen(text) <= size);
    d.strings.emplace_back(text, size);
    return true;
  });
  FUZZ_CHECK(d.ints.size() >= d_::kFirstCall);
  FUZZ_CHECK(static_cast<size_t>(d.ints[d_::kEnd]) == std::max(d.ints.size(), d_::kFirstCall));
  FUZZ_CHECK(d.ints.size() <= d_::MaxDescription(replyLength));
  for (size_t p = d_::kFirstCall; p < d.ints.size();) {
    const int32_t word = d.ints[p++];
    const bool entry = (word & 0xFF) == d_::kEntryCall;
    FUZZ_CHECK(entry || (word & 0xFF) == d_::kHeaderCall);
    const std::vector<bool>& kinds = entry ? sink.entryKinds : sink.headerKinds;
    FUZZ_CHECK(static_cast<size_t>(word >> d_::kArgCountShift) == kinds.size());
    d.calls.push_back(word);
    for (const bool text : kinds) {
      if (!text) {
        d.calls.push_back(d.ints[p]);
        ++p;
        continue;
      }
      FUZZ_CHECK(p + 1 < d.ints.size());
      const int32_t where = d.ints[p];
      const int32_t kind = (d.ints[p + 1] >> d_::kKindShift) & d_::kKindMask;
      const size_t n = static_cast<size_t>(d.ints[p + 1] & 0xFFFF);
      d.calls.push_back(-1);
      if (kind == static_cast<int32_t>(wyn::JavaTextKind::kNative)) {
        FUZZ_CHECK(n == 0 && where >= 0 && static_cast<size_t>(where) < d.strings.size());
        const std::string& made = d.strings[static_cast<size_t>(where)];
        d.texts.push_back(IsTimeText(made) ? u"<time>" : NativeJavaString(made));
      } else {
        FUZZ_CHECK(kind == static_cast<int32_t>(wyn::JavaTextKind::kLatin1) ||
                   kind == static_cast<int32_t>(wyn::JavaTextKind::kUtf8));
        // Java makes no string of the reply's own bytes.
        FUZZ_CHECK(read != Read::kWhole);
        const uint8_t* from = textRoom.data();
        FUZZ_CHECK(where >= 0 && static_cast<size_t>(where) <= textRoom.size() &&
                   n <= textRoom.size() - where);
        FUZZ_CHECK(std::memchr(from + where, 0, n) == nullptr);
        if (kind == static_cast<int32_t>(wyn::JavaTextKind::kUtf8)) {
          FUZZ_CHECK(wyn::IsStandardUtf8(reinterpret_cast<const char*>(from + where), n));
        }
        d.texts.push_back(JavaString(kind, from + where, n));
      }
      p += 2;
    }
  }
  return d;
}

int32_t ReportTypeOf(uint8_t control) {
  static const int32_t kOdd[] = {-1, INT_MIN, INT_MAX, 99, 257, 65536 + 3, -19, INT_MIN + 19};
  const int selector = control & 0x1F;
  return selector < 24 ? selector : kOdd[selector - 24];
}

bool IsDecodedType(int32_t type) { return type >= 1 && type <= 21 && type != 2 && type != 19; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wyn::fuzz::KeepTraceOn();
  if (size == 0) return 0;
  const uint8_t control = data[0];
  const int32_t reportType = ReportTypeOf(control);
  const bool fixLength = (control & 0x20) != 0;
  const int failAt = control >> 6;

  // The reply in a buffer of exactly its size: a read past it is caught.
  const size_t arrayLength = size - 1;
  std::unique_ptr<uint8_t[]> array(new uint8_t[arrayLength > 0 ? arrayLength : 1]);
  if (arrayLength > 0) std::memcpy(array.get(), data + 1, arrayLength);
  if (fixLength && arrayLength >= 4 && arrayLength <= INT32_MAX) {
    wyn::StoreInt32LE(array.get(), static_cast<int32_t>(arrayLength));
  }
  const uint8_t* bytes = arrayLength > 0 ? array.get() : nullptr;

  // The text check on raw bytes too, at every length up to the widest text.
  for (size_t n = 0; n <= arrayLength && n <= wyn::kMaxTextWidth; ++n) {
    CheckUtf8Choice(reinterpret_cast<const char*>(array.get()), n);
  }

  const int32_t length = wyn::GetBufLength(bytes, arrayLength);
  FUZZ_CHECK(length == (arrayLength >= 4 ? wyn::LoadInt32LE(bytes) : -1));

  CheckingSink sink(failAt);
  const wyn::MapOutcome outcome = wyn::MapData(bytes, arrayLength, reportType, sink);
  const int result = outcome.result;

  // A reply that is not there, or that claims more than the array holds, or
  // a status reply, or an undecoded type never reaches the report object.
  const bool wellFormed = arrayLength >= 4 && length > 0 &&
                          static_cast<uint64_t>(length) <= arrayLength &&
                          length != wyn::kStatusReplyLen;
  if (!wellFormed || !IsDecodedType(reportType)) FUZZ_CHECK(!sink.bound());
  if (!IsDecodedType(reportType) && reportType != 2) FUZZ_CHECK(result >= 1 && result <= 5);
  // A status reply is answered whatever the type; nothing else is.
  const bool statusReply =
      length == wyn::kStatusReplyLen && arrayLength >= static_cast<size_t>(wyn::kStatusReplyLen);
  FUZZ_CHECK(statusReply == (outcome.kind == wyn::MapOutcome::kStatusReply));
  // A report object that failed leaves the reply refused.
  if (sink.failed()) FUZZ_CHECK(outcome.kind == wyn::MapOutcome::kRefused && result == 1);
  // Decoded means every call made: the header call at least, where the
  // layout has one.
  if (outcome.kind == wyn::MapOutcome::kDecoded && sink.bound()) FUZZ_CHECK(sink.headerCalled());

  // The packaged API's way: the same outcome as a report object that never
  // fails, whole or a window at a time alike.
  // Java gets the same strings whichever way the texts come (the failAt
  // bits choose a hold: none, or one let go every 1, 300 or 1024 bytes).
  const size_t holdBytes[] = {0, 1, 300, wyn::Reply::kMinWindow};
  const Description whole = Describe(bytes, arrayLength, reportType, Read::kWhole);
  const Description shared =
      Describe(bytes, arrayLength, reportType, Read::kShared, holdBytes[failAt]);
  FUZZ_CHECK(shared.outcome.kind == whole.outcome.kind);
  FUZZ_CHECK(shared.outcome.result == whole.outcome.result);
  FUZZ_CHECK(shared.calls == whole.calls);
  FUZZ_CHECK(shared.texts == whole.texts);
  if (failAt == 0) {
    FUZZ_CHECK(whole.outcome.kind == outcome.kind && whole.outcome.result == outcome.result);
  }
  if (wellFormed && static_cast<size_t>(length) > wyn::Reply::kMinWindow) {
    const Description windowed = Describe(bytes, arrayLength, reportType, Read::kWindowed);
    FUZZ_CHECK(windowed.outcome.kind == whole.outcome.kind);
    FUZZ_CHECK(windowed.outcome.result == whole.outcome.result);
    FUZZ_CHECK(windowed.calls == whole.calls);
    FUZZ_CHECK(windowed.texts == whole.texts);
  }
  const wyn::TypeCheck check = wyn::CheckReplyType(bytes, arrayLength, reportType);
  if (check.Refuses()) FUZZ_CHECK(wellFormed && IsDecodedType(reportType));
  return 0;
}
