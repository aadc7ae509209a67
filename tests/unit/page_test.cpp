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

namespace wyn {
namespace {

using test::RecordingSink;
using test::ReplyBuilder;
using test::TraceCapture;

// --- The time text -------------------------------------------------------

// Runs with a time zone far from UTC, so that a local-time conversion shows.
class FarTimeZone {
 public:
  FarTimeZone() {
    const char* tz = std::getenv("TZ");
    if (tz != nullptr) saved_ = tz, hadTz_ = true;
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
    EXPECT_EQ(25u, std::strlen(text));
  }
}

TEST(FormatTimeText, RefusesATooSmallBuffer) {
  char text[kTimeTextSize - 1] = "x";
  EXPECT_FALSE(FormatTimeText(0, text, sizeof text));
  EXPECT_STREQ("", text);
}

// --- The reply -------------------------------------------------------------

constexpr size_t kFirstEntry = 116;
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
    for (int32_t v = 0; v < 7; ++v) b.Int(at + 264 + 4 * static_cast<size_t>(v), k * 100 + 1 + v);
  }
  return b;
}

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
  static const std::regex kHeader(std::string("setMaxBuckets\\(\"(") + kTimePattern +
                                  ")\",11,12,13,14\\)");
  std::smatch m;
  if (calls.empty() || !std::regex_match(calls[0], m, kHeader)) {
    ADD_FAILURE() << "header call: " << (calls.empty() ? "none" : calls[0]);
    return "";
  }
  return m[1];
}

const std::string kLetters46 = "qrstuvwxyzqrstuvwxyzqrstuvwxyzqrstuvwxyzqrstuv";
const std::string kLongUrl = "http://www.abcd.example.com/reports/" + kLetters46;
const std::string kLongDisplay =
    "abcd.example.com/reports<br>/" + kLetters46.substr(0, 44) + "<br>" + kLetters46.substr(44);

TEST(ProcessPopPageData, DeliversEveryPageWithItsDisplayText) {
  ASSERT_EQ(82u, kLongUrl.size());
  const ReplyBuilder reply = PageReply({
      {kLongUrl, 82},
      {"www.example.com/a", 17},
      {"HTTP://Short.example/x?q=1", 26},
  });
  RecordingSink sink;
  const std::time_t before = std::time(nullptr);
  EXPECT_EQ(0, ProcessPopPageData(reply.reply(), sink));
  const std::time_t after = std::time(nullptr);

  const std::string time = HeaderTime(sink.calls);
  const std::vector<std::string> want = {
      "setMaxBuckets(\"" + time + "\",11,12,13,14)",
      AddPopPage(1, kLongDisplay),
      AddPopPage(2, "example.com/a"),
      AddPopPage(3, "Short.example/x?q=1"),
  };
  EXPECT_EQ(want, sink.calls);
  const std::vector<std::string> bound = {"setMaxBuckets (Ljava/lang/String;IIII)V",
                                          "addPopPage (Ljava/lang/String;IIIIIII)V"};
  EXPECT_EQ(bound, sink.bound);

  // The current time in UTC, as the time text shows it.
  ASSERT_EQ(25u, time.size());
  bool matched = false;
  for (std::time_t t = before; t <= after && !matched; ++t) {
    char text[kTimeTextSize];
    matched = FormatTimeText(t, text, sizeof text) && time == text;
  }
  EXPECT_TRUE(matched) << time;
}

TEST(ProcessPopPageData, IsTheDecoderOfReportTypeOne) {
  const ReplyBuilder reply = PageReply({{kLongUrl, 82}});
  RecordingSink sink;
  EXPECT_EQ(0, MapData(reply.bytes().data(), reply.bytes().size(), 1, sink));
  ASSERT_EQ(2u, sink.calls.size());
  EXPECT_EQ(AddPopPage(1, kLongDisplay), sink.calls[1]);
}

TEST(ProcessPopPageData, TracesEachPage) {
  const std::string url = "http://www.example.com/index.html";
  const ReplyBuilder reply = PageReply({{url, 33}});
  RecordingSink sink;
  TraceCapture capture;
  EXPECT_EQ(0, ProcessPopPageData(reply.reply(), sink));
  const std::vector<std::string> want = {
      "ProcessPopPageData Entry: buflen=412",
      "reportLen=412 reportName<POP_PAGE_REPORT> reportEntryCt=1 pageBucket1Max=11 "
      "pageBucket2Max=12 pageBucket3Max=13 pageBucket4Max=14 ",
      "Page[1] len[33] url<" + url + std::string(256 - url.size(), ' ') + ">",
      "Use Count is 101 total response time is 102",
      "Bucket1Ct is 103",
      "Bucket2Ct is 104",
      "Bucket3Ct is 105",
      "Bucket4Ct is 106",
      "Bucket5Ct is 107",
      "max_url_len=256 max_rec_len=35 url_addon_bytes=36",
      "inURL<" + url + "> ",
      "outURL<example.com/index.html>",
      "ProcessPopPageData Exit: status=0",
  };
  EXPECT_EQ(want, capture.Lines());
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
  EXPECT_EQ(0, ProcessPopPageData(reply.reply(), sink));
  // Hard cuts at 34, 69, ... 244, then the tail up to 256.
  std::string display = url.substr(0, 34);
  for (size_t start = 34; start < 244; start += 35) display += "<br>" + url.substr(start, 35);
  display += "<br>" + url.substr(244, 12);
  ASSERT_EQ(2u, sink.calls.size());
  EXPECT_EQ(AddPopPage(1, display), sink.calls[1]);
  const std::vector<std::string> lines = capture.Lines();
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(),
                                   "Page[1] len[260] url<" + url.substr(0, 256) + ">"));
}

TEST(ProcessPopPageData, ShortUrlLengthEndsTheList) {
  for (int bad = 1; bad <= 3; ++bad) {
    SCOPED_TRACE(bad);
    std::vector<PageEntry> entries(3, PageEntry{"www.example.com/page", 20});
    entries[static_cast<size_t>(bad - 1)].urlLen = 9;
    const ReplyBuilder reply = PageReply(entries);
    RecordingSink sink;
    TraceCapture capture;
    EXPECT_EQ(0, ProcessPopPageData(reply.reply(), sink));
    ASSERT_EQ(static_cast<size_t>(bad), sink.calls.size());
    for (int k = 1; k < bad; ++k) EXPECT_EQ(AddPopPage(k, "example.com/page"), sink.calls[k]);
    const std::vector<std::string> lines = capture.Lines();
    const std::string error = "Error: bad URL idx<" + std::to_string(bad) + "> urlLen=9";
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), error));
    for (const std::string& line : lines) {
      EXPECT_NE(0u, line.rfind("Page[" + std::to_string(bad) + "]", 0)) << line;
    }
    EXPECT_EQ("ProcessPopPageData Exit: status=0", lines.back());
  }
}

TEST(ProcessPopPageData, UrlLengthTenIsTheShortestAccepted) {
  struct Case {
    int32_t urlLen;
    bool delivered;
  } cases[] = {{10, true}, {INT32_MAX, true}, {9, false},
               {0, false}, {-1, false},       {INT32_MIN, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.urlLen);
    // urlLen need not match the text.
    const ReplyBuilder reply = PageReply({{"a.b", c.urlLen}});
    RecordingSink sink;
    TraceCapture capture;
    EXPECT_EQ(0, ProcessPopPageData(reply.reply(), sink));
    std::vector<std::string> want = {sink.calls.empty() ? "" : sink.calls[0]};
    if (c.delivered) want.push_back(AddPopPage(1, "a.b"));
    EXPECT_EQ(want, sink.calls);
    const std::string error = "Error: bad URL idx<1> urlLen=" + std::to_string(c.urlLen);
    const std::vector<std::string> lines = capture.Lines();
    EXPECT_EQ(!c.delivered, std::find(lines.begin(), lines.end(), error) != lines.end());
  }
}

TEST(ProcessPopPageData, NoEntriesGiveTheHeaderAlone) {
  for (int32_t count : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(count);
    ReplyBuilder reply = PageReply({});
    reply.Int(20, count);
    RecordingSink sink;
    EXPECT_EQ(0, ProcessPopPageData(reply.reply(), sink));
    ASSERT_EQ(1u, sink.calls.size());
    EXPECT_EQ(25u, HeaderTime(sink.calls).size());
  }
}

TEST(ProcessPopPageData, RefusesAReplyShorterThanItsEntries) {
  struct Case {
    int32_t count;
    size_t size;
  } cases[] = {
      {2, kFirstEntry + 2 * kEntrySize - 1},
      {1, kFirstEntry},
      {0, kFirstEntry - 1},
      {INT32_MAX, kFirstEntry + 2 * kEntrySize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    ReplyBuilder reply = PageReply({{"www.example.com/a", 17}, {"www.example.com/b", 17}});
    reply.Int(20, c.count).Resize(c.size);
    RecordingSink sink;
    TraceCapture capture;
    EXPECT_EQ(1, ProcessPopPageData(reply.reply(), sink));
    EXPECT_TRUE(sink.bound.empty());
    EXPECT_TRUE(sink.calls.empty());
    const std::vector<std::string> lines = capture.Lines();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(0u, lines[1].rfind("Error: ", 0)) << lines[1];
    EXPECT_EQ("ProcessPopPageData Exit: status=1", lines[2]);
  }
}

TEST(ProcessPopPageData, StopsAtAFailedCall) {
  struct Case {
    int failAtCall;  // 1: setMaxBuckets, 2: the first page
  } cases[] = {{1}, {2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failAtCall);
    const ReplyBuilder reply = PageReply({{kLongUrl, 82}, {kLongUrl, 82}, {kLongUrl, 82}});
    RecordingSink sink;
    sink.failAtCall = c.failAtCall;
    TraceCapture capture;
    EXPECT_EQ(1, ProcessPopPageData(reply.reply(), sink));
    EXPECT_EQ(static_cast<size_t>(c.failAtCall), sink.calls.size());
    const std::vector<std::string> lines = capture.Lines();
    for (const std::string& line : lines) EXPECT_NE(0u, line.rfind("Page[2]", 0));
    EXPECT_EQ("ProcessPopPageData Exit: status=1", lines.back());
  }
}

TEST(ProcessPopPageData, MissingMethodCallsNothing) {
  for (const char* missing : {"setMaxBuckets", "addPopPage"}) {
    const ReplyBuilder reply = PageReply({{kLongUrl, 82}});
    RecordingSink sink;
    sink.missingMethod = missing;
    EXPECT_EQ(1, ProcessPopPageData(reply.reply(), sink));
    EXPECT_TRUE(sink.calls.empty());
  }
}

}  // namespace
}  // namespace wyn
