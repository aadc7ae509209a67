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
//   - a text Java makes: its offset in the texts buffer (CopyTextsTo,
//     CopyTextsThrough), then its length | its JavaTextKind << 16. The
//     buffer holds the bytes the sink measured and classified, side by
//     side, never the reply's own (which another thread may change after
//     they were measured); standard UTF-8 of characters up to U+00FF is
//     written there as their Latin-1 bytes, of kind Latin-1: the same
//     string, made by a plain copy;
//   - a text the native side makes (JavaTextKind::kNative, every text that
//     is not a field of the reply, such as the page URL's display text, and
//     every text that finds no room in the texts buffer): its index among
//     the strings made, then kNative << 16.
#ifndef WYNJNI_REPORTS_DESCRIBE_H_
#define WYNJNI_REPORTS_DESCRIBE_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "reports/decoder.h"
#include "reports/java_text.h"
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

// The most ints a reply of `reportLen` bytes may be described with: no call
// takes more ints than a quarter of its entry's bytes, and the header call
// fits the room beside the header.
constexpr size_t MaxDescription(size_t reportLen) { return kFirstCall + 64 + reportLen / 4; }
}  // namespace description

// How many bytes of entries of a reply read where the caller keeps it are
// decoded in one hold (ReplyHold): well under a millisecond's work for any
// layout and any texts on a slow machine (bench/RESULTS.md, "the longest
// hold"), so that a collector the hold keeps waiting never waits long;
// letting the reply go and taking it again costs far less than the work
// between.
constexpr size_t kHoldBytes = 128 << 10;

// Where a description goes: the caller's int array, or a test's vector.
class DescriptionOut {
 public:
  virtual ~DescriptionOut() = default;
  // Writes ints[0, n) at `at`; false, writing nothing, when they do not
  // fit.
  virtual bool Write(size_t at, const int32_t* ints, size_t n) = 0;
};

// Where the texts Java makes go when the sink cannot write them in place:
// the caller's byte array, written a part at a time.
class TextsOut {
 public:
  virtual ~TextsOut() = default;
  // Writes bytes[0, n) at `at`; false, writing nothing, when they do not
  // fit.
  virtual bool Write(size_t at, const uint8_t* bytes, size_t n) = 0;
};

// The texts the native side makes, kept NUL-terminated in blocks taken
// without throwing: no memory for one ends the decode, never the process.
class NativeTexts {
 public:
  using Allocate = void* (*)(size_t);
  // The size of a block, as it is asked of the allocator: room for a few
  // hundred of the longest texts.
  static constexpr size_t kBlock = 65011;

  explicit NativeTexts(Allocate allocate = std::malloc) : allocate_(allocate) {}
  NativeTexts(const NativeTexts&) = delete;
  NativeTexts& operator=(const NativeTexts&) = delete;
  ~NativeTexts();

  // Keeps text[0, size); false when there is no memory for it.
  bool Add(const char* text, size_t size);
  size_t Count() const { return count_; }

  // Calls visit(bytes, size) for each text in the order kept, while it
  // returns true; whether every call did.
  template <typename Visit>
  bool ForEach(Visit visit) const {
    for (const Block* b = first_; b != nullptr; b = b->next) {
      for (size_t at = 0; at < b->used;) {
        uint32_t size;
        std::memcpy(&size, b->bytes + at, sizeof size);
        if (!visit(static_cast<const char*>(b->bytes + at + sizeof size), size_t{size})) {
          return false;
        }
        at += sizeof size + size + 1;
      }
    }
    return true;
  }

 private:
  struct Block {
    Block* next;
    size_t used;
    char bytes[1];  // the rest of the block
  };
  static constexpr size_t kRoom = kBlock - offsetof(Block, bytes);

  Allocate allocate_;
  Block* first_ = nullptr;
  Block* last_ = nullptr;
  size_t count_ = 0;
};

class DescribingSink final : public ReportSink {
 public:
  // `length`: the reply's. A text is a field of the reply when it was read
  // from one that lies within those bytes. `allocate`: where the memory for
  // the texts the native side makes comes from.
  DescribingSink(size_t length, DescriptionOut& out,
                 NativeTexts::Allocate allocate = std::malloc)
      : length_(length), out_(out), strings_(allocate) {}

  // The texts that Java makes go to bytes[0, capacity), where the sink
  // writes them itself, as long as they fit; those that do not, the native
  // side makes.
  void CopyTextsTo(uint8_t* bytes, size_t capacity) {
    textOut_ = nullptr;
    textBytes_ = bytes;
    textCapacity_ = capacity;
    textAreaStart_ = 0;
    textAreaEnd_ = capacity;
  }
  // The same, through `out`, a part at a time.
  void CopyTextsThrough(TextsOut& out, size_t capacity) {
    textOut_ = &out;
    textBytes_ = textChunk_;
    textCapacity_ = capacity;
    textAreaStart_ = 0;
    textAreaEnd_ = capacity < kTextChunk ? capacity : kTextChunk;
  }
  // The bytes given to CopyTextsTo lie at `bytes` from now on; null: they
  // are gone, and no more texts are written.
  void MoveTexts(uint8_t* bytes) { textBytes_ = bytes; }

  // No further call is described: the decode is given up.
  void Abandon() { abandoned_ = true; }

  // The report object's interface has the methods: Java's compiler saw to it.
  bool Bind(const Method& /*header*/, const Method* /*entry*/) override { return true; }
  bool Call(Slot slot, std::initializer_list<Arg> args) override;
  // Recorded, not written: the line belongs after the calls, which Java
  // makes later and which may throw first.
  void EndList(int32_t k, int32_t urlLen) override;

  // Writes the calls and texts that wait and the header. Returns the
  // description's length in ints.
  size_t Finish(const MapOutcome& outcome, const TypeCheck& check);

  // Whether the description did not fit where it went.
  bool TooSmall() const { return tooSmall_; }
  // Whether the memory for a text the native side makes could not be had:
  // the decode ended there, and its description is not to be used.
  bool OutOfMemory() const { return outOfMemory_; }
  // The texts the native side makes, in the order of their indexes.
  const NativeTexts& Strings() const { return strings_; }

 private:
  // The most arguments of one call (the stream entry has 15), and the most
  // ints they take.
  static constexpr size_t kMaxArgs = 16;
  static constexpr size_t kMaxCall = 1 + 2 * kMaxArgs;
  static constexpr size_t kChunk = 2048;
  static constexpr size_t kTextChunk = 4096;

  // Writes the text's two ints at `at`; false when there is no memory for
  // it.
  bool PutText(const Text& text, int32_t* at);
  // Copies a text Java makes into the texts buffer, if it has room.
  bool PutInTexts(const Text& text, JavaTextKind kind, int32_t* at);
  void Flush();
  bool FlushTexts();

  size_t length_;
  DescriptionOut& out_;
  int32_t chunk_[kChunk];
  // The chunk begins with the room for the header until it is first
  // written out.
  size_t used_ = description::kFirstCall;
  size_t flushed_ = 0;  // where chunk_[0] goes
  bool tooSmall_ = false;
  bool outOfMemory_ = false;
  bool abandoned_ = false;
  int32_t listEndAt_ = 0;
  int32_t listEndUrlLen_ = 0;
  NativeTexts strings_;
  // The texts buffer, of textCapacity_ bytes: its part [textAreaStart_,
  // textAreaEnd_) is at textBytes_ (all of it, or textChunk_ on its way to
  // textOut_).
  TextsOut* textOut_ = nullptr;
  uint8_t* textBytes_ = nullptr;
  size_t textCapacity_ = 0;
  size_t textAreaStart_ = 0;
  size_t textAreaEnd_ = 0;
  size_t textUsed_ = 0;
  uint8_t textChunk_[kTextChunk];
};

// The header of a reply that is not described call by call: one refused as
// not of its type (outcome kNotOfType), or one decoded through mapData's
// path, whose calls have been made (kCallsMade).
void DescribeWithoutCalls(DescriptionOut& out, int32_t outcome, int32_t result, int32_t flags,
                          const TypeCheck& check);

// Describes a reply of `length` bytes read where it lies into `sink`, whose
// description goes to `out`: refused first when it cannot be of
// `reportType`. The type check, as the decode, reads the header from the
// copy taken when reading began.
void DescribeShared(const SharedReply& shared, size_t length, int32_t reportType,
                    DescribingSink& sink, DescriptionOut& out);

}  // namespace wyn

#endif  // WYNJNI_REPORTS_DESCRIBE_H_
