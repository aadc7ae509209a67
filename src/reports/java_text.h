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

namespace wyn {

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
JavaTextKind JavaTextKindOf(const char* bytes, size_t length);

}  // namespace wyn

#endif  // WYNJNI_REPORTS_JAVA_TEXT_H_
