// A sink that writes the calls down instead of making them: a flat list of
// int32 that the packaged API's Java side reads and makes the calls from,
// one native call per reply. wyn.NativeDecoder reads this layout; keep the
// two in step.
//
// A description is a header of kFirstCall ints, then the calls in order.
// A call is one int, its slot (0 the header method, 1 the add-entry method)
// | its argument count << 8, then its arguments in order, which Java reads
// by the method's signature:
//   - an int: its value;
//   - a text Java makes from the reply's own bytes: its offset in the reply,
//     then its length | its JavaTextKind << 16; or, when the sink was given
//     a buffer for texts (CopyTextsTo), its offset there, then its length |
//     its kind << 16 | kInTexts: the bytes the sink measured and
//     classified, side by side, which Java reads in one sweep instead of
//     going back to each field of a long reply (standard UTF-8 of
//     characters up to U+00FF is written there as their Latin-1 bytes, of
//     kind Latin-1: the same string, made by a plain copy);
//   - a text the native side makes (JavaTextKind::kNative, and every text
//     that is not a span of the reply, such as the page URL's display text):
//     its index among the strings made, then kNative << 16.
#ifndef WYNJNI_REPORTS_DESCRIBE_H_
#define WYNJNI_REPORTS_DESCRIBE_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "reports/decoder.h"
#include "reports/reply_type.h"
#include "reports/report_sink.h"

namespace wyn {

namespace description {
// The header's ints.
constexpr size_t kOutcome = 0;       // MapOutcome::Kind, or kNotOfType
constexpr size_t kResult = 1;        // what mapData returns for the reply
constexpr size_t kEnd = 2;           // one past the last call; with kTooSmall, the ints needed
constexpr size_t kFlags = 3;
constexpr size_t kTypeFit = 4;       // TypeFit
constexpr size_t kTypeDetail = 5;    // TypeCheck::otherType, or TypeCheck::size
constexpr size_t kTypeEntrySize = 6; // TypeCheck::entrySize
constexpr size_t kListEndAt = 7;     // the entry whose URL length ended the list, or 0
constexpr size_t kListEndUrlLen = 8; // and that URL length
constexpr size_t kFirstCall = 9;

// kOutcome of a reply that cannot be of the type it is decoded for:
// nothing was decoded, the result is 1.
constexpr int32_t kNotOfType = 3;

// kFlags
constexpr int32_t kCallsMade = 1;      // decoded through mapData's path: the calls are made
constexpr int32_t kErrorLinesOn = 2;   // "Error: " lines reach the trace file
constexpr int32_t kTooSmall = 4;       // the array could not hold the calls

constexpr int32_t kHeaderCall = 0;
constexpr int32_t kEntryCall = 1;
constexpr int32_t kArgCountShift = 8;
constexpr int32_t kKindShift = 16;
constexpr int32_t kKindMask = 0xF;       // the kind, after the shift
constexpr int32_t kInTexts = 1 << 20;   // the text is in the texts buffer

// The most ints a reply of `reportLen` bytes may be described with: no call
// takes more ints than a quarter of its entry's bytes, and the header call
// fits the room beside the header.
constexpr size_t MaxDescription(size_t reportLen) { return kFirstCall + 64 + reportLen / 4; }
}  // namespace description

// Where a description goes: the caller's int array, or a test's vector.
class DescriptionOut {
 public:
  virtual ~DescriptionOut() = default;
  // Writes ints[0, n) at `at`; false, writing nothing, when they do not
  // fit.
  virtual bool Write(size_t at, const int32_t* ints, size_t n) = 0;
};

class DescribingSink final : public ReportSink {
 public:
  // `length`: the reply's. A text is a span of the reply when it was read
  // from a field of it that lies within those bytes.
  DescribingSink(size_t length, DescriptionOut& out) : length_(length), out_(out) {}

  // Texts that Java makes are copied to bytes[0, capacity) from here on,
  // as long as they fit; those that do not are spans of the reply.
  void CopyTextsTo(uint8_t* bytes, size_t capacity) {
    textBytes_ = bytes;
    textCapacity_ = capacity;
  }

  // The report object's interface has the methods: Java's compiler saw to it.
  bool Bind(const Method& /*header*/, const Method* /*entry*/) override { return true; }
  bool Call(Slot slot, std::initializer_list<Arg> args) override;
  // Recorded, not written: the line belongs after the calls, which Java
  // makes later and which may throw first.
  void EndList(int32_t k, int32_t urlLen) override;

  // Writes the calls that wait and the header. Returns the description's
  // length in ints.
  size_t Finish(const MapOutcome& outcome, const TypeCheck& check);

  // Whether the description did not fit where it went.
  bool TooSmall() const { return tooSmall_; }
  // The texts the native side makes, by index: NUL-terminated bytes.
  size_t StringCount() const { return strings_.size(); }
  const char* StringBytes(size_t i) const { return texts_.data() + strings_[i].at; }
  size_t StringLength(size_t i) const { return strings_[i].length; }

 private:
  struct NativeText {
    size_t at;  // in texts_
    size_t length;
  };
  // The most arguments of one call (the stream entry has 15), and the most
  // ints they take.
  static constexpr size_t kMaxArgs = 16;
  static constexpr size_t kMaxCall = 1 + 2 * kMaxArgs;
  static constexpr size_t kChunk = 2048;

  // Writes the text's two ints at `at`.
  void PutText(const Text& text, int32_t* at);
  void Flush();

  size_t length_;
  DescriptionOut& out_;
  int32_t chunk_[kChunk];
  // The chunk begins with the room for the header until it is first
  // written out.
  size_t used_ = description::kFirstCall;
  size_t flushed_ = 0;  // where chunk_[0] goes
  bool tooSmall_ = false;
  int32_t listEndAt_ = 0;
  int32_t listEndUrlLen_ = 0;
  std::vector<NativeText> strings_;
  std::string texts_;
  uint8_t* textBytes_ = nullptr;
  size_t textCapacity_ = 0;
  size_t textUsed_ = 0;
};

// The header of a reply that is not described call by call: one refused as
// not of its type (outcome kNotOfType), or one decoded through mapData's
// path, whose calls have been made (kCallsMade).
void DescribeWithoutCalls(DescriptionOut& out, int32_t outcome, int32_t result, int32_t flags,
                          const TypeCheck& check);

}  // namespace wyn

#endif  // WYNJNI_REPORTS_DESCRIBE_H_
