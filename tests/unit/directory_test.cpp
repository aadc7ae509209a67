// Listings: locations (8) and a user's monitored URLs (9).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "reports/decoder.h"
#include "test_support.h"

namespace wyn::test {
namespace {

using Strings = std::vector<std::string>;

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
    EXPECT_EQ(0, c.decode(c.reply.reply(), sink).result);
    EXPECT_EQ(c.want, sink.calls);
  }
}

// An empty alias is an empty string, and a nonzero entry rc ends nothing.
TEST(Listings, EmptyAliasIsAnEmptyString) {
  RecordingSink sink;
  EXPECT_EQ(0, ProcessLocationURLsData(UrlReply(3, 3).reply(), sink).result);
  const Strings want = {"setData(\"jdoe@example.com\",3600,4)",
                        "addGetallurlsEntry(\"http://a.example.com/\",\"home\",300,0)",
                        "addGetallurlsEntry(\"https://b.example.com/x?y=1\",\"\",600,5)",
                        "addGetallurlsEntry(\"http://c.example.org/login\",\"login page\",900,6)"};
  EXPECT_EQ(want, sink.calls);
}

}  // namespace
}  // namespace wyn::test
