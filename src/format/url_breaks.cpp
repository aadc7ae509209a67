#include "format/url_breaks.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "trace/trace.h"

namespace wyn {

namespace {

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

// Copies text[0, n) into the zero-filled `out` in segments joined with
// "<br>". The window ends stay at max_rec_len - 1, 2 * max_rec_len - 1, ...
// whatever the cuts were, so after an early cut a window can end past the
// text. Such a window is searched only up to n: the end of the text there is
// no break character, so a window without one cuts hard at n and leaves no
// tail. No cut lies beyond n, and every cut lies beyond the segment's start
// (with segments of one character the first window would end on the start).
void InsertBreaks(const char* text, int n, int max_rec_len, char* out) {
  int outIndex = 0;
  int workIndexStart = 0;
  int workIndexEnd = max_rec_len - 1;
  int remainingLen = n;
  do {
    int last = workIndexEnd < n ? workIndexEnd : n;
    if (last <= workIndexStart) last = workIndexStart + 1;
    int cut = last;
    if (last < n && IsBreakChar(text[last])) {
      TraceWriteLongF("Exact match at %d for %c\n", last, text[last]);
    } else {
      // The character at workIndexStart is never looked at: a segment
      // holds at least one character.
      for (int i = last - 1; i > workIndexStart; --i) {
        if (IsBreakChar(text[i])) {
          cut = i;
          break;
        }
      }
    }
    const int copylen = cut - workIndexStart;
    std::memcpy(out + outIndex, text + workIndexStart, static_cast<size_t>(copylen));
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
    TraceWriteLongF("*** outIndex=%d workIndexStart=%d remainingLen=%d\n", outIndex,
                    workIndexStart, remainingLen);
    std::memcpy(out + outIndex, text + workIndexStart, static_cast<size_t>(remainingLen));
  } else {
    // The last cut fell on the end of the text: drop the trailing "<br>".
    TraceWriteLongF("Removing: outIndex=%d\n", outIndex);
    std::memset(out + outIndex - 4, 0, 4);
  }
}

}  // namespace

int FormatURLBreaks(const char* inURL, int max_url_len, int max_rec_len, char* out,
                    size_t outSize) {
  if (out == nullptr || outSize == 0) {
    TraceError("FormatURLBreaks: no place for the display text\n");
    return 1;
  }
  out[0] = '\0';
  if (inURL == nullptr || max_url_len <= 0 || max_rec_len <= 0) {
    TraceErrorF("FormatURLBreaks: unusable arguments max_url_len=%d max_rec_len=%d\n", max_url_len,
                max_rec_len);
    return 1;
  }

  const uint64_t inLen = std::strlen(inURL);
  const uint64_t maxUrlLen = static_cast<uint64_t>(max_url_len);
  const uint64_t maxRecLen = static_cast<uint64_t>(max_rec_len);
  // The room for the breaks, as this line has always shown it.
  const uint64_t url_addon_bytes = (maxUrlLen / maxRecLen) * 5 + 1;
  TraceWriteLongF("max_url_len=%d max_rec_len=%d url_addon_bytes=%d\n", max_url_len, max_rec_len,
                  static_cast<int>(url_addon_bytes));

  const size_t prefixLen = PrefixLength(inURL);
  const char* text = inURL + prefixLen;
  uint64_t length = inLen - prefixLen;
  // The cap is on the URL as given, prefix included: a URL that loses its
  // prefix may already be short enough and stays as it is.
  if (inLen > maxUrlLen && length > maxUrlLen) length = maxUrlLen;
  const uint64_t needed = DisplayTextSize(length, maxRecLen);
  if (needed > outSize) {
    TraceErrorLongF("FormatURLBreaks: display text of %d characters may need %llu bytes, not %zu\n",
                    static_cast<int>(length), static_cast<unsigned long long>(needed), outSize);
    return 1;
  }
  std::memset(out, 0, static_cast<size_t>(needed));

  // At most max_url_len characters, so it fits an int.
  const int n = static_cast<int>(length);
  if (n > max_rec_len) {
    TraceWriteLongF("workURL %d<%.*s>\n", n, n, text);
    InsertBreaks(text, n, max_rec_len, out);
  } else {
    std::memcpy(out, text, static_cast<size_t>(n));
  }

  TraceWriteLongF("\ninURL<%s> \noutURL<%s>\n", inURL, out);
  return 0;
}

}  // namespace wyn
