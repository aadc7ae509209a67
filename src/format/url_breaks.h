// Page URLs shortened and broken with "<br>" for display in HTML.
#ifndef WYNJNI_FORMAT_URL_BREAKS_H_
#define WYNJNI_FORMAT_URL_BREAKS_H_

#include <cstddef>

namespace wyn {

// Where the formatter gets and gives back its memory. The display text is
// handed to the caller, who releases it with `release`; with the default
// allocator that is std::free, so any allocator given here must hand out
// memory that its `release` takes back. Tests inject failing or counting
// allocators.
struct UrlBreaksAllocator {
  void* (*alloc)(size_t size);
  void (*release)(void* memory);
};

// std::malloc and std::free.
const UrlBreaksAllocator& DefaultUrlBreaksAllocator();

// Makes the display text of `inURL`: a leading "http://www.", "http://" or
// "www." (any letter case) removed, at most `max_url_len` characters of the
// URL kept, and segments of about `max_rec_len` characters joined with
// "<br>", cut preferably just before a '.', '/', '=' or '?'.
//
// Returns 0 and stores the display text in *outURL; the caller releases it
// with std::free. Returns 1 when memory could not be had (or the arguments
// are unusable): *outURL is then null and nothing is left to release.
int FormatURLBreaks(const char* inURL, char** outURL, int max_url_len, int max_rec_len);

// The same with the memory taken from `allocator`; the caller releases the
// display text with allocator.release.
int FormatURLBreaks(const char* inURL, char** outURL, int max_url_len, int max_rec_len,
                    const UrlBreaksAllocator& allocator);

}  // namespace wyn

#endif  // WYNJNI_FORMAT_URL_BREAKS_H_
