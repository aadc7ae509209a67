// The page performance report's time text.
#ifndef WYNJNI_REPORTS_PAGE_H_
#define WYNJNI_REPORTS_PAGE_H_

#include <cstddef>
#include <ctime>

namespace wyn {

// "Www Mmm DD HH:MM:SS YYYY\n" and its NUL.
constexpr size_t kTimeTextSize = 26;

// Writes `when` as UTC in the form "Thu Jan 01 00:00:00 1970\n": English
// names whatever the locale, the day always two digits. False (and an empty
// text) when the time cannot be converted. `out` holds kTimeTextSize bytes.
bool FormatTimeText(std::time_t when, char* out, size_t size);

}  // namespace wyn

#endif  // WYNJNI_REPORTS_PAGE_H_
