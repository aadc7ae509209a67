#include "format/url_breaks.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "trace/trace.h"

namespace wyn {

namespace {

void* MallocMemory(size_t size) { return std::malloc(size); }
void FreeMemory(void* memory) { std::free(memory); }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `text` begins with the lower-case `prefix`, ignoring the case of
// ASCII letters only, whatever the locale.
bool StartsWithIgnoringCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (*text == '\0' || AsciiLower(*text) != *prefix) return false;
  }
  return true;
}

// Length of the one prefix that is dropped; the longest is tried first.
size_t PrefixLength(const char* url) {
  static const char* const kPrefixes[] = {"http://www.", "http://", "www."};
  for (const char* prefix : kPrefixes) {
    if (StartsWithIgnoringCase(url, prefix)) return std::strlen(prefix);
  }
  return 0;
}

bool IsBreakChar(char c) { return c == '.' || c == '/' || c == '=' || c == '?'; }

// Copies workURL[0, n) into the zero-filled `out` in segments joined with
// "<br>". The window ends stay at max_rec_len - 1, 2 * max_rec_len - 1, ...
// whatever the cuts were, so after an early cut a window can end past the
// text. Such a window is searched only up to n: the NUL there is no break
// character, so a window without one cuts hard at n and leaves no tail.
// No cut lies beyond n, and every cut lies beyond the segment's start (with
// segments of one character the first window would end on the start).
void InsertBreaks(const char* workURL, int n, int max_rec_len, char* out) {
  int outIndex = 0;
  int workIndexStart = 0;
  int workIndexEnd = max_rec_len - 1;
  int remainingLen = n;
  do {
    int last = workIndexEnd < n ? workIndexEnd : n;
    if (last <= workIndexStart) last = workIndexStart + 1;
    int cut = last;
    if (IsBreakChar(workURL[last])) {
      TraceWriteLongF("Exact match at %d for %c\n", last, workURL[last]);
    } else {
      // The character at workIndexStart is never looked at: a segment
      // holds at least one character.
      for (int i = last - 1; i > workIndexStart; --i) {
        if (IsBreakChar(workURL[i])) {
          cut = i;
          break;
        }
      }
    }
    const int copylen = cut - workIndexStart;
    std::memcpy(out + outIndex, workURL + workIndexStart, static_cast<size_t>(copylen));
    std::memcpy(out + outIndex + copylen, "<br>", 4);
    outIndex += copylen + 4;
    workIndexStart = cut;
    // Saturates rather than wraps; any end at or past n searches up to n.
    workIndexEnd = workIndexEnd > INT_MAX - max_rec_len ? INT_MAX : workIndexEnd + max_rec_len;
    remainingLen = n - workIndexStart;
    TraceWriteLongF(
        "** copylen=%d outIndex=%d workIndexStart=%d workIndexEnd=%d remainingLen=%d "
        "outURL<%s>\n",
        copylen, outIndex, workIndexStart, workIndexEnd, remainingLen, out);
  } while (remainingLen > max_rec_len);

  if (remainingLen != 0) {
    TraceWriteLongF("*** outIndex=%d workIndexStart=%d remainingLen=%d\n", outIndex, workIndexStart,
             remainingLen);
    std::memcpy(out + outIndex, workURL + workIndexStart, static_cast<size_t>(remainingLen));
  } else {
    // The last cut fell on the end of the text: drop the trailing "<br>".
    TraceWriteLongF("Removing: outIndex=%d\n", outIndex);
    std::memset(out + outIndex - 4, 0, 4);
  }
}

}  // namespace

const UrlBreaksAllocator& DefaultUrlBreaksAllocator() {
  static const UrlBreaksAllocator kDefault = {MallocMemory, FreeMemory};
  return kDefault;
}

int FormatURLBreaks(const char* inURL, char** outURL, int max_url_len, int max_rec_len) {
  return FormatURLBreaks(inURL, outURL, max_url_len, max_rec_len, DefaultUrlBreaksAllocator());
}

int FormatURLBreaks(const char* inURL, char** outURL, int max_url_len, int max_rec_len,
                    const UrlBreaksAllocator& allocator) {
  if (outURL == nullptr) {
    TraceError("FormatURLBreaks: no place for the display text\n");
    return 1;
  }
  *outURL = nullptr;
  if (inURL == nullptr || max_url_len <= 0 || max_rec_len <= 0 || allocator.alloc == nullptr ||
      allocator.release == nullptr) {
    TraceErrorF("FormatURLBreaks: unusable arguments max_url_len=%d max_rec_len=%d\n", max_url_len,
                max_rec_len);
    return 1;
  }

  const uint64_t inLen = std::strlen(inURL);
  const uint64_t maxUrlLen = static_cast<uint64_t>(max_url_len);
  const uint64_t maxRecLen = static_cast<uint64_t>(max_rec_len);
  const uint64_t url_addon_bytes = (maxUrlLen / maxRecLen) * 5 + 1;
  uint64_t outSize = inLen + url_addon_bytes;
  // A text of n characters takes at most (n - 1) / max_rec_len + 1 breaks.
  // With the page report's 256 and 35 url_addon_bytes always holds them;
  // other lengths may need more room than it gives, and get it.
  const uint64_t kept = inLen < maxUrlLen ? inLen : maxUrlLen;
  if (kept > maxRecLen) {
    const uint64_t worst = inLen + 4 * ((kept - 1) / maxRecLen + 1) + 1;
    if (worst > outSize) outSize = worst;
  }
  TraceWriteLongF("max_url_len=%d max_rec_len=%d url_addon_bytes=%d\n", max_url_len, max_rec_len,
           static_cast<int>(url_addon_bytes));

  char* out = outSize <= SIZE_MAX
                  ? static_cast<char*>(allocator.alloc(static_cast<size_t>(outSize)))
                  : nullptr;
  if (out == nullptr) {
    TraceErrorLongF("allocating %d\n", static_cast<int>(outSize));
    return 1;
  }
  std::memset(out, 0, static_cast<size_t>(outSize));

  const size_t prefixLen = PrefixLength(inURL);
  std::memcpy(out, inURL + prefixLen, static_cast<size_t>(inLen) - prefixLen + 1);
  // The cap is on the URL as given, prefix included: a URL that loses its
  // prefix may already be short enough and stays as it is.
  if (inLen > maxUrlLen) out[maxUrlLen] = '\0';

  // At most max_url_len characters, so it fits an int.
  const int n = static_cast<int>(std::strlen(out));
  if (n > max_rec_len) {
    char* workURL = static_cast<char*>(allocator.alloc(static_cast<size_t>(n) + 1));
    if (workURL == nullptr) {
      TraceErrorLongF("allocating %d\n", n);
      allocator.release(out);
      return 1;
    }
    std::memcpy(workURL, out, static_cast<size_t>(n) + 1);
    std::memset(out, 0, static_cast<size_t>(outSize));
    TraceWriteLongF("workURL %d<%s>\n", n, workURL);
    InsertBreaks(workURL, n, max_rec_len, out);
    allocator.release(workURL);
  }

  TraceWriteLongF("\ninURL<%s> \noutURL<%s>\n", inURL, out);
  *outURL = out;
  return 0;
}

}  // namespace wyn
