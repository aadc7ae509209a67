// Texts on their way to Java strings.
//
// NewStringUTF takes modified UTF-8 only; a reply text may hold anything (a
// legacy code page byte, a cut sequence, a 4-byte character). Such a text is
// converted to UTF-16 instead: valid characters kept, a 4-byte character as
// its surrogate pair, and every other byte as the Latin-1 character of the
// same value.
#ifndef WYNJNI_REPORTS_JAVA_TEXT_H_
#define WYNJNI_REPORTS_JAVA_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace wyn {

// Whether bytes[0, length) is ASCII without a NUL, eight bytes at a time:
// such a text is modified UTF-8 as it stands, and almost every reply text is.
inline bool IsPlainAscii(const char* bytes, size_t length) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  // A byte from 0x80 up sets its high bit in `word`; a zero byte sets it in
  // `word - kOnes`.
  const auto plain = [&](size_t at) {
    uint64_t word;
    std::memcpy(&word, bytes + at, sizeof word);
    return ((word | (word - kOnes)) & kHighBits) == 0;
  };
  if (length >= 8) {
    for (size_t i = 0; i + 8 < length; i += 8) {
      if (!plain(i)) return false;
    }
    return plain(length - 8);  // the last eight bytes, overlapping or not
  }
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0 || c >= 0x80) return false;
  }
  return true;
}

// Whether bytes[0, length) is valid modified UTF-8 that NewStringUTF may be
// given as it stands. A NUL byte is not (a text ends at its NUL).
bool IsModifiedUtf8(const char* bytes, size_t length);

// Converts bytes[0, length) to UTF-16 in out, which holds at least `length`
// units. Returns the number of units written.
size_t ConvertToUtf16(const char* bytes, size_t length, uint16_t* out);

// Whether bytes[0, length) is well-formed UTF-8 as the standard defines it
// (no overlong form, no surrogate, nothing above U+10FFFF): what Java's own
// UTF-8 decoder reads without a replacement character.
bool IsStandardUtf8(const char* bytes, size_t length);

// How Java may make the string of a text from the text's own bytes and get
// the string the rules above make of it.
enum class JavaTextKind : int32_t {
  kLatin1 = 0,  // each byte is the character of the same value; ASCII included
  kUtf8 = 1,    // standard UTF-8, which Java's decoder reads as the rules above do
  kNative = 2,  // only the rules above read it so (modified UTF-8 only, or converted)
};
JavaTextKind JavaTextKindOfNonAscii(const char* bytes, size_t length);
inline JavaTextKind JavaTextKindOf(const char* bytes, size_t length) {
  return IsPlainAscii(bytes, length) ? JavaTextKind::kLatin1
                                     : JavaTextKindOfNonAscii(bytes, length);
}

}  // namespace wyn

#endif  // WYNJNI_REPORTS_JAVA_TEXT_H_
