// Fuzzes the page URL formatter with any text, with the page report's
// lengths (256 characters kept, segments of 35) and tracing on, and checks
// what a display text must be whatever the breaks were:
//  - NUL-terminated inside its buffer of strlen(inURL) + 36 bytes;
//  - never ending in "<br>";
//  - with every "<br>" taken out, the URL without its first matching prefix
//    ("http://www.", "http://", "www.", any letter case), cut to 256
//    characters only when inURL itself was longer than 256;
//  - no empty segment.
// All but the first hold only when the URL has no '<' of its own, which
// could form or hide a "<br>".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "format/url_breaks.h"
#include "fuzz_trace.h"

namespace {

constexpr int kMaxUrlLen = 256;
constexpr int kMaxRecLen = 35;
constexpr size_t kAddonBytes = (kMaxUrlLen / kMaxRecLen) * 5 + 1;  // 36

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

  char* out = nullptr;
  if (wyn::FormatURLBreaks(in.get(), &out, kMaxUrlLen, kMaxRecLen) != 0) {
    Violation("no display text although memory was there", in.get(), out);
  }
  if (out == nullptr) Violation("result 0 without a display text", in.get(), out);
  const size_t bufferSize = n + kAddonBytes;
  if (std::memchr(out, 0, bufferSize) == nullptr) {
    Violation("display text not NUL-terminated inside its buffer", in.get(), nullptr);
  }
  const std::string shown(out);
  std::free(out);

  const std::string inURL(in.get());
  if (inURL.find('<') == std::string::npos) {
    if (EndsWith(shown, "<br>")) Violation("ends with <br>", in.get(), shown.c_str());
    if (WithoutBreaks(shown) != ExpectedText(inURL)) {
      Violation("breaks removed, not the shortened URL", in.get(), shown.c_str());
    }
    if (shown.compare(0, 4, "<br>") == 0 || shown.find("<br><br>") != std::string::npos) {
      Violation("empty segment", in.get(), shown.c_str());
    }
  }
  return 0;
}
