// Page URLs shortened and broken with "<br>" for display in HTML.
#ifndef WYNJNI_FORMAT_URL_BREAKS_H_
#define WYNJNI_FORMAT_URL_BREAKS_H_

#include <cstddef>
#include <cstdint>

namespace wyn {

// The room a display text may take when the URL keeps `length` characters
// after its prefix is dropped and the cap is applied: the characters, a
// "<br>" for each segment of `max_rec_len` (the last one written and taken
// back when the text ends on a cut), and the NUL.
constexpr uint64_t DisplayTextSize(uint64_t length, uint64_t max_rec_len) {
  return length + (length > max_rec_len ? 4 * ((length - 1) / max_rec_len + 1) : 0) + 1;
}

// Writes the display text of `inURL` into out[0, outSize): a leading
// "http://www.", "http://" or "www." (any letter case) removed, at most
// `max_url_len` characters of the URL kept, and segments of about
// `max_rec_len` characters joined with "<br>", cut preferably just before a
// '.', '/', '=' or '?'. A buffer of DisplayTextSize(max_url_len, max_rec_len)
// bytes holds any display text.
//
// Returns 0. Returns 1 after an "Error: " line when the arguments are
// unusable or the buffer may be too small for this URL's display text; out
// then holds an empty text (when it holds a byte at all). Nothing is ever
// written past out[outSize - 1].
int FormatURLBreaks(const char* inURL, int max_url_len, int max_rec_len, char* out,
                    size_t outSize);

}  // namespace wyn

#endif  // WYNJNI_FORMAT_URL_BREAKS_H_
