#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "reports/decoder.h"
#include "reports/intake.h"
#include "test_support.h"

namespace wyn::test {
namespace {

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

// The second entry, placed by absolute offsets: it starts at 436, its tag
// at 692, its urlLen at 696 and its first value at 700.
TEST(ProcessVideoData, SecondEntryLiesAt436) {
  ReplyBuilder reply = StreamReply({{"rtsp://one.example.com/a", "t1", 24}});
  reply.Resize(kFirstEntry + 2 * kEntrySize).Int(0, 756).Int(20, 2);
  reply.Str(436, "rtsp://two.example.com/b").Str(692, "t2").Int(696, 24);
  for (int32_t v = 0; v < 13; ++v) reply.Int(700 + 4 * static_cast<size_t>(v), 201 + v);
  RecordingSink sink;
  EXPECT_EQ(0, ProcessVideoData(reply.reply(), sink).result);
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
  EXPECT_EQ(0, ProcessVideoData(full.reply(), sink).result);
  const std::vector<std::string> want = {
      "setData(\"" + std::string(32, 's') + "\",\"" + std::string(32, 'e') + "\",60,1,2,3,4)",
      AddVideoEntry(1, url, "WXYZ"),
  };
  EXPECT_EQ(want, sink.calls);
}

// With tracing off only the error line of a bad entry is written.
TEST(ProcessVideoData, ErrorLineOutlivesTracingOff) {
  for (int32_t urlLen : {20, 3}) {
    const ReplyBuilder reply = StreamReply({{"rtsp://example.com/s", "tg", urlLen}});
    RecordingSink sink;
    TraceCapture capture;
    {
      TracingOff off;
      EXPECT_EQ(0, ProcessVideoData(reply.reply(), sink).result);
    }
    const std::vector<std::string> want =
        urlLen < 10 ? std::vector<std::string>{"Error: bad URL idx<1> urlLen=3"}
                    : std::vector<std::string>{};
    EXPECT_EQ(want, capture.Lines());
  }
}

TEST(ProcessVideoData, IsTheDecoderOfReportTypeThree) {
  const ReplyBuilder reply = StreamReply({{"rtsp://a.example.com/", "t", 21}});
  RecordingSink sink;
  EXPECT_EQ(0, MapData(reply.bytes().data(), reply.bytes().size(), 3, sink).result);
  EXPECT_EQ(2u, sink.calls.size());
}

}  // namespace
}  // namespace wyn::test
