#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reports/reply.h"
#include "request/request.h"
#include "test_support.h"

namespace wyn {
namespace {

struct Texts {
  std::string location = "Frankfurt";
  std::string url = "http://shop.example.com/cart";
  std::string user = "alice";
};

// Composes a request and returns its message (the record's first msgLen
// bytes), or an empty vector when it was refused.
std::vector<uint8_t> Compose(int32_t type, const Texts& t = Texts(), int32_t continueIdx = 11,
                             int32_t scrollAmount = 22, int32_t reportParam = 0x01020304) {
  RequestArgs args = {type,
                      continueIdx,
                      scrollAmount,
                      reportParam,
                      {t.location.c_str(), t.location.size()},
                      {t.url.c_str(), t.url.size()},
                      {t.user.c_str(), t.user.size()}};
  RequestRecord record;
  std::memset(record.bytes, 0xEE, sizeof record.bytes);
  if (ComposeRequest(args, &record) != 0) return {};
  return std::vector<uint8_t>(record.bytes, record.bytes + record.MsgLen());
}

std::string TextField(const std::vector<uint8_t>& m, size_t offset, size_t width) {
  return Text(m.data() + offset, width).c_str();
}

bool AllZero(const std::vector<uint8_t>& m, size_t offset, size_t width) {
  for (size_t i = offset; i < offset + width; ++i) {
    if (m[i] != 0) return false;
  }
  return true;
}

TEST(ComposeRequest, TypeOneIsExactlyTheShortForm) {
  const std::vector<uint8_t> want = {0x20, 0, 0, 0, 'P', 'O', 'P', '_', 'P', 'A', 'G',
                                     'E',  '_', 'R', 'E', 'P', 'O', 'R', 'T', 0, 0x16, 0,
                                     0,    0,    0x0B, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(want, Compose(1, Texts(), 11, 22));
}

// What every type carries, as one table: where each text lands (or that its
// field stays empty) and the integers of the layout.
TEST(ComposeRequest, CatalogueOfAllTypes) {
  struct Case {
    int type;
    const char* name;
    size_t msgLen;
    bool user, location, url, param;
  } cases[] = {
      {1, "POP_PAGE_REPORT", 32, false, false, false, false},
      {2, "POP_AUDIOREPORT", 32, false, false, false, false},
      {3, "POP_VIDEOREPORT", 32, false, false, false, false},
      {4, "RELABL_REPORT  ", 580, true, true, true, true},
      {5, "AVALBL_REPORT  ", 580, true, true, true, true},
      {6, "AV_RESPTIME_REP", 580, true, true, true, true},
      {7, "SVCABL_REPORT  ", 580, true, true, true, true},
      {8, "WYNH_GETALLLOCS", 368, true, false, false, false},
      {9, "WYNH_GETALLURLS", 368, true, false, false, false},
      {10, "WYNH_ADD_URLS  ", 368, true, false, true, false},
      {11, "WYNH_REM_URLS  ", 368, true, false, true, false},
      {12, "ALERT_REPORT   ", 580, true, false, true, false},
      {13, "AVA_LOC_REPORT ", 580, true, true, true, true},
      {14, "AVA_LOC_REPORT ", 580, true, true, true, true},
      {15, "SEG_RT_LOC_REP ", 580, true, true, true, true},
      {16, "SEG_RT_REP     ", 580, true, true, true, true},
      {17, "OVERVIEW_REPORT", 580, true, false, false, true},
      {18, "USER_URLS_REPRT", 580, true, true, false, true},
      {19, "WYNH_REM_USER  ", 368, true, false, false, false},
      {20, "COLLECTOR_INFO ", 580, false, false, false, true},
      {21, "BUS_ALERTS_REP ", 580, true, false, true, true},
  };
  const Texts t;
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    const std::vector<uint8_t> m = Compose(c.type, t);
    ASSERT_EQ(c.msgLen, m.size());
    EXPECT_EQ(static_cast<int32_t>(c.msgLen), LoadInt32LE(m.data()));
    EXPECT_EQ(0, std::memcmp(m.data() + 4, c.name, 15));
    EXPECT_EQ(0, m[19]);
    if (c.msgLen == 368) {
      EXPECT_EQ(t.user, TextField(m, 20, 32));
      EXPECT_EQ(1, LoadInt32LE(m.data() + 52));  // one entry
      EXPECT_TRUE(AllZero(m, 56, 8));
      EXPECT_EQ(c.url ? t.url : "", TextField(m, 68, 256));
      EXPECT_TRUE(AllZero(m, 324, 44));  // alias, sampleInterval, rc
      // Neither continueIdx, scrollAmount, reportParam nor location.
      for (size_t at = 0; at + 4 <= m.size(); ++at) {
        EXPECT_NE(0x01020304, LoadInt32LE(m.data() + at)) << at;
      }
      continue;
    }
    EXPECT_EQ(22, LoadInt32LE(m.data() + 20));
    EXPECT_EQ(11, LoadInt32LE(m.data() + 24));
    if (c.msgLen == 32) {
      EXPECT_TRUE(AllZero(m, 28, 4));
      continue;
    }
    EXPECT_EQ(c.user ? t.user : "", TextField(m, 28, 32));
    EXPECT_EQ(c.location ? t.location : "", TextField(m, 60, 256));
    EXPECT_EQ(c.url ? t.url : "", TextField(m, 316, 260));
    EXPECT_EQ(c.param ? 0x01020304 : 0, LoadInt32LE(m.data() + 576));
  }
}

TEST(ComposeRequest, TextTestsMatchOnlyTheExactWordOnTheirTypes) {
  struct Case {
    int type;
    std::string location, url;
    bool locationCarried, urlCarried;
  } cases[] = {
      {5, "NOLOCATION", "u", false, true},
      {6, "NOLOCATION", "u", false, true},
      {4, "NOLOCATION", "u", true, true},
      {5, "nolocation", "u", true, true},
      {5, "NOLOCATIONX", "u", true, true},
      {5, "", "u", true, true},
      {12, "l", "NOURL", false, false},
      {21, "l", "NOURL", false, false},
      {21, "l", "NOURLs", false, true},
      {4, "l", "NOURL", true, true},
      {10, "l", "NOURL", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " " + c.location + " " + c.url);
    Texts t;
    t.location = c.location;
    t.url = c.url;
    const std::vector<uint8_t> m = Compose(c.type, t);
    const size_t urlAt = m.size() == 368 ? 68 : 316;
    if (m.size() == 580) {
      EXPECT_EQ(c.locationCarried ? c.location : "", TextField(m, 60, 256));
    }
    EXPECT_EQ(c.urlCarried ? c.url : "", TextField(m, urlAt, 256));
  }
}

TEST(ComposeRequest, SysadminScopesOnlyTypesEightAndNine) {
  struct Case {
    int type;
    std::string user;
    int32_t scope;
    bool line;
  } cases[] = {
      {8, "sysadmin", 1, true},   {9, "sysadmin", 1, true},  {8, "SYSADMIN", 2, false},
      {9, "sysadmin2", 2, false}, {8, "sysadmi", 2, false},  {19, "sysadmin", 0, false},
      {10, "sysadmin", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " " + c.user);
    Texts t;
    t.user = c.user;
    test::TraceCapture capture;
    const std::vector<uint8_t> m = Compose(c.type, t);
    ASSERT_EQ(368u, m.size());
    EXPECT_EQ(c.scope, LoadInt32LE(m.data() + 64));
    EXPECT_EQ(c.user, TextField(m, 20, 32));
    EXPECT_EQ(c.line, capture.Text().find("SYSADMIN request\n") != std::string::npos);
  }
}

TEST(ComposeRequest, TextAsLongAsItsFieldFillsIt) {
  Texts t;
  t.user = std::string(32, 'u');
  t.location = std::string(256, 'l');
  t.url = std::string(260, 'w');
  const std::vector<uint8_t> m = Compose(4, t);
  ASSERT_EQ(580u, m.size());
  EXPECT_EQ(0, std::memcmp(m.data() + 28, t.user.data(), 32));
  EXPECT_EQ('l', m[60]);  // the next field starts right after the user
  EXPECT_EQ(0, std::memcmp(m.data() + 60, t.location.data(), 256));
  EXPECT_EQ(0, std::memcmp(m.data() + 316, t.url.data(), 260));
  EXPECT_EQ(0x01020304, LoadInt32LE(m.data() + 576));

  Texts mgmt;
  mgmt.user = std::string(32, 'u');
  mgmt.url = std::string(256, 'w');
  const std::vector<uint8_t> add = Compose(10, mgmt);
  ASSERT_EQ(368u, add.size());
  EXPECT_EQ(0, std::memcmp(add.data() + 68, mgmt.url.data(), 256));
  EXPECT_TRUE(AllZero(add, 324, 44));
}

TEST(ComposeRequest, RefusesCarriedTextsLongerThanTheirField) {
  struct Case {
    int type;
    size_t user, location, url;
    bool refused;
    const char* error;
  } cases[] = {
      {4, 33, 1, 1, true, "user of 33 bytes is longer than its 32-byte field"},
      {4, 1, 257, 1, true, "location of 257 bytes is longer than its 256-byte field"},
      {4, 1, 1, 261, true, "url of 261 bytes is longer than its 260-byte field"},
      {10, 1, 1, 257, true, "url of 257 bytes is longer than its 256-byte field"},
      {8, 33, 1, 1, true, "user of 33 bytes"},
      // Texts a type does not carry are not looked at.
      {20, 40, 300, 300, false, ""},
      {1, 40, 300, 300, false, ""},
      {8, 1, 300, 300, false, ""},
      {17, 1, 300, 300, false, ""},
      // The word that empties the field is no text to carry.
      {12, 1, 1, 5, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    Texts t;
    t.user = std::string(c.user, 'u');
    t.location = std::string(c.location, 'l');
    t.url = c.type == 12 ? "NOURL" : std::string(c.url, 'w');
    test::TraceCapture capture;
    EXPECT_EQ(c.refused, Compose(c.type, t).empty());
    if (c.refused) {
      EXPECT_NE(std::string::npos, capture.Text().find(std::string("Error: ") + c.error));
    }
  }
}

TEST(ComposeRequest, InvalidTypesAreRefusedAfterTheLocationLine) {
  for (int type : {0, 22, -1, 1000}) {
    test::TraceCapture capture;
    EXPECT_TRUE(Compose(type).empty());
    EXPECT_EQ("location 9<Frankfurt> url 28<http://shop.example.com/cart> user<alice>\n"
              "Error: type=" + std::to_string(type) + " invalid\n",
              capture.Text());
  }
}

TEST(ComposeRequest, EmptyTextsStillMakeARequest) {
  Texts t;
  t.location = t.url = t.user = "";
  test::TraceCapture capture;
  const std::vector<uint8_t> m = Compose(4, t);
  ASSERT_EQ(580u, m.size());
  EXPECT_TRUE(AllZero(m, 28, 548));
  EXPECT_EQ("location 0<> url 0<> user<>\n", capture.Text());
}

TEST(ComposeRequest, TypesThirteenAndFourteenAreTheSameMessage) {
  EXPECT_EQ(Compose(13), Compose(14));
}

}  // namespace
}  // namespace wyn
