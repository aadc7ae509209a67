#include "format/url_breaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

// Under AddressSanitizer the guard zone is also poisoned, so that a write
// past the buffer stops the test where it happens.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define WYN_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define WYN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define WYN_POISON(p, n) ((void)(p), (void)(n))
#define WYN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace wyn::test {
namespace {

// A buffer of `size` bytes that the formatter did not write (0x5A), with a
// guard zone behind it, so that a write past the size shows.
class GuardedBuffer {
 public:
  static constexpr size_t kGuard = 64;
  static constexpr char kGuardByte = static_cast<char>(0xA5);
  static constexpr char kUnwritten = 0x5A;

  explicit GuardedBuffer(size_t size) : size_(size), bytes_(new char[size + kGuard]) {
    std::memset(bytes_.get(), kUnwritten, size);
    std::memset(bytes_.get() + size, kGuardByte, kGuard);
    WYN_POISON(bytes_.get() + size, kGuard);
  }
  ~GuardedBuffer() { WYN_UNPOISON(bytes_.get() + size_, kGuard); }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  char* data() { return bytes_.get(); }
  size_t size() const { return size_; }
  bool GuardIntact() const {
    WYN_UNPOISON(bytes_.get() + size_, kGuard);
    bool intact = true;
    for (size_t i = 0; i < kGuard; ++i) intact = intact && bytes_[size_ + i] == kGuardByte;
    WYN_POISON(bytes_.get() + size_, kGuard);
    return intact;
  }

 private:
  size_t size_;
  std::unique_ptr<char[]> bytes_;
};

// `n` letters without a break character; `from` shifts the run so that
// neighbouring runs differ.
std::string Letters(size_t n, size_t from = 0) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
  std::string s;
  for (size_t i = 0; i < n; ++i) s += kLetters[(from + i) % 26];
  return s;
}

std::string Join(const std::vector<std::string>& segments) {
  std::string out;
  for (size_t i = 0; i < segments.size(); ++i) out += (i > 0 ? "<br>" : "") + segments[i];
  return out;
}

// The page report's lengths.
constexpr int kUrlLen = 256;
constexpr int kRecLen = 35;

struct Formatted {
  int result;
  std::string text;  // empty when result is not 0
};

// Into a buffer that holds any display text of these lengths.
Formatted Format(const std::string& url, int maxUrlLen = kUrlLen, int maxRecLen = kRecLen) {
  GuardedBuffer out(DisplayTextSize(static_cast<size_t>(maxUrlLen), static_cast<size_t>(maxRecLen)));
  const int result = FormatURLBreaks(url.c_str(), maxUrlLen, maxRecLen, out.data(), out.size());
  EXPECT_TRUE(out.GuardIntact()) << url;
  return {result, result == 0 ? std::string(out.data()) : std::string()};
}

// The worked example: 82 characters with the prefix, 71 without, break
// characters only at 4, 12, 16 and 24.
const std::string kExampleText = "abcd.example.com/reports/" + Letters(46);
const std::string kExampleUrl = "http://www." + kExampleText;

TEST(FormatURLBreaks, DisplayTexts) {
  ASSERT_EQ(71u, kExampleText.size());
  const std::string l300 = Letters(300);
  const std::string l256Broken = Join(
      {l300.substr(0, 34), l300.substr(34, 35), l300.substr(69, 35), l300.substr(104, 35),
       l300.substr(139, 35), l300.substr(174, 35), l300.substr(209, 35), l300.substr(244, 12)});
  const std::string l249 = Letters(249);
  const std::string l70 = Letters(70);
  const std::string l36 = Letters(36);
  const std::string slash41 = "/" + Letters(40);
  struct Case {
    const char* what;
    std::string in;
    std::string want;
  } cases[] = {
      {"worked example", kExampleUrl,
       Join({kExampleText.substr(0, 24), kExampleText.substr(24, 45), kExampleText.substr(69)})},
      {"www. prefix", "www." + Letters(11), Letters(11)},
      {"capital prefix", "HTTP://WWW." + Letters(11), Letters(11)},
      {"mixed-case prefix", "hTtP://wWw.example.com", "example.com"},
      {"www. alone in capitals", "WWW.example.com", "example.com"},
      {"three w's then a letter: only http://", "http://wwwxample.com", "wwwxample.com"},
      {"one prefix at most", "http://www.www.x.com", "www.x.com"},
      {"no prefix", "ftp://www.x.com", "ftp://www.x.com"},
      {"prefix not at the start", "xhttp://www.a", "xhttp://www.a"},
      {"cut-off prefix", "http:/", "http:/"},
      {"prefix only", "http://www.", ""},
      {"empty", "", ""},
      {"35 characters: no break", Letters(35), Letters(35)},
      {"35 after the prefix: no break", "http://www." + Letters(35), Letters(35)},
      {"36 characters: one pass", l36, Join({l36.substr(0, 34), l36.substr(34)})},
      {"70 without a break character", l70,
       Join({l70.substr(0, 34), l70.substr(34, 35), l70.substr(69)})},
      {"300 characters keep 256", l300, l256Broken},
      {"5000 characters keep 256", Letters(5000), l256Broken},
      {"cut by the cap", Letters(256) + "/tail", l256Broken},
      // 260 characters: the cap is on the URL as given, and the text
      // without its prefix is already shorter.
      {"cap tested before the prefix", "http://www." + l249,
       Join({l249.substr(0, 34), l249.substr(34, 35), l249.substr(69, 35), l249.substr(104, 35),
             l249.substr(139, 35), l249.substr(174, 35), l249.substr(209, 35), l249.substr(244)})},
      {"break character at the window end", Letters(34) + "/" + Letters(15, 3),
       Join({Letters(34), "/" + Letters(15, 3)})},
      {"only break characters", std::string(50, '.'),
       Join({std::string(34, '.'), std::string(16, '.')})},
      {"a break character at a segment's start is no cut", slash41,
       Join({slash41.substr(0, 34), slash41.substr(34)})},
      {"cut on the end of the text", "a." + Letters(67), Join({"a", "." + Letters(67)})},
      // 35 characters left after a cut are the last segment as they are,
      // break characters and all.
      {"35 left at a break", Letters(15) + "/" + Letters(20, 1) + "." + Letters(13, 2),
       Join({Letters(15), "/" + Letters(20, 1) + "." + Letters(13, 2)})},
      {"36 left at a break", Letters(14) + "/" + Letters(21, 1) + "." + Letters(13, 2),
       Join({Letters(14), "/" + Letters(21, 1), "." + Letters(13, 2)})},
  };
  for (const Case& c : cases) {
    const Formatted f = Format(c.in);
    EXPECT_EQ(0, f.result) << c.what;
    EXPECT_EQ(c.want, f.text) << c.what;
  }
  EXPECT_EQ(79u, Format(kExampleUrl).text.size());
}

// After an early cut the window ends keep their places, so the next window
// can end past the text. It is searched up to the text's end only; a window
// without a break character then cuts at the end and drops the last "<br>".
TEST(FormatURLBreaks, WindowsThatEndPastTheText) {
  const std::string l34 = Letters(34, 1);
  const std::string l43 = Letters(43, 2);
  const std::string l20 = Letters(20);
  struct Case {
    const char* what;
    std::string in;
    std::string want;
  } cases[] = {
      {"second window ends at 69, text at 60", "a." + Letters(58), Join({"a", "." + Letters(58)})},
      {"third window ends at 104, text at 80", "a." + l34 + "/" + l43,
       Join({"a", "." + l34, "/" + l43})},
      {"a break character before the end is still found",
       "a." + l34 + "/" + l43 + "?" + Letters(9, 5),
       Join({"a", "." + l34, "/" + l43, "?" + Letters(9, 5)})},
      {"'=' and '?' break too", l20 + "=" + l20 + "?" + l20, Join({l20, "=" + l20, "?" + l20})},
      {"early cuts all the way", "a.b/" + Letters(33) + "=" + Letters(40),
       Join({"a.b", "/" + Letters(33), "=" + Letters(40)})},
  };
  for (const Case& c : cases) {
    const Formatted f = Format(c.in);
    EXPECT_EQ(0, f.result) << c.what;
    EXPECT_EQ(c.want, f.text) << c.what;
  }
}

TEST(FormatURLBreaks, TracesEveryStepOfTheWorkedExample) {
  TraceCapture capture;
  EXPECT_EQ(0, Format(kExampleUrl).result);
  const std::string first = kExampleText.substr(0, 24) + "<br>";
  const std::string second = first + kExampleText.substr(24, 45) + "<br>";
  const std::string whole = second + kExampleText.substr(69);
  const std::vector<std::string> want = {
      "max_url_len=256 max_rec_len=35 url_addon_bytes=36",
      "workURL 71<" + kExampleText + ">",
      "** copylen=24 outIndex=28 workIndexStart=24 workIndexEnd=69 remainingLen=47 outURL<" +
          first + ">",
      "** copylen=45 outIndex=77 workIndexStart=69 workIndexEnd=104 remainingLen=2 outURL<" +
          second + ">",
      "*** outIndex=77 workIndexStart=69 remainingLen=2",
      "inURL<" + kExampleUrl + "> ",
      "outURL<" + whole + ">",
  };
  EXPECT_EQ(want, capture.Lines());
}

TEST(FormatURLBreaks, TracesExactMatchAndRemoving) {
  struct Case {
    std::string in;
    std::string wantLine;
  } cases[] = {
      {Letters(34) + "/" + Letters(15), "Exact match at 34 for /"},
      {Letters(69) + "?" + Letters(10), "Exact match at 69 for ?"},
      {"a." + Letters(67), "Removing: outIndex=77"},
      // The window end shows where it stands, past the text; the cut is at
      // the text's end.
      {"a." + Letters(58),
       "** copylen=59 outIndex=68 workIndexStart=60 workIndexEnd=104 remainingLen=0 outURL<a<br>." +
           Letters(58) + "<br>>"},
      {"a." + Letters(58), "Removing: outIndex=68"},
  };
  for (const Case& c : cases) {
    TraceCapture capture;
    EXPECT_EQ(0, Format(c.in).result);
    const std::vector<std::string> lines = capture.Lines();
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), c.wantLine)) << c.wantLine << "\n"
                                                                              << capture.Text();
  }
}

// The room a URL's display text may need is enough, a byte less is
// refused: nothing is written then but an empty text.
TEST(FormatURLBreaks, TheRoomATextMayNeedIsEnough) {
  struct Case {
    std::string url;
    size_t length;  // without the prefix
    size_t room;
    std::string want;
  } cases[] = {
      {"http://www.example.com/", 12, 13, "example.com/"},
      // Three segments, and a "<br>" for a fourth that the text may end on.
      {kExampleUrl, 71, 84,
       Join({kExampleText.substr(0, 24), kExampleText.substr(24, 45), kExampleText.substr(69)})},
      {"", 0, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    GuardedBuffer exact(c.room);
    ASSERT_EQ(c.room, DisplayTextSize(c.length, kRecLen));
    ASSERT_EQ(0, FormatURLBreaks(c.url.c_str(), kUrlLen, kRecLen, exact.data(), exact.size()));
    EXPECT_EQ(c.want, exact.data());
    EXPECT_TRUE(exact.GuardIntact());
    if (c.room == 1) continue;

    GuardedBuffer small(c.room - 1);
    TraceCapture capture;
    EXPECT_EQ(1, FormatURLBreaks(c.url.c_str(), kUrlLen, kRecLen, small.data(), small.size()));
    EXPECT_EQ('\0', small.data()[0]);
    EXPECT_EQ(std::string(c.room - 2, GuardedBuffer::kUnwritten),
              std::string(small.data() + 1, c.room - 2));
    EXPECT_TRUE(small.GuardIntact());
    const std::vector<std::string> want = {
        "max_url_len=256 max_rec_len=35 url_addon_bytes=36",
        "Error: FormatURLBreaks: display text of " + std::to_string(c.length) +
            " characters may need " + std::to_string(c.room) + " bytes, not " +
            std::to_string(c.room - 1)};
    EXPECT_EQ(want, capture.Lines());
  }
}

TEST(FormatURLBreaks, UnusableArgumentsGiveAnEmptyText) {
  struct Case {
    const char* in;
    int maxUrlLen, maxRecLen;
  } cases[] = {
      {"www.example.com", 256, 0}, {"www.example.com", 256, -35},
      {"www.example.com", 0, 35},  {"www.example.com", -1, 35},
      {nullptr, 256, 35},
  };
  for (const Case& c : cases) {
    GuardedBuffer out(300);
    EXPECT_EQ(1, FormatURLBreaks(c.in, c.maxUrlLen, c.maxRecLen, out.data(), out.size()));
    EXPECT_EQ('\0', out.data()[0]);
    EXPECT_EQ(GuardedBuffer::kUnwritten, out.data()[1]);
    EXPECT_TRUE(out.GuardIntact());
  }
  TraceCapture capture;
  EXPECT_EQ(1, FormatURLBreaks("www.example.com", 256, 35, nullptr, 300));
  GuardedBuffer none(0);
  EXPECT_EQ(1, FormatURLBreaks("www.example.com", 256, 35, none.data(), 0));
  EXPECT_TRUE(none.GuardIntact());
  const std::vector<std::string> want(2, "Error: FormatURLBreaks: no place for the display text");
  EXPECT_EQ(want, capture.Lines());
}

// What any display text must be, checked over many random URLs: inside its
// buffer, no empty segment, no trailing "<br>", and the shortened URL again
// once the breaks are taken out.
std::string RandomUrl(std::mt19937& rng) {
  static const char* const kPrefixes[] = {"",        "",     "http://www.", "HTTP://WWW.",
                                          "http://", "www.", "Www.",        "http://wwwx"};
  static const char kPlain[] = "abcdefghijklmnopqrstuvwxyz0123456789-_~%&";
  static const char kBreaks[] = "./=?";
  std::string url = kPrefixes[rng() % (sizeof kPrefixes / sizeof kPrefixes[0])];
  const size_t length = rng() % 301;
  const unsigned breakOneIn = static_cast<unsigned>(2 + rng() % 40);  // dense to sparse
  while (url.size() < length) {
    url += rng() % breakOneIn == 0 ? kBreaks[rng() % 4] : kPlain[rng() % (sizeof kPlain - 1)];
  }
  return url;
}

std::string Shortened(const std::string& url, int maxUrlLen) {
  std::string lower;
  for (char c : url) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t prefix = 0;
  for (const char* p : {"http://www.", "http://", "www."}) {
    if (lower.compare(0, std::strlen(p), p) == 0) {
      prefix = std::strlen(p);
      break;
    }
  }
  return url.substr(prefix).substr(0, static_cast<size_t>(maxUrlLen));
}

// Formats into a buffer of exactly the room the text may need and into one
// that holds any display text of these lengths: the same text, inside each.
void ExpectSoundDisplayText(const std::string& url, int maxUrlLen, int maxRecLen) {
  SCOPED_TRACE("url<" + url + "> max_url_len=" + std::to_string(maxUrlLen) +
               " max_rec_len=" + std::to_string(maxRecLen));
  const std::string shortened = Shortened(url, maxUrlLen);
  const size_t room = DisplayTextSize(shortened.size(), static_cast<size_t>(maxRecLen));
  GuardedBuffer exact(room);
  ASSERT_EQ(0, FormatURLBreaks(url.c_str(), maxUrlLen, maxRecLen, exact.data(), exact.size()));
  ASSERT_NE(nullptr, std::memchr(exact.data(), '\0', room))
      << "display text not terminated in its buffer";
  EXPECT_TRUE(exact.GuardIntact());
  const std::string text(exact.data());
  EXPECT_EQ(text, Format(url, maxUrlLen, maxRecLen).text);

  std::vector<std::string> segments;
  for (size_t begin = 0;;) {
    const size_t br = text.find("<br>", begin);
    segments.push_back(
        text.substr(begin, br == std::string::npos ? std::string::npos : br - begin));
    if (br == std::string::npos) break;
    begin = br + 4;
  }
  std::string joined;
  for (const std::string& s : segments) {
    EXPECT_FALSE(s.empty() && !shortened.empty()) << text;
    joined += s;
  }
  EXPECT_EQ(shortened, joined);
  if (shortened.size() <= static_cast<size_t>(maxRecLen)) {
    EXPECT_EQ(1u, segments.size());
  }
  if (maxUrlLen == kUrlLen && maxRecLen == kRecLen) {
    EXPECT_LE(text.size(), 256u + 8 * 4);
  }
}

TEST(FormatURLBreaks, RandomUrlsGiveSoundDisplayTexts) {
  std::mt19937 rng(20240229);
  for (int i = 0; i < 3000; ++i) ExpectSoundDisplayText(RandomUrl(rng), kUrlLen, kRecLen);
}

// Other lengths than the page report's must not write past the text's room
// either, even where url_addon_bytes would not cover the breaks.
TEST(FormatURLBreaks, OtherLengthsStayInsideTheirBuffer) {
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    const int maxUrlLen = 1 + static_cast<int>(rng() % 300);
    const int maxRecLen = 1 + static_cast<int>(rng() % 80);
    ExpectSoundDisplayText(RandomUrl(rng), maxUrlLen, maxRecLen);
  }
  // url_addon_bytes is 11 here, yet three breaks can be needed.
  ExpectSoundDisplayText(Letters(100), 100, 35);
  ExpectSoundDisplayText(Letters(10), 10, 1);
}

}  // namespace
}  // namespace wyn::test
