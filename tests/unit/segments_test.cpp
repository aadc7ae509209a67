#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_decoder_checks.h"
#include "reports/decoder.h"
#include "test_support.h"

namespace wyn {
namespace {

using test::Pad;
using test::RecordingSink;
using test::ReplyBuilder;
using test::TraceCapture;

constexpr uint8_t kJunk = 0xEE;  // in every range the decoders must not read

std::string Q(const std::string& text) { return "\"" + text + "\""; }
std::string N(int32_t value) { return std::to_string(value); }

// Header texts fill their fields (no NUL), so a field read too wide or at a
// shifted offset shows.
const std::string kStart = Pad("2024-03-01 00:00:00 start", 33, 's');
const std::string kEnd = Pad("2024-03-08 00:00:00 end", 33, 'e');
const std::string kUrl = Pad("http://shop.example/cart?", 260, 'u');

// Segment report by locations (type 15).
constexpr size_t kByLocsFirst = 396;
constexpr size_t kByLocsEntrySize = 528;

struct SegByLoc {
  std::string location, ispName;
  int32_t srvRespTime, netRespTime, avgRespTime;
};

const std::vector<SegByLoc> kSegByLocs = {
    {Pad("loc-one-", 256, 'l'), Pad("isp-one-", 256, 'i'), 1501, 1502, 1503},
    {"loc-two", "isp-two", 2501, 2502, 2503},
};

ReplyBuilder SegmentByLocsReply(const std::vector<SegByLoc>& entries) {
  ReplyBuilder reply(kByLocsFirst + entries.size() * kByLocsEntrySize);
  reply.Fill(4, 48, kJunk)
      .Int(52, static_cast<int32_t>(entries.size()))
      .Int(56, 7)
      .Str(60, kStart)
      .Str(93, kEnd)
      .Fill(126, 2, kJunk)
      .Int(128, 3600)
      .Str(132, kUrl)
      .Fill(392, 4, kJunk);
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t at = kByLocsFirst + i * kByLocsEntrySize;
    const SegByLoc& e = entries[i];
    reply.Str(at, e.location)
        .Str(at + 256, e.ispName)
        .Int(at + 512, e.srvRespTime)
        .Int(at + 516, e.netRespTime)
        .Int(at + 520, e.avgRespTime)
        .Fill(at + 524, 4, kJunk);
  }
  return reply;
}

TEST(ProcessSegmentByLocs, DeliversEveryFieldInTheObjectsOrder) {
  const ReplyBuilder reply = SegmentByLocsReply(kSegByLocs);
  RecordingSink sink;
  EXPECT_EQ(0, ProcessSegmentByLocs(reply.reply(), sink));
  EXPECT_EQ((std::vector<std::string>{
                "setData (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;II)V",
                "addSegByLocEntry (Ljava/lang/String;Ljava/lang/String;III)V"}),
            sink.bound);
  std::vector<std::string> want = {"setData(" + Q(kStart) + "," + Q(kEnd) + "," + Q(kUrl) +
                                   ",3600,7)"};
  for (const SegByLoc& e : kSegByLocs) {
    want.push_back("addSegByLocEntry(" + Q(e.location) + "," + Q(e.ispName) + "," +
                   N(e.srvRespTime) + "," + N(e.netRespTime) + "," + N(e.avgRespTime) + ")");
  }
  EXPECT_EQ(want, sink.calls);
}

TEST(ProcessSegmentByLocs, TracesHeaderAndEntries) {
  const ReplyBuilder reply = SegmentByLocsReply(kSegByLocs);
  RecordingSink sink;
  TraceCapture capture;
  ProcessSegmentByLocs(reply.reply(), sink);
  std::string want = "\nProcessSegmentByLocs Entry: buflen=1452\n"
                     "reportEntryCt=2 reportInterval=3600 ContinueIdx=7reportTimeStampStart<" +
                     kStart + "> reportTimeStampEnd<" + kEnd + "> url<" + kUrl + ">\n";
  int k = 1;
  for (const SegByLoc& e : kSegByLocs) {
    want += "Idx[" + N(k++) + "] location[" + e.location + "] ispName[" + e.ispName +
            "] srvRespTime=" + N(e.srvRespTime) + " netRespTime=" + N(e.netRespTime) +
            " avgRespTime=" + N(e.avgRespTime) + "\n";
  }
  want += "\nProcessSegmentByLocs Exit: status=0\n";
  EXPECT_EQ(want, capture.Text());
}

// Segment report (type 16).
constexpr size_t kSegmentFirst = 908;
constexpr size_t kSegmentEntrySize = 84;

const std::string kLocation = Pad("Frankfurt-", 256, 'f');
const std::string kIspName = Pad("carrier-", 256, 'c');

struct Segment {
  std::string periodTimeStampStart, periodTimeStampEnd;
  int32_t srvRespTime, netRespTime, avgRespTime;
};

const std::vector<Segment> kSegments = {
    {Pad("2024-03-01 00:00:00 a", 33, 'a'), Pad("2024-03-01 01:00:00 b", 33, 'b'), 1601, 1602,
     1603},
    {"2024-03-01 01:00:00", "2024-03-01 02:00:00", 2601, 2602, 2603},
    {"2024-03-01 02:00:00", "2024-03-01 03:00:00", 3601, 3602, 3603},
};

ReplyBuilder SegmentReply(const std::vector<Segment>& entries) {
  ReplyBuilder reply(kSegmentFirst + entries.size() * kSegmentEntrySize);
  reply.Fill(4, 48, kJunk)
      .Int(52, static_cast<int32_t>(entries.size()))
      .Int(56, 16)
      .Str(60, kStart)
      .Str(93, kEnd)
      .Str(126, kUrl)
      .Fill(386, 2, kJunk)
      .Int(388, 900)
      .Str(392, kLocation)
      .Str(648, kIspName)
      .Fill(904, 4, kJunk);
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t at = kSegmentFirst + i * kSegmentEntrySize;
    const Segment& e = entries[i];
    reply.Str(at, e.periodTimeStampStart)
        .Str(at + 33, e.periodTimeStampEnd)
        .Fill(at + 66, 2, kJunk)
        .Int(at + 68, e.srvRespTime)
        .Int(at + 72, e.netRespTime)
        .Int(at + 76, e.avgRespTime)
        .Fill(at + 80, 4, kJunk);
  }
  return reply;
}

TEST(ProcessSegmentData, DeliversEveryFieldInTheObjectsOrder) {
  const ReplyBuilder reply = SegmentReply(kSegments);
  RecordingSink sink;
  EXPECT_EQ(0, ProcessSegmentData(reply.reply(), sink));
  EXPECT_EQ((std::vector<std::string>{
                "setData (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                "Ljava/lang/String;Ljava/lang/String;II)V",
                "addSegmentEntry (Ljava/lang/String;Ljava/lang/String;III)V"}),
            sink.bound);
  // All strings first, ContinueIdx last.
  std::vector<std::string> want = {"setData(" + Q(kStart) + "," + Q(kEnd) + "," + Q(kUrl) + "," +
                                   Q(kLocation) + "," + Q(kIspName) + ",900,16)"};
  for (const Segment& e : kSegments) {
    want.push_back("addSegmentEntry(" + Q(e.periodTimeStampStart) + "," +
                   Q(e.periodTimeStampEnd) + "," + N(e.srvRespTime) + "," + N(e.netRespTime) +
                   "," + N(e.avgRespTime) + ")");
  }
  EXPECT_EQ(want, sink.calls);
}

TEST(ProcessSegmentData, TracesHeaderAndEntries) {
  const ReplyBuilder reply = SegmentReply(kSegments);
  RecordingSink sink;
  TraceCapture capture;
  ProcessSegmentData(reply.reply(), sink);
  std::string want = "\nProcessSegmentData Entry: buflen=1160\n"
                     "reportEntryCt=3 periodInterval=900 ContinueIdx=16reportTimeStampStart<" +
                     kStart + "> reportTimeStampEnd<" + kEnd + "> url<" + kUrl + "> location<" +
                     kLocation + "> ispName<" + kIspName + ">\n";
  int k = 1;
  for (const Segment& e : kSegments) {
    want += "Idx[" + N(k++) + "] periodTimeStampStart[" + e.periodTimeStampStart +
            "] periodTimeStampEnd[" + e.periodTimeStampEnd + "] srvRespTime=" +
            N(e.srvRespTime) + " netRespTime=" + N(e.netRespTime) +
            " avgRespTime=" + N(e.avgRespTime) + "\n";
  }
  want += "\nProcessSegmentData Exit: status=0\n";
  EXPECT_EQ(want, capture.Text());
}

TEST(SegmentDecoders, ShareTheListFrame) {
  const test::ListLayout layouts[] = {
      {"ProcessSegmentByLocs", ProcessSegmentByLocs, 52, kByLocsFirst, kByLocsEntrySize,
       "addSegByLocEntry"},
      {"ProcessSegmentData", ProcessSegmentData, 52, kSegmentFirst, kSegmentEntrySize,
       "addSegmentEntry"},
  };
  for (const test::ListLayout& layout : layouts) test::ExpectListFrame(layout);
}

}  // namespace
}  // namespace wyn
