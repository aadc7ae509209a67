/*
 * Checks how a request is composed into its fixed byte layouts and how one whole build call drives
 * its caller. The ComposeRequest tests go through Compose, which gives back the message bytes or
 * an empty vector on refusal, and read fields at literal offsets. The BuildRequest tests hand a
 * FakeCaller to Build; it supplies the texts, can be told to fail at a chosen step, and records
 * what was asked for and taken. TraceCapture has to exist before the call whose lines a test
 * compares.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "reports/reply.h"
#include "request/request.h"
#include "test_support.h"
#include "trace/trace.h"

namespace wyn::test {
namespace {

// The trace tests spell out these defaults with their lengths, 9 for the location and 28 for the
// URL, so a change here has to be made in those strings too.
struct Texts {
  std::string location = "Frankfurt";
  std::string url = "http://shop.example.com/cart";
  std::string user = "alice";
};

// Composes a request and returns its message (the record's first msgLen
// bytes), or an empty vector when it was refused.
std::vector<uint8_t> Compose(int32_t type, const Texts& t = Texts(), int32_t continueIdx = 11,
                             int32_t scrollAmount = 22, int32_t reportParam = 0x01020304) {
  // The arguments only point into t, which has to stay alive until ComposeRequest returns; a
  // defaulted Texts lives to the end of the calling expression.
  RequestArgs args = {type,
                      continueIdx,
                      scrollAmount,
                      reportParam,
                      {t.location.c_str(), t.location.size()},
                      {t.url.c_str(), t.url.size()},
                      {t.user.c_str(), t.user.size()}};
  RequestRecord record;
  // Filled with a non-zero byte so that any byte the composer leaves unwritten fails the AllZero
  // and exact comparisons.
  std::memset(record.bytes, 0xEE, sizeof record.bytes);
  if (ComposeRequest(args, &record) != 0) return {};
  return std::vector<uint8_t>(record.bytes, record.bytes + record.MsgLen());
}

// Going through c_str() ends the result at the first zero byte, so a 32-byte field holding "alice"
// compares equal to the plain five-letter string.
std::string TextField(const std::vector<uint8_t>& m, size_t offset, size_t width) {
  return Text(m.data() + offset, width).c_str();
}

// Reads without a bounds check: offset + width must not exceed the message size, which is why the
// callers assert that size first.
bool AllZero(const std::vector<uint8_t>& m, size_t offset, size_t width) {
  for (size_t i = offset; i < offset + width; ++i) {
    if (m[i] != 0) return false;
  }
  return true;
}

// Byte by byte: length 32 in little-endian order, the 15-character name and its zero byte,
// scrollAmount 22 (0x16) at 20, continueIdx 11 (0x0B) at 24, and four zero bytes.
TEST(ComposeRequest, TypeOneIsExactlyTheShortForm) {
  const std::vector<uint8_t> want = {0x20, 0, 0, 0, 'P', 'O', 'P', '_', 'P', 'A', 'G',
                                     'E',  '_', 'R', 'E', 'P', 'O', 'R', 'T', 0, 0x16, 0,
                                     0,    0,    0x0B, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(want, Compose(1, Texts(), 11, 22));
}

// What every type carries, as one table: where each text lands (or that its
// field stays empty) and the integers of the layout.
TEST(ComposeRequest, CatalogueOfAllTypes) {
  // The length tells which of three layouts a type uses: 32, 368 or 580 bytes. The flags say which
  // arguments reach the message; the names are padded with spaces to 15 characters.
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
    // Compares all 15 characters, padding spaces included; the zero byte that ends the name is
    // checked on its own.
    EXPECT_EQ(0, std::memcmp(m.data() + 4, c.name, 15));
    EXPECT_EQ(0, m[19]);
    // The 368-byte layout: user at 20, entry count at 52, URL at 68. The integer at 64 depends on
    // type and user and is left to the sysadmin test.
    if (c.msgLen == 368) {
      EXPECT_EQ(t.user, TextField(m, 20, 32));
      EXPECT_EQ(1, LoadInt32LE(m.data() + 52));  // one entry
      EXPECT_TRUE(AllZero(m, 56, 8));
      EXPECT_EQ(c.url ? t.url : "", TextField(m, 68, 256));
      EXPECT_TRUE(AllZero(m, 324, 44));  // alias, sampleInterval, rc
      // Neither continueIdx, scrollAmount, reportParam nor location.
      for (size_t at = 0; at + 4 <= m.size(); ++at) {
        // Looks at every byte offset and not just at multiples of four. The value has four
        // different bytes, so zero fill cannot produce it by chance.
        EXPECT_NE(0x01020304, LoadInt32LE(m.data() + at)) << at;
      }
      continue;
    }
    // The message has scrollAmount before continueIdx, the reverse of their order in RequestArgs;
    // the different values 22 and 11 make a swap show.
    EXPECT_EQ(22, LoadInt32LE(m.data() + 20));
    EXPECT_EQ(11, LoadInt32LE(m.data() + 24));
    // The short form ends at byte 32, so the reads below would run past the vector.
    if (c.msgLen == 32) {
      EXPECT_TRUE(AllZero(m, 28, 4));
      continue;
    }
    // The fields of the 580-byte layout touch: 28 + 32 = 60, 60 + 256 = 316, 316 + 260 = 576, and
    // the last integer ends at 580.
    EXPECT_EQ(c.user ? t.user : "", TextField(m, 28, 32));
    EXPECT_EQ(c.location ? t.location : "", TextField(m, 60, 256));
    EXPECT_EQ(c.url ? t.url : "", TextField(m, 316, 260));
    EXPECT_EQ(c.param ? 0x01020304 : 0, LoadInt32LE(m.data() + 576));
  }
}

// NOLOCATION empties the location on types 5 and 6, NOURL the URL on types 12 and 21. Another
// case, a letter more or another type leaves the word as ordinary text.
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
    // The URL starts at 68 in the 368-byte layout and at 316 in the 580-byte one.
    const size_t urlAt = m.size() == 368 ? 68 : 316;
    // The 368-byte layout has no location field, so the type 10 row checks its URL alone.
    if (m.size() == 580) {
      EXPECT_EQ(c.locationCarried ? c.location : "", TextField(m, 60, 256));
    }
    EXPECT_EQ(c.urlCarried ? c.url : "", TextField(m, urlAt, 256));
  }
}

// The integer at 64 is 1 for exactly "sysadmin" in lower case and 2 for another user, but only on
// types 8 and 9; types 10 and 19 keep 0 there even for "sysadmin".
TEST(ComposeRequest, SysadminScopesOnlyTypesEightAndNine) {
  struct Case {
    int type;
    std::string user;
    int32_t scope;
    // Whether the trace must hold the SYSADMIN line; in these rows that goes with scope 1.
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
    TraceCapture capture;
    const std::vector<uint8_t> m = Compose(c.type, t);
    ASSERT_EQ(368u, m.size());
    EXPECT_EQ(c.scope, LoadInt32LE(m.data() + 64));
    EXPECT_EQ(c.user, TextField(m, 20, 32));
    EXPECT_EQ(c.line, capture.Text().find("SYSADMIN request\n") != std::string::npos);
  }
}

// A text of exactly the field's width is accepted and leaves no room for a zero byte, so whoever
// reads the field must stop at its width. The comparisons use memcmp for that reason.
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
  // This integer follows the URL's last byte directly, so a terminator written after 260
  // characters would damage it.
  EXPECT_EQ(0x01020304, LoadInt32LE(m.data() + 576));

  Texts mgmt;
  mgmt.user = std::string(32, 'u');
  mgmt.url = std::string(256, 'w');
  const std::vector<uint8_t> add = Compose(10, mgmt);
  ASSERT_EQ(368u, add.size());
  EXPECT_EQ(0, std::memcmp(add.data() + 68, mgmt.url.data(), 256));
  // The URL runs from 68 to 323; a byte written past it would land here.
  EXPECT_TRUE(AllZero(add, 324, 44));
}

// The limit belongs to the layout and not to the text: a URL may have 260 bytes on type 4 but 256
// on type 10.
TEST(ComposeRequest, RefusesCarriedTextsLongerThanTheirField) {
  struct Case {
    int type;
    // Lengths, from which the loop makes texts of one repeated letter.
    size_t user, location, url;
    bool refused;
    // Searched for as a part of the trace, so a row may give just the beginning of the message.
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
    TraceCapture capture;
    // An empty vector can stand for refusal because the shortest message has 32 bytes.
    EXPECT_EQ(c.refused, Compose(c.type, t).empty());
    if (c.refused) {
      EXPECT_NE(std::string::npos, capture.Text().find(std::string("Error: ") + c.error));
    }
  }
}

// The valid types are 1 to 21. The whole trace is compared, so the line with the texts must come
// first and nothing may follow the error.
TEST(ComposeRequest, InvalidTypesAreRefusedAfterTheLocationLine) {
  for (int type : {0, 22, -1, 1000}) {
    TraceCapture capture;
    EXPECT_TRUE(Compose(type).empty());
    EXPECT_EQ("location 9<Frankfurt> url 28<http://shop.example.com/cart> user<alice>\n"
              "Error: type=" + std::to_string(type) + " invalid\n",
              capture.Text());
  }
}

TEST(ComposeRequest, EmptyTextsStillMakeARequest) {
  Texts t;
  t.location = t.url = t.user = "";
  TraceCapture capture;
  const std::vector<uint8_t> m = Compose(4, t);
  ASSERT_EQ(580u, m.size());
  // 548 bytes are the user, location and URL fields together: 32 + 256 + 260.
  EXPECT_TRUE(AllZero(m, 28, 548));
  EXPECT_EQ("location 0<> url 0<> user<>\n", capture.Text());
}

// Equal to the last byte, name included, so the message itself does not tell which of the two
// types was asked for.
TEST(ComposeRequest, TypesThirteenAndFourteenAreTheSameMessage) {
  EXPECT_EQ(Compose(13), Compose(14));
}

// --- One buildWYNRequest call ------------------------------------------------

// A caller whose texts may be null or fail to be handed over, and which may
// fail to take the message.
class FakeCaller : public RequestCaller {
 public:
  // In the order of the TextArg values, since Index uses the enumerator as the array position.
  std::string texts[3] = {"Frankfurt", "http://shop.example.com/cart", "alice"};
  // Looked at by Argument alone; Obtain would still hand over the text, so a test for null also
  // checks that nothing was asked for.
  bool null[3] = {false, false, false};
  // The default -1 equals no index, so every text is handed over.
  int failAt = -1;  // the text (0 location, 1 url, 2 user) that cannot be had
  bool failTake = false;
  std::vector<int> asked;  // the texts asked for, in order
  int takes = 0;
  std::vector<uint8_t> message;

  const void* Argument(TextArg arg) const override {
    return null[Index(arg)] ? nullptr : texts[Index(arg)].c_str();
  }
  // Notes the request before it can fail, so the text that could not be had is the last one in
  // asked. The pointers handed out stay valid while this object lives and its texts are unchanged.
  bool Obtain(TextArg arg, RequestText* text) override {
    asked.push_back(Index(arg));
    if (Index(arg) == failAt) return false;
    *text = {texts[Index(arg)].c_str(), texts[Index(arg)].size()};
    return true;
  }
  // Counts the attempt before it can fail, which lets a test tell a message that was refused here
  // from one never offered. The bytes are copied so that they can be compared after the call.
  bool Take(const uint8_t* bytes, int32_t msgLen) override {
    ++takes;
    if (failTake) return false;
    message.assign(bytes, bytes + msgLen);
    return true;
  }

  // The trace's rendering of text i's bytes, or of null.
  std::string Pointer(int i) const {
    // What %p prints is up to the C library, for null as well, so the expected text is made the
    // same way and not written out. A negative i stands for null.
    char text[32];
    std::snprintf(text, sizeof text, "%p",
                  i < 0 ? nullptr : static_cast<const void*>(texts[i].c_str()));
    return text;
  }

 private:
  // Holds only while the enumerators are 0 for location, 1 for url and 2 for user.
  static int Index(TextArg arg) { return static_cast<int>(arg); }
};

// Passes the same numbers as the defaults of Compose, so Compose(4) gives the message expected
// from a default build.
int Build(FakeCaller& caller, int32_t type = 4, bool trace = true) {
  return BuildRequest(type, 11, 22, 0x01020304, trace, caller);
}

// The entry line only when the call asks for tracing; the composer's own
// line; the exit line once the message was taken.
TEST(BuildRequest, TracesEntryComposingAndExit) {
  const std::string composing =
      "location 9<Frankfurt> url 28<http://shop.example.com/cart> user<alice>\n";
  const std::string exit = "\nJava_WYNservlet_buildWYNRequest Exit: msgLen=580\n";
  // Composed before a TraceCapture exists in this test, so the line it traces does not mix with
  // those compared below.
  const std::vector<uint8_t> message = Compose(4);
  for (bool trace : {true, false}) {
    SCOPED_TRACE(trace);
    FakeCaller caller;
    TraceCapture capture;
    EXPECT_EQ(0, Build(caller, 4, trace));
    EXPECT_EQ(message, caller.message);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), caller.asked);
    const std::string entry =
        trace ? "\nJava_WYNservlet_buildWYNRequest Entry: type<4> continueIdx<11> "
                "scrollAmount<22>\n"
              : "";
    // With trace false the other two lines are still expected while the capture is active; only
    // the entry line depends on the call's own flag.
    EXPECT_EQ(entry + composing + exit, capture.Text());
  }
}

// Null texts are refused before any text is asked for; the line shows which.
TEST(BuildRequest, NullTextsAreRefusedBeforeAnyIsObtained) {
  struct Case {
    bool location, url, user;
    // True when url or user is null. That line then shows those two and says nothing of the
    // location, even in the row where all three are null; a null location gets its own line only
    // when it is the sole one.
    bool urlOrUserLine;
  } cases[] = {
      {false, true, false, true}, {false, false, true, true}, {true, true, true, true},
      {true, false, false, false},
  };
  for (const Case& c : cases) {
    FakeCaller caller;
    caller.null[0] = c.location;
    caller.null[1] = c.url;
    caller.null[2] = c.user;
    TraceCapture capture;
    EXPECT_EQ(1, Build(caller));
    EXPECT_TRUE(caller.asked.empty());
    EXPECT_EQ(0, caller.takes);
    // Pointer(-1) renders null; a text that is not null appears with its real address, although it
    // was never obtained.
    const std::string want =
        c.urlOrUserLine
            ? "Error: invalid argument, url<@" + caller.Pointer(c.url ? -1 : 1) + "> user<@" +
                  caller.Pointer(c.user ? -1 : 2) + ">\n"
            : "Error: invalid argument, location<@" + caller.Pointer(-1) + ">\n";
    EXPECT_EQ("\nJava_WYNservlet_buildWYNRequest Entry: type<4> continueIdx<11> "
              "scrollAmount<22>\n" + want,
              capture.Text());
  }
}

// A text that cannot be had ends the call: no text after it is asked for,
// and the line shows the texts had before it.
TEST(BuildRequest, TextsAreObtainedInOrderUntilOneFails) {
  for (int failAt : {0, 1, 2}) {
    SCOPED_TRACE(failAt);
    FakeCaller caller;
    caller.failAt = failAt;
    TraceCapture capture;
    EXPECT_EQ(1, Build(caller));
    // For failAt 1 the texts asked for are 0 and 1: the failing one counts, the one after it does
    // not.
    std::vector<int> want;
    for (int i = 0; i <= failAt; ++i) want.push_back(i);
    EXPECT_EQ(want, caller.asked);
    EXPECT_EQ(0, caller.takes);
    const std::vector<std::string> lines = capture.Lines();
    // The entry line and the error. The entry text opens with a newline, so this count relies on
    // Lines() giving no element for the blank line.
    ASSERT_EQ(2u, lines.size());
    // For failAt 1 the location shows its address while url and user show null: the failing text
    // counts as not had, and the user was not reached.
    EXPECT_EQ("Error: invalid argument, location<@" + caller.Pointer(failAt > 0 ? 0 : -1) +
                  "> url<@" + caller.Pointer(failAt > 1 ? 1 : -1) + "> user<@" +
                  caller.Pointer(-1) + ">",
              lines[1]);
  }
}

// A request that asks for tracing switches it on for the rest of the
// process whether it is then built or refused; one that does not ask leaves
// it off.
TEST(BuildRequest, TracingAskedForIsOnAfterARefusedRequestToo) {
  struct Case {
    const char* what;
    int32_t type;
    int nullText;  // -1: none
    int failAt;    // -1: none
  } cases[] = {
      {"built", 4, -1, -1},
      {"null url", 4, 1, -1},
      {"null user", 4, 2, -1},
      {"null location", 4, 0, -1},
      {"text not had", 4, -1, 1},
      {"invalid type", 22, -1, -1},
  };
  for (const Case& c : cases) {
    for (bool trace : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (trace ? ", tracing asked for" : ""));
      // Made anew on each pass, before the call, since the flag belongs to the whole process and a
      // pass that switched it on would decide the result of the next.
      const TracingOff off;
      FakeCaller caller;
      if (c.nullText >= 0) caller.null[c.nullText] = true;
      caller.failAt = c.failAt;
      // Only the first row is built; a null text, a text not had or type 22 makes the call return
      // 1.
      const int want = c.nullText < 0 && c.failAt < 0 && c.type == 4 ? 0 : 1;
      EXPECT_EQ(want, Build(caller, c.type, trace));
      EXPECT_EQ(trace ? 1 : 0, traceEnabled.load());
    }
  }
}

// A refused record is not handed over; a message that is not taken ends
// the call without its exit line.
TEST(BuildRequest, NoExitLineWithoutAMessage) {
  {
    FakeCaller caller;
    // One byte more than the user field holds, so composing fails after all three texts were
    // obtained.
    caller.texts[2] = std::string(33, 'u');
    TraceCapture capture;
    EXPECT_EQ(1, Build(caller));
    EXPECT_EQ(0, caller.takes);
    EXPECT_EQ(std::string::npos, capture.Text().find("Exit"));
  }
  {
    FakeCaller caller;
    TraceCapture capture;
    EXPECT_EQ(1, Build(caller, 22));
    EXPECT_EQ(0, caller.takes);
    EXPECT_NE(std::string::npos, capture.Text().find("Error: type=22 invalid\n"));
  }
  {
    FakeCaller caller;
    caller.failTake = true;
    TraceCapture capture;
    EXPECT_EQ(1, Build(caller));
    // The message was offered once and not again after the failure.
    EXPECT_EQ(1, caller.takes);
    EXPECT_EQ(std::string::npos, capture.Text().find("Exit"));
  }
}

}  // namespace
}  // namespace wyn::test
