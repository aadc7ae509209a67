/*
 * Checks how a time becomes text and how a page report reply becomes calls on a sink. PageReply
 * lays out a reply in memory with a different number in each counter, the decoder runs over it,
 * and RecordingSink keeps the resulting calls as strings. The first call is the header with the
 * time text, which HeaderTime cuts out; the calls for the entries follow it and are compared with
 * what AddPopPage spells out.
 */
#include "reports/page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "reports/decoder.h"
#include "reports/intake.h"
#include "test_support.h"

namespace wyn::test {
namespace {

// --- The time text -------------------------------------------------------

// Runs with a time zone far from UTC, so that a local-time conversion shows.
class FarTimeZone {
 public:
  FarTimeZone() {
    // The value is copied before setenv runs, because setenv may invalidate the pointer that
    // getenv returned.
    const char* tz = std::getenv("TZ");
    // The comma puts both assignments under the if. The flag is kept apart from the text so that a
    // TZ set to the empty string is put back as empty and not removed.
    if (tz != nullptr) saved_ = tz, hadTz_ = true;
    // POSIX counts offsets west of UTC, so XST-9 is nine hours east: 23:59:58 UTC on Feb 29 is
    // 08:59:58 on Mar 1 in local time.
    setenv("TZ", "XST-9", 1);
    tzset();
  }
  ~FarTimeZone() {
    if (hadTz_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string saved_;
  bool hadTz_ = false;
};

TEST(FormatTimeText, UtcWithTwoDigitDays) {
  FarTimeZone zone;
  struct Case {
    std::time_t when;
    const char* want;
  } cases[] = {
      {0, "Thu Jan 01 00:00:00 1970\n"},
      {951782400, "Tue Feb 29 00:00:00 2000\n"},   // leap day
      {1709251198, "Thu Feb 29 23:59:58 2024\n"},  // leap day, late: tomorrow east of UTC
      {1615093449, "Sun Mar 07 05:04:09 2021\n"},
      {1000000000, "Sun Sep 09 01:46:40 2001\n"},
      {946684799, "Fri Dec 31 23:59:59 1999\n"},
  };
  for (const Case& c : cases) {
    char text[kTimeTextSize];
    ASSERT_TRUE(FormatTimeText(c.when, text, sizeof text)) << c.when;
    EXPECT_STREQ(c.want, text);
    // 24 characters of date and time plus the newline.
    EXPECT_EQ(25u, std::strlen(text));
  }
}

TEST(FormatTimeText, RefusesATooSmallBuffer) {
  // Starts as "x" so that the empty string expected below proves a refusal writes to the buffer.
  char text[kTimeTextSize - 1] = "x";
  EXPECT_FALSE(FormatTimeText(0, text, sizeof text));
  EXPECT_STREQ("", text);
}

// --- The reply -------------------------------------------------------------

constexpr size_t kFirstEntry = 116;
// A 260-byte URL, its length at 260 and seven integers from 264 to 291; PageReply leaves the last
// four bytes of an entry unset.
constexpr size_t kEntrySize = 296;

struct PageEntry {
  std::string url;
  int32_t urlLen;
};

// Header limits 11 to 14; entry k carries k01 to k07 (useCount,
// totalResponseTime, Bucket1Ct .. Bucket5Ct).
ReplyBuilder PageReply(const std::vector<PageEntry>& entries) {
  ReplyBuilder b(kFirstEntry + entries.size() * kEntrySize);
  b.Str(4, "POP_PAGE_REPORT").Int(20, static_cast<int32_t>(entries.size()));
  b.Int(96, 11).Int(100, 12).Int(104, 13).Int(108, 14);
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t at = kFirstEntry + i * kEntrySize;
    const int32_t k = static_cast<int32_t>(i + 1);
    b.Str(at, entries[i].url).Int(at + 260, entries[i].urlLen);
    // Entry 2 gets 201 to 207 at its offsets 264 to 288, so a swapped counter or a wrong entry
    // stride shows in the call.
    for (int32_t v = 0; v < 7; ++v) b.Int(at + 264 + 4 * static_cast<size_t>(v), k * 100 + 1 + v);
  }
  return b;
}

// Counts v from 1 where PageReply counts from 0, which gives the same numbers: entry 1 ends in 101
// to 107.
std::string AddPopPage(int k, const std::string& text) {
  std::string call = "addPopPage(\"" + text + "\"";
  for (int v = 1; v <= 7; ++v) call += "," + std::to_string(k * 100 + v);
  return call + ")";
}

const char kTimePattern[] =
    "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
    "(0[1-9]|[12][0-9]|3[01]) ([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9] [0-9]{4}\n";

// Checks the header call and gives back its time text.
std::string HeaderTime(const std::vector<std::string>& calls) {
  // The parenthesis opened here comes before those inside kTimePattern, so group 1 is the whole
  // time text with its newline.
  static const std::regex kHeader(std::string("setMaxBuckets\\(\"(") + kTimePattern +
                                  ")\",11,12,13,14\\)");
  std::smatch m;
  if (calls.empty() || !std::regex_match(calls[0], m, kHeader)) {
    // ADD_FAILURE does not leave the function; the empty string returned then fails the caller's
    // length check.
    ADD_FAILURE() << "header call: " << (calls.empty() ? "none" : calls[0]);
    return "";
  }
  return m[1];
}

const std::string kLetters46 = "qrstuvwxyzqrstuvwxyzqrstuvwxyzqrstuvwxyzqrstuv";
const std::string kLongUrl = "http://www.abcd.example.com/reports/" + kLetters46;
const std::string kLongDisplay =
    "abcd.example.com/reports<br>/" + kLetters46.substr(0, 44) + "<br>" + kLetters46.substr(44);

const std::vector<PageEntry> kPages = {
    {kLongUrl, 82},
    {"www.example.com/a", 17},
    {"HTTP://Short.example/x?q=1", 26},
};

// The header's time text is the current time in UTC.
TEST(ProcessPopPageData, HeaderTimeIsTheTimeOfDecoding) {
  const ReplyBuilder reply = PageReply(kPages);
  RecordingSink sink;
  const std::time_t before = std::time(nullptr);
  EXPECT_EQ(0, ProcessPopPageData(reply.reply(), sink).result);
  const std::time_t after = std::time(nullptr);
  const std::string time = HeaderTime(sink.calls);
  ASSERT_EQ(25u, time.size());
  bool matched = false;
  // The clock may tick while the reply is decoded, so each second from before to after is
  // accepted.
  for (std::time_t t = before; t <= after && !matched; ++t) {
    char text[kTimeTextSize];
    matched = FormatTimeText(t, text, sizeof text) && time == text;
  }
  EXPECT_TRUE(matched) << time;
}

TEST(ProcessPopPageData, IsTheDecoderOfReportTypeOne) {
  const ReplyBuilder reply = PageReply({{kLongUrl, 82}});
  RecordingSink sink;
  EXPECT_EQ(0, MapData(reply.bytes().data(), reply.bytes().size(), 1, sink).result);
  ASSERT_EQ(2u, sink.calls.size());
  EXPECT_EQ(AddPopPage(1, kLongDisplay), sink.calls[1]);
}

// A URL that fills its 260 bytes has no NUL: it ends at the field, the trace
// shows its first 256 characters, and the display text keeps 256.
TEST(ProcessPopPageData, UrlFillingItsFieldEndsThere) {
  std::string url;
  for (int i = 0; i < 10; ++i) url += "abcdefghijklmnopqrstuvwxyz";
  ASSERT_EQ(260u, url.size());
  const ReplyBuilder reply = PageReply({{url, 260}});
  RecordingSink sink;
  TraceCapture capture;
  EXPECT_EQ(0, ProcessPopPageData(reply.reply(), sink).result);
  // Hard cuts at 34, 69, ... 244, then the tail up to 256.
  std::string display = url.substr(0, 34);
  // Six pieces of 35, starting at 34 to 209; with the first 34 and the last 12 that makes 256.
  for (size_t start = 34; start < 244; start += 35) display += "<br>" + url.substr(start, 35);
  display += "<br>" + url.substr(244, 12);
  ASSERT_EQ(2u, sink.calls.size());
  EXPECT_EQ(AddPopPage(1, display), sink.calls[1]);
  const std::vector<std::string> lines = capture.Lines();
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(),
                                   "Page[1] len[260] url<" + url.substr(0, 256) + ">"));
}

}  // namespace
}  // namespace wyn::test
