// Fuzzes the page URL formatter with any text, with the page report's
// lengths (256 characters kept, segments of 35) and tracing on, into the
// page decoder's buffer and into one of exactly the size the URL may need,
// each on the heap at its exact size, and checks what a display text must
// be whatever the breaks were:
//  - NUL-terminated inside its buffer, and the same in both buffers;
//  - never ending in "<br>";
//  - with every "<br>" taken out, the URL without its first matching prefix
//    ("http://www.", "http://", "www.", any letter case), cut to 256
//    characters only when inURL itself was longer than 256;
//  - no empty segment.
// All but the first hold only when the URL has no '<' of its own, which
// could form or hide a "<br>".
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "format/url_breaks.h"
#include "fuzz_trace.h"

namespace {

constexpr int kMaxUrlLen = 256;
constexpr int kMaxRecLen = 35;

[[noreturn]] void Violation(const char* what, const char* in, const char* out) {
  std::fprintf(stderr, "display text property violated: %s\ninURL<%s>\noutURL<%s>\n", what, in,
               out != nullptr ? out : "(null)");
  std::abort();
}

bool StartsWithIgnoringCase(const std::string& s, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string ExpectedText(const std::string& in) {
  std::string text = in;
  for (const char* prefix : {"http://www.", "http://", "www."}) {
    if (StartsWithIgnoringCase(in, prefix)) {
      text = in.substr(std::strlen(prefix));
      break;
    }
  }
  if (in.size() > static_cast<size_t>(kMaxUrlLen) && text.size() > static_cast<size_t>(kMaxUrlLen)) {
    text.resize(kMaxUrlLen);
  }
  return text;
}

std::string WithoutBreaks(const std::string& s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    if (s.compare(i, 4, "<br>") == 0) {
      i += 4;
    } else {
      out += s[i++];
    }
  }
  return out;
}

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wyn::fuzz::KeepTraceOn();
  // The text up to its first NUL, in a buffer that ends at that NUL.
  const size_t n = strnlen(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<char[]> in(new char[n + 1]);
  std::memcpy(in.get(), data, n);
  in[n] = '\0';

  const std::string inURL(in.get());
  const std::string expected = ExpectedText(inURL);
  // The page decoder's buffer, then the least this URL may need; one byte
  // less than that is refused, and nothing is written past it.
  const size_t sizes[] = {static_cast<size_t>(wyn::DisplayTextSize(kMaxUrlLen, kMaxRecLen)),
                          static_cast<size_t>(wyn::DisplayTextSize(expected.size(), kMaxRecLen))};
  std::string shown;
  for (size_t i = 0; i < 2; ++i) {
    std::unique_ptr<char[]> out(new char[sizes[i]]);
    if (wyn::FormatURLBreaks(in.get(), kMaxUrlLen, kMaxRecLen, out.get(), sizes[i]) != 0) {
      Violation("no display text although the buffer was large enough", in.get(), nullptr);
    }
    if (std::memchr(out.get(), 0, sizes[i]) == nullptr) {
      Violation("display text not NUL-terminated inside its buffer", in.get(), nullptr);
    }
    if (i > 0 && shown != out.get()) Violation("buffers give other texts", in.get(), out.get());
    shown = out.get();
  }
  if (sizes[1] > 1) {
    std::unique_ptr<char[]> small(new char[sizes[1] - 1]);
    if (wyn::FormatURLBreaks(in.get(), kMaxUrlLen, kMaxRecLen, small.get(), sizes[1] - 1) != 1 ||
        small[0] != '\0') {
      Violation("a buffer short of the room was taken", in.get(), small.get());
    }
  }

  if (inURL.find('<') == std::string::npos) {
    if (EndsWith(shown, "<br>")) Violation("ends with <br>", in.get(), shown.c_str());
    if (WithoutBreaks(shown) != expected) {
      Violation("breaks removed, not the shortened URL", in.get(), shown.c_str());
    }
    if (shown.compare(0, 4, "<br>") == 0 || shown.find("<br><br>") != std::string::npos) {
      Violation("empty segment", in.get(), shown.c_str());
    }
  }
  return 0;
}
