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

}  // namespace wyn

#endif  // WYNJNI_REPORTS_JAVA_TEXT_H_
