// Listings: locations (8) and a user's monitored URLs (9).
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "reports/decoder.h"
#include "test_support.h"
#include "trace/trace.h"

namespace wyn {
namespace {

using test::RecordingSink;
using test::ReplyBuilder;
using test::TraceCapture;
using Strings = std::vector<std::string>;

// Everything a test does not set reads as junk, so a wrong offset or stride
// shows up in the callbacks.
constexpr uint8_t kJunk = 0xEE;

std::string Z(const std::string& text) { return text + std::string(1, '\0'); }

ReplyBuilder JunkReply(size_t size) {
  ReplyBuilder b(size);
  b.Fill(4, size - 4, kJunk);
  return b;
}

const char* const kLocations[] = {"Frankfurt-2", "Sao Paulo (BR)", "Osaka/east"};

// Locations: entry 1 at 32, 260 bytes each.
ReplyBuilder LocationReply(int32_t count, int entries) {
  ReplyBuilder b = JunkReply(32 + 260 * static_cast<size_t>(entries));
  b.Str(4, Z("LOCATION_LIST  ")).Int(20, count).Int(24, 3);
  for (int k = 1; k <= entries; ++k) b.Str(32 + 260 * static_cast<size_t>(k - 1), Z(kLocations[k - 1]));
  return b;
}

struct UrlEntry {
  const char* url;
  const char* alias;
  int32_t sampleInterval, rc;
};
const UrlEntry kUrls[] = {
    {"http://a.example.com/", "home", 300, 0},
    {"https://b.example.com/x?y=1", "", 600, 5},  // an empty alias
    {"http://c.example.org/login", "login page", 900, 6},
};

// A user's URLs: entry 1 at 68, 300 bytes each.
ReplyBuilder UrlReply(int32_t count, int entries) {
  ReplyBuilder b = JunkReply(68 + 300 * static_cast<size_t>(entries));
  b.Str(4, Z("USER_URLS_REPRT")).Str(20, Z("jdoe@example.com")).Int(52, count);
  b.Int(56, 3600).Int(60, 4);
  for (int k = 1; k <= entries; ++k) {
    const size_t at = 68 + 300 * static_cast<size_t>(k - 1);
    const UrlEntry& e = kUrls[k - 1];
    b.Str(at, Z(e.url)).Str(at + 256, Z(e.alias)).Int(at + 288, e.sampleInterval).Int(at + 292, e.rc);
  }
  return b;
}

struct Listing {
  const char* name;
  Decoder decode;
  std::function<ReplyBuilder(int32_t count, int entries)> build;
  Strings bound;
  Strings header;   // the setData call
  Strings entries;  // the add-entry calls of a three-entry reply
};

const std::vector<Listing>& AllListings() {
  static const std::vector<Listing> kListings = {
      {"ProcessLocationData", ProcessLocationData, LocationReply,
       {"setData (I)V", "addLocationsEntry (Ljava/lang/String;)V"},
       {"setData(3)"},
       {"addLocationsEntry(\"Frankfurt-2\")", "addLocationsEntry(\"Sao Paulo (BR)\")",
        "addLocationsEntry(\"Osaka/east\")"}},
      {"ProcessLocationURLsData", ProcessLocationURLsData, UrlReply,
       {"setData (Ljava/lang/String;II)V",
        "addGetallurlsEntry (Ljava/lang/String;Ljava/lang/String;II)V"},
       {"setData(\"jdoe@example.com\",3600,4)"},
       {"addGetallurlsEntry(\"http://a.example.com/\",\"home\",300,0)",
        "addGetallurlsEntry(\"https://b.example.com/x?y=1\",\"\",600,5)",
        "addGetallurlsEntry(\"http://c.example.org/login\",\"login page\",900,6)"}},
  };
  return kListings;
}

Strings Concat(Strings a, const Strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

int CountPrefixed(const Strings& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : lines) n += line.compare(0, prefix.size(), prefix) == 0;
  return n;
}

// A nonzero reportrc (3, 4) and nonzero entry rc values end nothing.
TEST(Listings, DeliverHeaderAndEveryEntryInArgumentOrder) {
  for (const Listing& l : AllListings()) {
    SCOPED_TRACE(l.name);
    const ReplyBuilder b = l.build(3, 3);
    RecordingSink sink;
    EXPECT_EQ(0, l.decode(b.reply(), sink));
    EXPECT_EQ(l.bound, sink.bound);
    EXPECT_EQ(Concat(l.header, l.entries), sink.calls);
  }
}

TEST(Listings, TraceLinesAreWrittenExactly) {
  struct Case {
    Decoder decode;
    ReplyBuilder reply;
    std::string want;
  } cases[] = {
      {ProcessLocationData, LocationReply(2, 2),
       "\nProcessLocationData Entry: buflen=552\n"
       "reportLen=552 reportName<LOCATION_LIST  > reportEntryCt=2 reportrc=3\n"
       "Idx[1] location[Frankfurt-2] \n"
       "Idx[2] location[Sao Paulo (BR)] \n"
       "\nProcessLocationData Exit: status=0\n"},
      {ProcessLocationURLsData, UrlReply(2, 2),
       "\nProcessLocationURLsData Entry: buflen=668\n"
       "reportLen=668 reportName<USER_URLS_REPRT> user<jdoe@example.com> reportEntryCt=2 "
       "reportPeriodInterval=3600 reportrc=4\n"
       "Idx[1] url[http://a.example.com/] alias[home] sampleInterval=300 rc=0\n"
       "Idx[2] url[https://b.example.com/x?y=1] alias[] sampleInterval=600 rc=5\n"
       "\nProcessLocationURLsData Exit: status=0\n"},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    TraceCapture capture;
    EXPECT_EQ(0, c.decode(c.reply.reply(), sink));
    EXPECT_EQ(c.want, capture.Text());
  }
}

TEST(Listings, CountOfZeroOrBelowGivesTheHeaderCallAlone) {
  for (const Listing& l : AllListings()) {
    for (int32_t count : {0, -1, INT_MIN}) {
      SCOPED_TRACE(std::string(l.name) + " count " + std::to_string(count));
      const ReplyBuilder b = l.build(count, 0);
      RecordingSink sink;
      TraceCapture capture;
      EXPECT_EQ(0, l.decode(b.reply(), sink));
      EXPECT_EQ(l.header, sink.calls);
      const Strings lines = capture.Lines();
      EXPECT_EQ(0, CountPrefixed(lines, "Idx["));
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(std::string(l.name) + " Exit: status=0", lines.back());
    }
  }
}

TEST(Listings, ReplyShorterThanItsCountIsRefusedBeforeAnyCall) {
  struct Case {
    const char* what;
    int32_t count;
    int entriesBuilt;
    int sizeDelta;
  } cases[] = {
      {"last entry one byte short", 2, 2, -1},
      {"header one byte short", 0, 0, -1},
      {"one entry more than the reply holds", 3, 2, 0},
      {"count near the int32 limit", INT_MAX, 1, 0},
  };
  for (const Listing& l : AllListings()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(l.name) + ": " + c.what);
      ReplyBuilder b = l.build(c.count, c.entriesBuilt);
      b.Resize(static_cast<size_t>(static_cast<int>(b.bytes().size()) + c.sizeDelta));
      RecordingSink sink;
      TraceCapture capture;
      EXPECT_EQ(1, l.decode(b.reply(), sink));
      EXPECT_TRUE(sink.bound.empty());
      EXPECT_TRUE(sink.calls.empty());
      const Strings lines = capture.Lines();
      ASSERT_EQ(3u, lines.size());
      EXPECT_EQ(0u, lines[1].find("Error: ")) << lines[1];
      EXPECT_EQ(std::string(l.name) + " Exit: status=1", lines[2]);
    }
  }
}

TEST(Listings, FailingReportObjectStopsTheDecoderAtOnce) {
  struct Case {
    const char* what;
    bool missingHeader, missingEntry;
    int failAtCall;
    size_t wantCalls;
    int wantEntryLines;
  } cases[] = {
      {"setData missing", true, false, 0, 0, 0},
      {"add-entry method missing", false, true, 0, 0, 0},
      {"setData throws", false, false, 1, 1, 0},
      {"first entry throws", false, false, 2, 2, 1},
      {"second of three entries throws", false, false, 3, 3, 2},
  };
  for (const Listing& l : AllListings()) {
    const std::string entryMethod = l.bound[1].substr(0, l.bound[1].find(' '));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(l.name) + ": " + c.what);
      const ReplyBuilder b = l.build(3, 3);
      RecordingSink sink;
      if (c.missingHeader) sink.missingMethod = "setData";
      if (c.missingEntry) sink.missingMethod = entryMethod;
      sink.failAtCall = c.failAtCall;
      TraceCapture capture;
      EXPECT_EQ(1, l.decode(b.reply(), sink));
      EXPECT_EQ(c.wantCalls, sink.calls.size());
      const Strings lines = capture.Lines();
      EXPECT_EQ(c.wantEntryLines, CountPrefixed(lines, "Idx["));
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(std::string(l.name) + " Exit: status=1", lines.back());
    }
  }
}

// Texts that fill their fields end at the width: the bytes that follow (an
// int32, or the entry's unread tail) never join them.
TEST(Listings, TextWithoutNulIsTakenAtItsWidth) {
  const std::string location(256, 'L');
  const std::string user(32, 'U');
  const std::string url(256, 'h');
  const std::string alias(32, 'a');
  struct Case {
    const char* what;
    Decoder decode;
    ReplyBuilder reply;
    Strings want;
  } cases[] = {
      {"location", ProcessLocationData, LocationReply(1, 1).Str(32, location),
       {"setData(3)", "addLocationsEntry(\"" + location + "\")"}},
      {"user, url and alias", ProcessLocationURLsData,
       UrlReply(1, 1).Str(20, user).Str(68, url).Str(68 + 256, alias),
       {"setData(\"" + user + "\",3600,4)",
        "addGetallurlsEntry(\"" + url + "\",\"" + alias + "\",300,0)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingSink sink;
    EXPECT_EQ(0, c.decode(c.reply.reply(), sink));
    EXPECT_EQ(c.want, sink.calls);
  }
}

}  // namespace
}  // namespace wyn
