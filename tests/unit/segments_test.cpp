#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_frame.h"
#include "reports/decoder.h"
#include "test_support.h"

namespace wyn::test {
namespace {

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
    {"loc-three", "isp-three", 3501, 3502, 3503},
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

std::string SegByLocCall(const SegByLoc& e) {
  return "addSegByLocEntry(" + Q(e.location) + "," + Q(e.ispName) + "," + N(e.srvRespTime) + "," +
         N(e.netRespTime) + "," + N(e.avgRespTime) + ")";
}

std::string SegByLocLine(int k, const SegByLoc& e) {
  return "Idx[" + N(k) + "] location[" + e.location + "] ispName[" + e.ispName +
         "] srvRespTime=" + N(e.srvRespTime) + " netRespTime=" + N(e.netRespTime) +
         " avgRespTime=" + N(e.avgRespTime) + "\n";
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

std::string SegmentCall(const Segment& e) {
  return "addSegmentEntry(" + Q(e.periodTimeStampStart) + "," + Q(e.periodTimeStampEnd) + "," +
         N(e.srvRespTime) + "," + N(e.netRespTime) + "," + N(e.avgRespTime) + ")";
}

std::string SegmentLine(int k, const Segment& e) {
  return "Idx[" + N(k) + "] periodTimeStampStart[" + e.periodTimeStampStart +
         "] periodTimeStampEnd[" + e.periodTimeStampEnd + "] srvRespTime=" + N(e.srvRespTime) +
         " netRespTime=" + N(e.netRespTime) + " avgRespTime=" + N(e.avgRespTime) + "\n";
}

const ListDecoder kListFrames[] = {
    {"ProcessSegmentByLocs",
     ProcessSegmentByLocs,
     {"setData (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;II)V",
      "addSegByLocEntry (Ljava/lang/String;Ljava/lang/String;III)V"},
     "Idx[",
     [](int32_t count, int entries) {
       return SegmentByLocsReply(First(kSegByLocs, entries)).Int(52, count);
     },
     [](int32_t) { return "setData(" + Q(kStart) + "," + Q(kEnd) + "," + Q(kUrl) + ",3600,7)"; },
     Calls(kSegByLocs, SegByLocCall),
     [] { return SegmentByLocsReply(First(kSegByLocs, 2)); },
     // No blank after ContinueIdx's value.
     "\nProcessSegmentByLocs Entry: buflen=1452\n"
     "reportEntryCt=2 reportInterval=3600 ContinueIdx=7reportTimeStampStart<" + kStart +
         "> reportTimeStampEnd<" + kEnd + "> url<" + kUrl + ">\n" +
         Lines(First(kSegByLocs, 2), SegByLocLine) +
         "\nProcessSegmentByLocs Exit: status=0\n"},
    // All strings first, ContinueIdx last.
    {"ProcessSegmentData",
     ProcessSegmentData,
     {"setData (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
      "Ljava/lang/String;Ljava/lang/String;II)V",
      "addSegmentEntry (Ljava/lang/String;Ljava/lang/String;III)V"},
     "Idx[",
     [](int32_t count, int entries) {
       return SegmentReply(First(kSegments, entries)).Int(52, count);
     },
     [](int32_t) {
       return "setData(" + Q(kStart) + "," + Q(kEnd) + "," + Q(kUrl) + "," + Q(kLocation) + "," +
              Q(kIspName) + ",900,16)";
     },
     Calls(kSegments, SegmentCall),
     [] { return SegmentReply(kSegments); },
     "\nProcessSegmentData Entry: buflen=1160\n"
     "reportEntryCt=3 periodInterval=900 ContinueIdx=16reportTimeStampStart<" + kStart +
         "> reportTimeStampEnd<" + kEnd + "> url<" + kUrl + "> location<" + kLocation +
         "> ispName<" + kIspName + ">\n" + Lines(kSegments, SegmentLine) +
         "\nProcessSegmentData Exit: status=0\n"},
};

INSTANTIATE_TEST_SUITE_P(Segments, ListFrameTest, ::testing::ValuesIn(kListFrames),
                         ListDecoderName);

}  // namespace
}  // namespace wyn::test
