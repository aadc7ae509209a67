#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "reports/decoder.h"
#include "reports/intake.h"
#include "test_support.h"
#include "trace/trace.h"

namespace wyn {
namespace {

using test::RecordingSink;
using test::ReplyBuilder;
using test::TraceCapture;

constexpr size_t kFirstEntry = 116;
constexpr size_t kEntrySize = 320;

struct StreamEntry {
  std::string url;
  std::string tag;
  int32_t urlLen;
};

// Header: span texts, interval 60, limits 1 to 4, continuation index 77.
// Entry k carries the values k01 to k13.
ReplyBuilder StreamReply(const std::vector<StreamEntry>& entries) {
  ReplyBuilder b(kFirstEntry + entries.size() * kEntrySize);
  b.Str(4, "VIDEO_REPORT   ").Int(20, static_cast<int32_t>(entries.size())).Int(24, 77);
  b.Str(28, "2024-02-29 00:00:00").Str(60, "2024-03-01 00:00:00");
  b.Int(92, 60).Int(96, 1).Int(100, 2).Int(104, 3).Int(108, 4);
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t at = kFirstEntry + i * kEntrySize;
    const int32_t k = static_cast<int32_t>(i + 1);
    b.Str(at, entries[i].url).Str(at + 256, entries[i].tag).Int(at + 260, entries[i].urlLen);
    for (int32_t v = 0; v < 13; ++v) {
      b.Int(at + 264 + 4 * static_cast<size_t>(v), k * 100 + 1 + v);
    }
  }
  return b;
}

const std::string kSetData = "setData(\"2024-02-29 00:00:00\",\"2024-03-01 00:00:00\",60,1,2,3,4)";

std::string AddVideoEntry(int k, const std::string& url, const std::string& tag) {
  std::string call = "addVideoEntry(\"" + url + "\",\"" + tag + "\"";
  for (int v = 1; v <= 13; ++v) call += "," + std::to_string(k * 100 + v);
  return call + ")";
}

TEST(ProcessVideoData, DeliversEveryFieldInOrder) {
  const ReplyBuilder reply = StreamReply({
      {"rtsp://media.example.com/live", "abc", 29},
      {"mms://www.example.com/clip.wmv", "", 30},
  });
  RecordingSink sink;
  EXPECT_EQ(0, ProcessVideoData(reply.reply(), sink));
  const std::vector<std::string> want = {
      kSetData,
      AddVideoEntry(1, "rtsp://media.example.com/live", "abc"),
      AddVideoEntry(2, "mms://www.example.com/clip.wmv", ""),
  };
  EXPECT_EQ(want, sink.calls);
  const std::vector<std::string> bound = {
      "setData (Ljava/lang/String;Ljava/lang/String;IIIII)V",
      "addVideoEntry (Ljava/lang/String;Ljava/lang/String;IIIIIIIIIIIII)V"};
  EXPECT_EQ(bound, sink.bound);
}

// The second entry, placed by absolute offsets: it starts at 436, its tag
// at 692, its urlLen at 696 and its first value at 700.
TEST(ProcessVideoData, SecondEntryLiesAt436) {
  ReplyBuilder reply = StreamReply({{"rtsp://one.example.com/a", "t1", 24}});
  reply.Resize(kFirstEntry + 2 * kEntrySize).Int(0, 756).Int(20, 2);
  reply.Str(436, "rtsp://two.example.com/b").Str(692, "t2").Int(696, 24);
  for (int32_t v = 0; v < 13; ++v) reply.Int(700 + 4 * static_cast<size_t>(v), 201 + v);
  RecordingSink sink;
  EXPECT_EQ(0, ProcessVideoData(reply.reply(), sink));
  ASSERT_EQ(3u, sink.calls.size());
  EXPECT_EQ(AddVideoEntry(2, "rtsp://two.example.com/b", "t2"), sink.calls[2]);
}

// Text fields without their NUL end at the field's width.
TEST(ProcessVideoData, TextsEndAtTheirFieldWidth) {
  const std::string url(256, 'u');
  const ReplyBuilder reply = StreamReply({{url, "WXYZ", 256}});
  ReplyBuilder full = reply;
  full.Fill(28, 32, 's').Fill(60, 32, 'e');
  RecordingSink sink;
  EXPECT_EQ(0, ProcessVideoData(full.reply(), sink));
  const std::vector<std::string> want = {
      "setData(\"" + std::string(32, 's') + "\",\"" + std::string(32, 'e') + "\",60,1,2,3,4)",
      AddVideoEntry(1, url, "WXYZ"),
  };
  EXPECT_EQ(want, sink.calls);
}

TEST(ProcessVideoData, ShortUrlLengthEndsTheList) {
  struct Case {
    size_t entries;
    int bad;  // 1-based
    int32_t urlLen;
  } cases[] = {{3, 1, 9}, {3, 2, 9}, {3, 3, 9}, {5, 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bad) + " of " + std::to_string(c.entries));
    std::vector<StreamEntry> entries(c.entries, StreamEntry{"rtsp://example.com/s", "tg", 20});
    entries[static_cast<size_t>(c.bad - 1)].urlLen = c.urlLen;
    const ReplyBuilder reply = StreamReply(entries);
    RecordingSink sink;
    TraceCapture capture;
    EXPECT_EQ(0, ProcessVideoData(reply.reply(), sink));
    std::vector<std::string> want = {kSetData};
    for (int k = 1; k < c.bad; ++k) want.push_back(AddVideoEntry(k, "rtsp://example.com/s", "tg"));
    EXPECT_EQ(want, sink.calls);
    const std::vector<std::string> lines = capture.Lines();
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ(
        "Error: bad URL idx<" + std::to_string(c.bad) + "> urlLen=" + std::to_string(c.urlLen),
        lines[2]);
    EXPECT_EQ("ProcessVideoData Exit: status=0", lines[3]);
  }
}

TEST(ProcessVideoData, UrlLengthTenIsTheShortestAccepted) {
  struct Case {
    int32_t urlLen;
    bool delivered;
  } cases[] = {{10, true}, {INT32_MAX, true}, {9, false},
               {0, false}, {-1, false},       {INT32_MIN, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.urlLen);
    // urlLen need not match the text.
    const ReplyBuilder reply = StreamReply({{"a.b", "x", c.urlLen}});
    RecordingSink sink;
    EXPECT_EQ(0, ProcessVideoData(reply.reply(), sink));
    std::vector<std::string> want = {kSetData};
    if (c.delivered) want.push_back(AddVideoEntry(1, "a.b", "x"));
    EXPECT_EQ(want, sink.calls);
  }
}

// Header and exit lines only: no line per accepted entry.
TEST(ProcessVideoData, TracesTheHeaderOnly) {
  const ReplyBuilder reply = StreamReply({{"rtsp://example.com/s", "tg", 20}});
  RecordingSink sink;
  TraceCapture capture;
  EXPECT_EQ(0, ProcessVideoData(reply.reply(), sink));
  const std::vector<std::string> want = {
      "ProcessVideoData Entry: buflen=436",
      "reportLen=436 reportName<VIDEO_REPORT   > reportEntryCt=1 reportEntryContinueIdx=77 "
      "reportTimeStampStart<2024-02-29 00:00:00> reportTimeStampEnd<2024-03-01 00:00:00> "
      "reportInterval=60 streamBucket1Max=1 streamBucket2Max=2 streamBucket3Max=3 "
      "streamBucket4Max=4 ",
      "ProcessVideoData Exit: status=0",
  };
  EXPECT_EQ(want, capture.Lines());
}

// With tracing off only the error line of a bad entry is written.
TEST(ProcessVideoData, ErrorLineOutlivesTracingOff) {
  struct TracingOff {
    TracingOff() { traceEnabled.store(0); }
    ~TracingOff() { traceEnabled.store(1); }
  };
  for (int32_t urlLen : {20, 3}) {
    const ReplyBuilder reply = StreamReply({{"rtsp://example.com/s", "tg", urlLen}});
    RecordingSink sink;
    TraceCapture capture;
    {
      TracingOff off;
      EXPECT_EQ(0, ProcessVideoData(reply.reply(), sink));
    }
    const std::vector<std::string> want =
        urlLen < 10 ? std::vector<std::string>{"Error: bad URL idx<1> urlLen=3"}
                    : std::vector<std::string>{};
    EXPECT_EQ(want, capture.Lines());
  }
}

TEST(ProcessVideoData, NoEntriesGiveTheHeaderAlone) {
  for (int32_t count : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(count);
    ReplyBuilder reply = StreamReply({});
    reply.Int(20, count);
    RecordingSink sink;
    TraceCapture capture;
    EXPECT_EQ(0, ProcessVideoData(reply.reply(), sink));
    EXPECT_EQ(std::vector<std::string>{kSetData}, sink.calls);
    EXPECT_EQ("ProcessVideoData Exit: status=0", capture.Lines().back());
  }
}

TEST(ProcessVideoData, RefusesAReplyShorterThanItsEntries) {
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
    ReplyBuilder reply =
        StreamReply({{"rtsp://a.example.com/", "t", 21}, {"rtsp://b.example.com/", "t", 21}});
    reply.Int(20, c.count).Resize(c.size);
    RecordingSink sink;
    TraceCapture capture;
    EXPECT_EQ(1, ProcessVideoData(reply.reply(), sink));
    EXPECT_TRUE(sink.bound.empty());
    EXPECT_TRUE(sink.calls.empty());
    const std::vector<std::string> lines = capture.Lines();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(0u, lines[1].rfind("Error: ", 0)) << lines[1];
    EXPECT_EQ("ProcessVideoData Exit: status=1", lines[2]);
  }
}

TEST(ProcessVideoData, StopsAtAFailedCall) {
  for (int failAtCall : {1, 2}) {
    SCOPED_TRACE(failAtCall);
    const ReplyBuilder reply =
        StreamReply({{"rtsp://a.example.com/", "t", 21}, {"rtsp://b.example.com/", "t", 21}});
    RecordingSink sink;
    sink.failAtCall = failAtCall;
    TraceCapture capture;
    EXPECT_EQ(1, ProcessVideoData(reply.reply(), sink));
    EXPECT_EQ(static_cast<size_t>(failAtCall), sink.calls.size());
    EXPECT_EQ("ProcessVideoData Exit: status=1", capture.Lines().back());
  }
  for (const char* missing : {"setData", "addVideoEntry"}) {
    const ReplyBuilder reply = StreamReply({{"rtsp://a.example.com/", "t", 21}});
    RecordingSink sink;
    sink.missingMethod = missing;
    EXPECT_EQ(1, ProcessVideoData(reply.reply(), sink));
    EXPECT_TRUE(sink.calls.empty());
  }
}

TEST(ProcessVideoData, IsTheDecoderOfReportTypeThree) {
  const ReplyBuilder reply = StreamReply({{"rtsp://a.example.com/", "t", 21}});
  RecordingSink sink;
  EXPECT_EQ(0, MapData(reply.bytes().data(), reply.bytes().size(), 3, sink));
  EXPECT_EQ(2u, sink.calls.size());
}

}  // namespace
}  // namespace wyn
