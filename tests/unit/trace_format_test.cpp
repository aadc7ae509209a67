#include "trace/trace_format.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace wyn::test {
namespace {

TEST(TraceStamp, PadsTimeAndThreadId) {
  struct Case {
    int h, m, s;
    uint32_t tid;
    bool error;
    const char* want;
  } cases[] = {
      {0, 0, 0, 0, false, "[00:00:00 0x000] "},
      {9, 5, 7, 0xa, false, "[09:05:07 0x00a] "},
      {23, 59, 59, 0x1f3e, false, "[23:59:59 0x1f3e] "},
      {12, 0, 1, 0xabc, true, "[12:00:01 0xabc] Error: "},
  };
  for (const Case& c : cases) {
    char out[64];
    FormatTraceStamp(out, sizeof out, c.h, c.m, c.s, c.tid, c.error);
    EXPECT_STREQ(c.want, out);
  }
}

// The trace's own formatting against the C library's, for one format and
// its arguments at a buffer size.
std::string Fast(size_t size, const char* format, ...) {
  std::string out(size + 8, '#');
  va_list args;
  va_start(args, format);
  const size_t n = FormatTraceText(&out[0], size, format, args);
  va_end(args);
  if (size > 0) {
    EXPECT_EQ('\0', out[n]) << format;
  }
  return out.substr(0, size > 0 ? n : 0) + "|" + out.substr(size);
}

std::string Libc(size_t size, const char* format, ...) {
  std::string out(size + 8, '#');
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(&out[0], size, format, args);
  va_end(args);
  const size_t written = n < 0 || size == 0 ? 0 : std::min(static_cast<size_t>(n), size - 1);
  return out.substr(0, written) + "|" + out.substr(size);
}

#define EXPECT_FORMATS_AS_LIBC(format, ...)                                       \
  for (size_t size : {1024, 40, 9, 1, 0}) {                                     \
    SCOPED_TRACE(std::string(format) + " in " + std::to_string(size) + " bytes"); \
    EXPECT_EQ(Libc(size, format, __VA_ARGS__), Fast(size, format, __VA_ARGS__));  \
  }

TEST(FormatTraceText, MatchesTheCLibrary) {
  const char* const nothing = nullptr;
  EXPECT_FORMATS_AS_LIBC("Idx[%d] a=%d b=%d\n", 1, INT_MIN, INT_MAX);
  EXPECT_FORMATS_AS_LIBC("%d %d %d", 0, -1, -2147483647);
  EXPECT_FORMATS_AS_LIBC("<%s> <%s>", "", "text");
  for (const char* text : {"", "short", "exactly thirty-two characters!!!",
                           "longer than thirty-two characters, cut"}) {
    EXPECT_FORMATS_AS_LIBC("[%-32.32s] [%32.32s] [%.5s] [%10s]", text, text, text, text);
  }
  for (int width : {-300, -20, -1, 0, 3, 300}) {
    for (int precision : {-5, -1, 0, 2, 256}) {
      EXPECT_FORMATS_AS_LIBC("url<%-*.*s> <%.*s> <%*s>", width, precision, "http://x/", precision,
                             "abcdef", width, "ab");
    }
  }
  EXPECT_FORMATS_AS_LIBC("<%s> <%.3s> <%.6s> <%10s> <%-8s>", nothing, nothing, nothing, nothing,
                         nothing);
  EXPECT_FORMATS_AS_LIBC("for %c, <%5c> <%-3c>", 'x', '/', 'q');
  EXPECT_FORMATS_AS_LIBC("%zu of %zu bytes, %llu, %u, %5zu|%-7u|", size_t{0}, SIZE_MAX, ULLONG_MAX,
                         4000000000u, size_t{42}, 7u);
  EXPECT_FORMATS_AS_LIBC("100%% %s%%", "done");
  EXPECT_FORMATS_AS_LIBC("%5d|%-5d|%12d", -42, 42, INT_MIN);
  // What it leaves to the C library, each after and before conversions of
  // its own: the result is the C library's.
  EXPECT_FORMATS_AS_LIBC("%d ptr<@%p> %d", 1, static_cast<const void*>("x"), 5);
  EXPECT_FORMATS_AS_LIBC("%d %02d %s", 1, 7, "a");
  EXPECT_FORMATS_AS_LIBC("%d %x %s", 1, 255u, "a");
  EXPECT_FORMATS_AS_LIBC("%d %+d %s", 1, 3, "a");
  EXPECT_FORMATS_AS_LIBC("%d % d %s", 1, 4, "a");
  EXPECT_FORMATS_AS_LIBC("%d %5.3d %s", 1, 5, "a");
  EXPECT_FORMATS_AS_LIBC("%d %ld %s", 1, 6L, "a");
  EXPECT_FORMATS_AS_LIBC("%d %i %s", 1, 7, "a");
  EXPECT_FORMATS_AS_LIBC("%d %#x %s", 1, 8u, "a");
  EXPECT_FORMATS_AS_LIBC("%d %lld %s", 1, -9LL, "a");
  EXPECT_FORMATS_AS_LIBC("%d %zd %s", 1, static_cast<ssize_t>(-10), "a");
  EXPECT_FORMATS_AS_LIBC("%d %.3f %s", 1, 2.5, "a");
}

// One conversion at a time, with random flags, widths, values and buffer
// sizes.
TEST(FormatTraceText, MatchesTheCLibraryOnRandomConversions) {
  std::mt19937 random(20240501);
  const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int i = 0; i < 20000; ++i) {
    std::string conversion = "<%";
    if (random() % 2 == 0) conversion += "-";
    if (random() % 2 == 0) conversion += std::to_string(random() % 40);
    const int kind = static_cast<int>(random() % 5);
    if (kind == 0 && random() % 2 == 0) conversion += "." + std::to_string(random() % 40);
    conversion += kind == 0 ? "s" : kind == 1 ? "d" : kind == 2 ? "c" : kind == 3 ? "zu" : "llu";
    conversion += ">";
    const size_t size = random() % 3 == 0 ? random() % 50 : 100;
    const std::string value = text.substr(0, random() % text.size());
    const int number = static_cast<int>(random());
    SCOPED_TRACE(conversion);
    const char* format = conversion.c_str();
    const size_t unsignedSize = static_cast<size_t>(number);
    const unsigned long long unsignedLong = 0ull - static_cast<unsigned>(number);
    switch (kind) {
      case 0:
        EXPECT_EQ(Libc(size, format, value.c_str()), Fast(size, format, value.c_str()));
        break;
      case 1:
      case 2:
        EXPECT_EQ(Libc(size, format, number), Fast(size, format, number));
        break;
      case 3:
        EXPECT_EQ(Libc(size, format, unsignedSize), Fast(size, format, unsignedSize));
        break;
      default:
        EXPECT_EQ(Libc(size, format, unsignedLong), Fast(size, format, unsignedLong));
        break;
    }
  }
}

}  // namespace
}  // namespace wyn::test
