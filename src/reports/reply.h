// A bounded, read-only view of one reply.
#ifndef WYNJNI_REPORTS_REPLY_H_
#define WYNJNI_REPORTS_REPLY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "wire/little_endian.h"

namespace wyn {

// The longest text handed to Java. The widest text field of any reply layout
// is 260 bytes; the display text of a page URL, 256 characters with its
// "<br>" breaks, is longer.
constexpr size_t kMaxTextWidth = 320;

// A text field's bytes up to its first NUL and never past its width,
// NUL-terminated so that it can be formatted with "%s" and handed to Java.
// A field that holds its NUL is used where it lies, without a copy; only a
// field without one is copied here and terminated. So a Text must not
// outlive the bytes it was made from (the reply, within one decode).
// Either way it remembers where its field lies, so that a describing sink
// can tell Java where in the reply the text is.
class Text {
 public:
  Text() : str_(bytes_) { bytes_[0] = '\0'; }
  Text(const uint8_t* field, size_t width) : field_(field) {
    if (width > kMaxTextWidth) width = kMaxTextWidth;
    const void* nul = std::memchr(field, 0, width);
    if (nul != nullptr) {
      size_ = static_cast<size_t>(static_cast<const uint8_t*>(nul) - field);
      str_ = reinterpret_cast<const char*>(field);
    } else {
      size_ = width;
      std::memcpy(bytes_, field, size_);
      bytes_[size_] = '\0';
      str_ = bytes_;
    }
  }
  Text(const Text& other) { *this = other; }
  Text& operator=(const Text& other) {
    if (this == &other) return *this;
    size_ = other.size_;
    field_ = other.field_;
    if (other.str_ == other.bytes_) {
      std::memcpy(bytes_, other.bytes_, size_ + 1);
      str_ = bytes_;
    } else {
      str_ = other.str_;
    }
    return *this;
  }
  const char* c_str() const { return str_; }
  size_t size() const { return size_; }
  // The field's first byte, where the text's bytes lie; null for the
  // empty text made without a field.
  const uint8_t* field() const { return field_; }

 private:
  const char* str_;
  size_t size_ = 0;
  const uint8_t* field_ = nullptr;
  char bytes_[kMaxTextWidth + 1];
};

// Never reads outside [data, data + length). Reads that do not fit yield 0
// or an empty text; decoders check their layout first, so within a checked
// layout every read is a real one.
class Reply {
 public:
  Reply(const uint8_t* data, size_t length) : data_(data), length_(data ? length : 0) {}

  const uint8_t* data() const { return data_; }
  size_t length() const { return length_; }

  // Whether [offset, offset + size) lies inside the reply. 64-bit sums: no
  // offset or size that a count can produce wraps around.
  bool Holds(uint64_t offset, uint64_t size) const {
    return offset <= length_ && size <= length_ - offset;
  }

  int32_t Int32At(size_t offset) const {
    return Holds(offset, 4) ? LoadInt32LE(data_ + offset) : 0;
  }

  // The text of a text[width] field: up to its first NUL, at most width bytes.
  Text TextAt(size_t offset, size_t width) const {
    if (!Holds(offset, 0)) return Text();
    if (width > length_ - offset) width = length_ - offset;
    return Text(data_ + offset, width);
  }

 private:
  const uint8_t* data_;
  size_t length_;
};

}  // namespace wyn

#endif  // WYNJNI_REPORTS_REPLY_H_
