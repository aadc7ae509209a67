/*
 * Checks how a raw reply is taken in: MapData reads the little-endian length word at the front,
 * tests it against the array, and then treats the reply as empty, as a status reply or as a report
 * for the decoder of its type. The tests look at three things together: the outcome's kind and
 * result, the calls that reached the sink, and the trace text, which shows how far the reply got.
 * GetBufLength and FindDecoder, the length reader and the type table, are also tested on their
 * own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/intake.h"
#include "test_support.h"

namespace wyn::test {
namespace {

// A 28-byte reply with the message at offset 4. The builder fills in the length word, and message
// bytes that are not set stay NUL, which the near misses rely on.
std::vector<uint8_t> StatusReply(const std::string& code16) {
  ReplyBuilder b(28);
  b.Str(4, code16);
  return b.bytes();
}

TEST(StatusReply, CodesAndNearMisses) {
  struct Case {
    std::string message;
    int status;
  } cases[] = {
      {"URL_NOT_FOUND  ", 2},
      {"FAIL_BAD_CONTIX", 3},
      {"LOC_NOT_FOUND  ", 4},
      {"USER_NOT_FOUND ", 5},
      {"USER_NOT_FOUND X", 5},  // the 16th byte is not compared
      {std::string("URL_NOT_FOUND\0\0", 15), 1},
      {"url_not_found  ", 1},
      {"URL_NOT_FOUND ", 1},  // one blank short: a NUL where the code has a blank
      {"SOMETHING_ELSE ", 1},
      {"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // 19, 99 and -1 have no decoder, yet the result is the same, so the status message is handled
    // before the type is judged.
    for (int type : {1, 2, 10, 11, 19, 99, -1}) {
      RecordingSink sink;
      const std::vector<uint8_t> reply = StatusReply(c.message);
      TraceCapture capture;
      const MapOutcome outcome = MapData(reply.data(), reply.size(), type, sink);
      EXPECT_EQ(MapOutcome::kStatusReply, outcome.kind);
      EXPECT_EQ(c.status, outcome.result);
      EXPECT_TRUE(sink.calls.empty());
      const std::string text = capture.Text();
      // Never dumped, never decoded, no exit line.
      EXPECT_EQ(std::string::npos, text.find("PrintDump"));
      EXPECT_EQ(std::string::npos, text.find("invalid"));
      EXPECT_EQ(std::string::npos, text.find("Exit"));
    }
  }
}

TEST(StatusReply, TraceLineShowsSixteenCharactersPadded) {
  struct Case {
    std::string message;
    std::string shown;
  } cases[] = {
      {"LOC_NOT_FOUND  ", "LOC_NOT_FOUND   "},
      {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOP"},
      {"OK", "OK              "},
  };
  for (const Case& c : cases) {
    // Cut to 16 so that the text ends at offset 20. The 19-letter message therefore shows up to P,
    // while OK is padded with blanks to the same width.
    std::vector<uint8_t> reply = StatusReply(c.message.substr(0, 16));
    RecordingSink sink;
    TraceCapture capture;
    const int status = MapData(reply.data(), reply.size(), 99, sink).result;
    EXPECT_EQ("\nJava_WYNreport_mapData Entry: rep_type<99>\nbuflen<28>\n"
              "WYN Reported status=" + std::to_string(status) + " message<" + c.shown + ">\n",
              capture.Text());
  }
}

TEST(MapData, EmptyReplyIsOneWithAnErrorAndNoExitLine) {
  // All zeros, so the length word is 0 although the array has 64 bytes. The trace must match in
  // full, which also rules out a dump, and valid and invalid types end alike.
  const std::vector<uint8_t> reply(64, 0);
  for (int type : {1, 2, 17, 19, 0}) {
    RecordingSink sink;
    TraceCapture capture;
    const MapOutcome outcome = MapData(reply.data(), reply.size(), type, sink);
    EXPECT_EQ(MapOutcome::kRefused, outcome.kind);
    EXPECT_EQ(1, outcome.result);
    EXPECT_EQ("\nJava_WYNreport_mapData Entry: rep_type<" + std::to_string(type) +
                  ">\nbuflen<0>\nError: zero buflen\n",
              capture.Text());
    EXPECT_TRUE(sink.calls.empty());
  }
}

// Unlike a reply refused for its length, this one is dumped and gets an exit line, because the
// type is checked only after the length has been accepted. 0 and 22 lie just outside the range of
// types, and 19 is the gap within it.
TEST(MapData, InvalidTypesAreDumpedThenRefused) {
  for (int type : {0, 19, 22, -1, 2147483647}) {
    ReplyBuilder b(40);
    b.Str(4, "SOME_REPORT    ");
    RecordingSink sink;
    TraceCapture capture;
    const MapOutcome outcome = MapData(b.bytes().data(), b.bytes().size(), type, sink);
    EXPECT_EQ(MapOutcome::kRefused, outcome.kind);
    EXPECT_EQ(1, outcome.result);
    const std::string text = capture.Text();
    EXPECT_NE(std::string::npos, text.find("PrintDump Entry:"));
    // The first row starts with the length word, 40 or 0x28 with its low byte first, followed by
    // the letters SOME.
    EXPECT_NE(std::string::npos, text.find("   0 |28 00 00 00 53 4f 4d 45"));
    EXPECT_NE(std::string::npos,
              text.find("Error: rep_type=" + std::to_string(type) + " invalid\n"
                        "\nJava_WYNreport_mapData Exit: status=1\n"));
    EXPECT_TRUE(sink.calls.empty());
  }
}

TEST(MapData, TypeTwoIsZeroAndNeverRead) {
  ReplyBuilder b(100);
  b.Int(20, 5);  // a count would mean nothing here
  RecordingSink sink;
  TraceCapture capture;
  const MapOutcome outcome = MapData(b.bytes().data(), b.bytes().size(), 2, sink);
  EXPECT_EQ(MapOutcome::kDecoded, outcome.kind);
  EXPECT_EQ(0, outcome.result);
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_TRUE(sink.bound.empty());
  EXPECT_NE(std::string::npos, capture.Text().find("\nJava_WYNreport_mapData Exit: status=0\n"));
}

// The int32 at offset 60 comes back unchanged, negative values included. A 3 here equals the
// result of a FAIL_BAD_CONTIX status reply, so only the outcome's kind tells the two apart.
TEST(MapData, URLManageRepliesReturnTheirReportrc) {
  for (int type : {10, 11}) {
    for (int32_t rc : {0, 3, 7, -2}) {
      ReplyBuilder b(64);
      b.Str(4, "WYNH_ADD_URLS  ").Int(52, 1).Int(60, rc);
      RecordingSink sink;
      const MapOutcome outcome = MapData(b.bytes().data(), b.bytes().size(), type, sink);
      EXPECT_EQ(MapOutcome::kDecoded, outcome.kind);
      EXPECT_EQ(rc, outcome.result);
      EXPECT_TRUE(sink.calls.empty());
    }
  }
}

// Nothing past the array is read, whatever the length word says.
TEST(MapData, BadArraysAreRefused) {
  // Each case names the exact error. Lengths are signed, so four 0xFF bytes read as -1, and the 28
  // case shows that the fit is checked before a reply can count as a status reply.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool null;
    const char* error;
  } cases[] = {
      {"null array", {}, true, "Error: mapData: reply array is null\n"},
      {"empty array", {}, false, "Error: mapData: reply array of 0 bytes holds no length word\n"},
      {"three bytes", {1, 0, 0}, false,
       "Error: mapData: reply array of 3 bytes holds no length word\n"},
      {"longer than the array", {100, 0, 0, 0, 1, 2, 3, 4}, false,
       "Error: mapData: reportLen=100 does not fit the reply array of 8 bytes\n"},
      {"one more than the array", {9, 0, 0, 0, 1, 2, 3, 4}, false,
       "Error: mapData: reportLen=9 does not fit the reply array of 8 bytes\n"},
      {"status length, short array", {28, 0, 0, 0, 'U', 'R', 'L'}, false,
       "Error: mapData: reportLen=28 does not fit the reply array of 7 bytes\n"},
      {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, false,
       "Error: mapData: reportLen=-1 does not fit the reply array of 8 bytes\n"},
      {"largest", {0xFF, 0xFF, 0xFF, 0x7F}, false,
       "Error: mapData: reportLen=2147483647 does not fit the reply array of 4 bytes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy of exactly the array's size, so that a read past it is caught
    // by the sanitizer build.
    std::vector<uint8_t> bytes(c.bytes);
    RecordingSink sink;
    TraceCapture capture;
    // An empty vector's data() may be null, which would turn the empty case into the null one. The
    // address of a literal gives a non-null pointer with size 0.
    const uint8_t* data = c.null ? nullptr : (bytes.empty() ? reinterpret_cast<const uint8_t*>("") : bytes.data());
    // Type 17 has a decoder, so a refusal can only come from the array or its length word.
    const MapOutcome outcome = MapData(data, bytes.size(), 17, sink);
    EXPECT_EQ(MapOutcome::kRefused, outcome.kind);
    EXPECT_EQ(1, outcome.result);
    EXPECT_NE(std::string::npos, capture.Text().find(c.error)) << capture.Text();
    EXPECT_EQ(std::string::npos, capture.Text().find("PrintDump"));
    EXPECT_TRUE(sink.calls.empty());
  }
}

TEST(MapData, ShorterLengthWordLimitsTheReply) {
  // An overview reply whose length word leaves out the last field: the
  // decoder sees only reportLen bytes, not the array's 80.
  ReplyBuilder b(80);
  // Seven int32 fields at offsets 52 to 76 hold 1 to 7, so the last one takes up bytes 76 to 79.
  for (int i = 0; i < 7; ++i) b.Int(52 + 4 * i, i + 1);
  std::vector<uint8_t> bytes = b.bytes();
  // 76 ends the reply just before the last field. The decoder then fails with 1 and must not have
  // called the sink, since a partial report would be worse than none.
  StoreInt32LE(bytes.data(), 76);
  RecordingSink sink;
  EXPECT_EQ(1, MapData(bytes.data(), bytes.size(), 17, sink).result);
  EXPECT_TRUE(sink.calls.empty());
  StoreInt32LE(bytes.data(), 80);
  EXPECT_EQ(0, MapData(bytes.data(), bytes.size(), 17, sink).result);
  // The arguments do not follow the order of the offsets: the third is the 5 stored at 68, and the
  // 3 stored at 60 comes sixth.
  EXPECT_EQ(std::vector<std::string>{"setData(1,2,5,6,4,3,7)"}, sink.calls);
}

// The bytes are read low byte first, so 34 12 00 00 gives 0x1234, and whatever follows the fourth
// byte is ignored. An array too short for the word gives -1, the same value as a stored -1, so a
// caller cannot tell them apart by the result.
TEST(GetBufLength, ReadsTheLengthWord) {
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t want;
  } cases[] = {
      {{0x1C, 0, 0, 0}, 28},
      {{0xFF, 0xFF, 0xFF, 0xFF}, -1},
      {{0x34, 0x12, 0, 0, 9, 9}, 0x1234},
      {{0, 0, 0, 0x80}, INT32_MIN},
      {{1, 2, 3}, -1},
      {{}, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, GetBufLength(c.bytes.empty() ? reinterpret_cast<const uint8_t*>("")
                                                   : c.bytes.data(),
                                   c.bytes.size()));
  }
  // Created after the loop, so that the text holds the lines of the null call alone.
  TraceCapture capture;
  EXPECT_EQ(-1, GetBufLength(nullptr, 0));
  EXPECT_EQ("\nJava_WYNconnect_getBufLength Entry:\nError: getBufLength: reply array is null\n",
            capture.Text());
}

TEST(Dispatch, EveryValidTypeButNineteenHasADecoder) {
  // The loop runs past both ends of 1 to 21, so a lookup that strays outside its table would show
  // up here.
  for (int type = -2; type <= 23; ++type) {
    const bool has = type >= 1 && type <= 21 && type != 19;
    EXPECT_EQ(has, FindDecoder(type) != nullptr) << type;
  }
  // These pairs share one decoder, so a change made for one type also changes the other.
  EXPECT_EQ(FindDecoder(10), FindDecoder(11));
  EXPECT_EQ(FindDecoder(13), FindDecoder(14));
}

// The audio report's decoder takes any reply without a look at it: no
// line, no call.
TEST(Dispatch, TypeTwoIsAcceptedUnread) {
  RecordingSink sink;
  TraceCapture capture;
  // Calling the decoder directly leaves out MapData's entry and exit lines, so the trace must be
  // empty. The null reply of size 0 gives it nothing to read.
  const MapOutcome outcome = FindDecoder(2)(Reply(nullptr, 0), sink);
  EXPECT_EQ(MapOutcome::kDecoded, outcome.kind);
  EXPECT_EQ(0, outcome.result);
  EXPECT_TRUE(sink.bound.empty());
  EXPECT_EQ("", capture.Text());
}

}  // namespace
}  // namespace wyn::test
