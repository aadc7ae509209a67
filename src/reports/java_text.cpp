#include "reports/java_text.h"

#include <cstdint>
#include <cstring>

namespace wyn {

namespace {

inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The longest text whose kind is worked out by converting it: any reply text.
constexpr size_t kMaxConverted = 512;

// Length of the valid sequence at p (at most `left` bytes), 0 if invalid.
// Modified UTF-8: U+0000 as C0 80, characters above U+FFFF as two 3-byte
// surrogates; no 4-byte forms, no other overlong forms.
size_t ModifiedSequenceAt(const unsigned char* p, size_t left) {
  const unsigned char c = p[0];
  if (c >= 0x01 && c <= 0x7F) return 1;
  if (c >= 0xC0 && c <= 0xDF) {
    if (left < 2 || !IsContinuation(p[1])) return 0;
    if (c == 0xC0 && p[1] != 0x80) return 0;  // only NUL may be written this way
    if (c == 0xC1) return 0;
    return 2;
  }
  if (c >= 0xE0 && c <= 0xEF) {
    if (left < 3 || !IsContinuation(p[1]) || !IsContinuation(p[2])) return 0;
    if (c == 0xE0 && p[1] < 0xA0) return 0;  // overlong
    return 3;
  }
  return 0;
}

// Length of the well-formed standard UTF-8 sequence at p (at most `left`
// bytes), 0 if there is none.
size_t StandardSequenceAt(const unsigned char* p, size_t left) {
  const unsigned char c = p[0];
  if (c <= 0x7F) return 1;
  // The second byte's range depends on the first; the others are 80..BF.
  unsigned char lo = 0x80, hi = 0xBF;
  size_t n;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // overlong below
    if (c == 0xED) hi = 0x9F;  // the surrogates above
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (left < n || p[1] < lo || p[1] > hi) return 0;
  for (size_t i = 2; i < n; ++i) {
    if (!IsContinuation(p[i])) return 0;
  }
  return n;
}

// Whether the conversion gives every byte as the character of its value.
bool ConvertsToLatin1(const char* bytes, size_t length) {
  uint16_t units[kMaxConverted];
  if (length > kMaxConverted) return false;
  if (ConvertToUtf16(bytes, length, units) != length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (units[i] != static_cast<unsigned char>(bytes[i])) return false;
  }
  return true;
}

}  // namespace

// IsStandardUtf8 without its ASCII fast path: for a text known to hold a
// byte above 0x7F.
bool IsStandardUtf8Sequences(const char* bytes, size_t length);

bool IsModifiedUtf8(const char* bytes, size_t length) {
  if (IsPlainAscii(bytes, length)) return true;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  size_t i = 0;
  while (i < length) {
    if (p[i] >= 0x01 && p[i] <= 0x7F) {  // the common case first
      ++i;
      continue;
    }
    const size_t n = ModifiedSequenceAt(p + i, length - i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

size_t ConvertToUtf16(const char* bytes, size_t length, uint16_t* out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  size_t i = 0;
  size_t units = 0;
  while (i < length) {
    const unsigned char c = p[i];
    const size_t left = length - i;
    const size_t n = ModifiedSequenceAt(p + i, left);
    if (n == 1) {
      out[units++] = c;
    } else if (n == 2) {
      out[units++] = static_cast<uint16_t>(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
    } else if (n == 3) {
      out[units++] = static_cast<uint16_t>(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) |
                                           (p[i + 2] & 0x3F));
    } else if (c >= 0xF0 && c <= 0xF4 && left >= 4 && IsContinuation(p[i + 1]) &&
               IsContinuation(p[i + 2]) && IsContinuation(p[i + 3])) {
      const uint32_t cp = (static_cast<uint32_t>(c & 0x07) << 18) |
                          (static_cast<uint32_t>(p[i + 1] & 0x3F) << 12) |
                          (static_cast<uint32_t>(p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        // Four bytes become two units: the output never outgrows the input.
        out[units++] = static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10));
        out[units++] = static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        i += 4;
        continue;
      }
      out[units++] = c;  // overlong or beyond U+10FFFF: the byte alone
      i += 1;
      continue;
    } else {
      out[units++] = c;  // Latin-1: the character of the same value
      i += 1;
      continue;
    }
    i += n;
  }
  return units;
}

bool IsStandardUtf8(const char* bytes, size_t length) {
  return IsPlainAscii(bytes, length) || IsStandardUtf8Sequences(bytes, length);
}

bool IsStandardUtf8Sequences(const char* bytes, size_t length) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  size_t i = 0;
  while (i < length) {
    if (p[i] < 0x80) {  // the common case first: ASCII, eight bytes at a time
      uint64_t word;
      while (i + 8 <= length && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080ull) == 0)) {
        i += 8;
      }
      while (i < length && p[i] < 0x80) ++i;
      continue;
    }
    const size_t n = StandardSequenceAt(p + i, length - i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

JavaTextKind JavaTextKindOfNonAscii(const char* bytes, size_t length) {
  if (IsStandardUtf8Sequences(bytes, length)) return JavaTextKind::kUtf8;
  // Valid modified UTF-8 that is not standard (a C0 80, a surrogate) goes
  // to NewStringUTF; anything else is converted, and may come out as its
  // Latin-1 reading.
  if (!IsModifiedUtf8(bytes, length) && ConvertsToLatin1(bytes, length)) {
    return JavaTextKind::kLatin1;
  }
  return JavaTextKind::kNative;
}

}  // namespace wyn
