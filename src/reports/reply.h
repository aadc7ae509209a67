// A bounded, read-only view of one reply.
#ifndef WYNJNI_REPORTS_REPLY_H_
#define WYNJNI_REPORTS_REPLY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "wire/little_endian.h"

namespace wyn {

// A value as it was loaded from a reply. The compiler may not put a second
// load of the same memory in its place, as it otherwise may: a reply read
// where the caller keeps it can be written by another thread meanwhile.
template <typename T>
inline T Loaded(T value) {
#if defined(__GNUC__)
  asm("" : "+g"(value));
#endif
  return value;
}
#if defined(__SSE2__)
inline __m128i Loaded(__m128i value) {
  asm("" : "+x"(value));
  return value;
}
#endif

// The longest text handed to Java. The widest text field of any reply layout
// is 260 bytes; the display text of a page URL, 256 characters with its
// "<br>" breaks, is longer.
constexpr size_t kMaxTextWidth = 320;

// How long the text of a field is (up to its first NUL, at most `width`
// bytes), and whether it is all ASCII: one pass, sixteen or eight bytes at
// a time.
// With `copy`, every byte read is also stored there, at its place (`copy`
// has room for `width` bytes), so that what the length and the ASCII flag
// say is what the copy holds, however the field changes meanwhile.
inline size_t TextLength(const uint8_t* field, size_t width, bool* ascii,
                         uint8_t* copy = nullptr) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  uint64_t seen = 0;  // the bytes of the text ORed together, per byte lane
  size_t n = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time where the processor has the instructions.
  const __m128i zero = _mm_setzero_si128();
  uint32_t highs = 0;  // the high bits of the text's bytes, ORed, one per lane
  for (; n + 16 <= width; n += 16) {
    const __m128i v = Loaded(_mm_loadu_si128(reinterpret_cast<const __m128i*>(field + n)));
    if (copy != nullptr) _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + n), v);
    const uint32_t zeros = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
    const uint32_t high = static_cast<uint32_t>(_mm_movemask_epi8(v));
    if (zeros != 0) {
      // The lanes below the first zero byte's.
      highs |= high & ((zeros & (0u - zeros)) - 1);
      *ascii = highs == 0;
      return n + static_cast<unsigned>(__builtin_ctz(zeros));
    }
    highs |= high;
  }
  if (highs != 0) seen = kHighBits;
#endif
  for (; n + 8 <= width; n += 8) {
    const uint64_t word = Loaded(LoadUint64LE(field + n));
    if (copy != nullptr) std::memcpy(copy + n, &word, sizeof word);
    // A zero byte sets its high bit here, and only bytes after one may be
    // set by mistake: the lowest bit set is the first zero byte's.
    const uint64_t zeros = (word - kOnes) & ~word & kHighBits;
    if (zeros != 0) {
      // The bits below the first zero byte's high bit: the bytes before it
      // (and the zero byte's own low bits, all 0).
      seen |= word & ((zeros & (0 - zeros)) - 1);
      *ascii = (seen & kHighBits) == 0;
      return n + static_cast<unsigned>(__builtin_ctzll(zeros)) / 8;
    }
    seen |= word;
  }
  for (; n < width; ++n) {
    const unsigned byte = Loaded(static_cast<unsigned>(field[n]));
    if (copy != nullptr) copy[n] = static_cast<uint8_t>(byte);
    if (byte == 0) break;
    seen |= byte;
  }
  *ascii = (seen & kHighBits) == 0;
  return n;
}

// A text field's bytes up to its first NUL and never past its width,
// NUL-terminated so that it can be formatted with "%s" and handed to Java.
// A field that holds its NUL is used where it lies, without a copy; only a
// field without one is copied here and terminated. So a Text must not
// outlive the bytes it was made from (the reply, within one decode). A text
// read from memory that another thread may write (kCopied) is always copied
// here, in the one pass that measures it.
// A text read from a reply remembers its field's offset there, so that a
// describing sink can tell Java where in the reply the text lies.
class Text {
 public:
  // offset(): a text that is not a field of a reply.
  static constexpr size_t kNotInReply = static_cast<size_t>(-1);

  Text() : str_(bytes_) { std::memset(bytes_, 0, kPad); }
  enum Source { kInPlace, kCopied };

  Text(const uint8_t* field, size_t width, size_t offset = kNotInReply, Source source = kInPlace)
      : offset_(offset) {
    if (width > kMaxTextWidth) width = kMaxTextWidth;
    if (source == kCopied) {
      size_ = TextLength(field, width, &ascii_, reinterpret_cast<uint8_t*>(bytes_));
      std::memset(bytes_ + size_, 0, kPad);
      str_ = bytes_;
      return;
    }
    size_ = TextLength(field, width, &ascii_);
    if (size_ < width) {
      str_ = reinterpret_cast<const char*>(field);
    } else {
      size_ = width;
      std::memcpy(bytes_, field, size_);
      std::memset(bytes_ + size_, 0, kPad);
      str_ = bytes_;
    }
  }
  Text(const Text& other) { *this = other; }
  Text& operator=(const Text& other) {
    if (this == &other) return *this;
    size_ = other.size_;
    offset_ = other.offset_;
    ascii_ = other.ascii_;
    if (other.str_ == other.bytes_) {
      std::memcpy(bytes_, other.bytes_, size_ + kPad);
      str_ = bytes_;
    } else {
      str_ = other.str_;
    }
    return *this;
  }
  const char* c_str() const { return str_; }
  // Whether the bytes are the text's own copy: then whole eight-byte words
  // may be read up to the text's end rounded up to eight (zeros past it).
  bool Owned() const { return str_ == bytes_; }
  size_t size() const { return size_; }
  // Where the text's field begins in the reply, or kNotInReply.
  size_t offset() const { return offset_; }
  // Whether every byte of the text is below 0x80.
  bool ascii() const { return ascii_; }

 private:
  const char* str_;
  size_t size_ = 0;
  size_t offset_ = kNotInReply;
  bool ascii_ = true;
  // A copied text is followed by kPad zero bytes: its NUL, and the rest of
  // its last eight-byte word.
  static constexpr size_t kPad = 8;
  char bytes_[kMaxTextWidth + kPad];
};

// Where a reply read in place is kept from the collector: the reply is let
// go and taken again every HoldBytes() bytes of entries, so that the
// collector never waits long for it, and may lie elsewhere afterwards.
class ReplyHold {
 public:
  virtual ~ReplyHold() = default;
  // How many bytes of entries are read in one hold.
  virtual size_t HoldBytes() const = 0;
  // Lets the reply go and takes it again: where its bytes lie now, or null
  // when it cannot be had again (nothing more is read then).
  virtual const uint8_t* Renew() = 0;
};

// Where the bytes of a reply read a window at a time come from.
class ReplySource {
 public:
  virtual ~ReplySource() = default;
  // Copies the reply's bytes [offset, offset + size) to out.
  virtual void CopyOut(size_t offset, size_t size, uint8_t* out) = 0;
};

// Never reads outside [data, data + length). Reads that do not fit yield 0
// or an empty text; decoders check their layout first, so within a checked
// layout every read is a real one.
//
// A long reply may be read a window at a time: a buffer holds the part
// [base, base + have) of it, and Bring() fills the buffer from the reply's
// source with the part that a decoder reads next (an entry). Reads outside
// the window yield 0 or an empty text, as reads outside the reply do; the
// list frame brings each entry in before it is read, and the window always
// begins with the whole header.
class Reply {
 public:
  // A reply whose bytes are all in memory.
  Reply(const uint8_t* data, size_t length)
      : data_(data), length_(data ? length : 0), have_(length_) {}
  // A reply of `length` bytes read through `window` (of `windowSize` bytes,
  // at least kMinWindow), which holds its first bytes.
  Reply(uint8_t* window, size_t windowSize, size_t length, ReplySource& source)
      : data_(window),
        length_(length),
        have_(windowSize < length ? windowSize : length),
        window_(window),
        windowSize_(windowSize),
        source_(&source) {}

  // The least window: the longest header and the longest entry of any
  // layout fit.
  static constexpr size_t kMinWindow = 1024;

  // The first bytes of the reply (all of them when Whole()).
  const uint8_t* data() const { return data_; }
  size_t length() const { return length_; }
  bool Whole() const { return have_ == length_; }

  // The reply's first `length` bytes (no more than it has), as a reply.
  Reply Cut(size_t length) const {
    Reply cut = *this;
    if (length >= length_) return cut;
    cut.length_ = length;
    cut.base_ = 0;
    cut.have_ = 0;
    if (base_ == 0) cut.have_ = have_ < length ? have_ : length;
    return cut;
  }

  // Whether [offset, offset + size) lies inside the reply. 64-bit sums: no
  // offset or size that a count can produce wraps around.
  bool Holds(uint64_t offset, uint64_t size) const {
    return offset <= length_ && size <= length_ - offset;
  }

  int32_t Int32At(size_t offset) const {
    return InWindow(offset, 4) ? Loaded(LoadInt32LE(data_ + (offset - base_))) : 0;
  }

  // The text of a text[width] field: up to its first NUL, at most width bytes.
  Text TextAt(size_t offset, size_t width) const {
    if (!InWindow(offset, 0)) return Text();
    const size_t at = offset - base_;
    if (width > have_ - at) width = have_ - at;
    return Text(data_ + at, width, offset, textSource_);
  }

  // Makes [offset, offset + size) of the reply readable (size at most
  // kMinWindow); nothing to do for a reply that is all in memory.
  void Bring(size_t offset, size_t size) const {
    if (shared_ != nullptr) {
      // Past the copy of the first bytes: the rest is read where it lies.
      if (!InWindow(offset, size)) {
        data_ = shared_;
        have_ = length_;
        shared_ = nullptr;
        if (hold_ != nullptr) renewAt_ = offset + hold_->HoldBytes();
      }
      return;
    }
    if (hold_ != nullptr && offset >= renewAt_ && data_ != nullptr) {
      // Between two entries, where nothing read so far is in use: the
      // collector gets its turn.
      data_ = hold_->Renew();
      if (data_ == nullptr) have_ = 0;
      renewAt_ = offset + hold_->HoldBytes();
      return;
    }
    if (source_ == nullptr || InWindow(offset, size) || !Holds(offset, size)) return;
    base_ = offset;
    have_ = length_ - offset < windowSize_ ? length_ - offset : windowSize_;
    source_->CopyOut(base_, have_, window_);
  }

 private:
  friend class SharedReply;
  // A reply read where another thread may write it (SharedReply): its
  // first headLength bytes from their copy at head, which is its window
  // until an entry is brought in from past it; then all of it at data.
  static Reply Shared(const uint8_t* data, size_t length, const uint8_t* head,
                      size_t headLength, ReplyHold* hold) {
    Reply reply(head, headLength);
    reply.length_ = data != nullptr ? length : 0;
    reply.textSource_ = Text::kCopied;
    reply.shared_ = reply.length_ > headLength ? data : nullptr;
    reply.hold_ = reply.shared_ != nullptr ? hold : nullptr;
    return reply;
  }

  bool InWindow(size_t offset, size_t size) const {
    return offset >= base_ && offset - base_ <= have_ && size <= have_ - (offset - base_);
  }

  mutable const uint8_t* data_;
  size_t length_;
  // The window: [base_, base_ + have_) of the reply is at data_.
  mutable size_t base_ = 0;
  mutable size_t have_;
  uint8_t* window_ = nullptr;
  size_t windowSize_ = 0;
  ReplySource* source_ = nullptr;
  Text::Source textSource_ = Text::kInPlace;
  // A shared reply's bytes, while its window is the copy of the first ones.
  mutable const uint8_t* shared_ = nullptr;
  // A shared reply's hold, and the offset from which an entry is read in
  // the next one.
  ReplyHold* hold_ = nullptr;
  mutable size_t renewAt_ = 0;
};

// A reply read where the caller keeps it, which another thread may write
// while it is decoded, so that no byte of it is read twice. Its first
// kMinWindow bytes, which hold every layout's header (the length word, the
// name, the count), are copied once, and the header is read from that
// copy; past them each int is one load and each text is copied in the pass
// that measures it (Text::kCopied), and the decoders read each field of an
// entry once. Every read stays within [data, data + length).
// With a hold, the reply is let go and taken again between entries (its
// header stays in the copy); without one, it is read in one go.
class SharedReply {
 public:
  SharedReply(const uint8_t* data, size_t length, ReplyHold* hold = nullptr)
      : reply_(nullptr, 0) {
    const size_t n = length < Reply::kMinWindow ? length : Reply::kMinWindow;
    if (n > 0) std::memcpy(head_, data, n);
    reply_ = Reply::Shared(data, length, head_, n, hold);
  }
  SharedReply(const SharedReply&) = delete;
  SharedReply& operator=(const SharedReply&) = delete;

  // The copy of the first bytes (at most kMinWindow), for checks that read
  // the header before the decode.
  const uint8_t* head() const { return head_; }
  const Reply& reply() const { return reply_; }

 private:
  uint8_t head_[Reply::kMinWindow];
  Reply reply_;
};

}  // namespace wyn

#endif  // WYNJNI_REPORTS_REPLY_H_
