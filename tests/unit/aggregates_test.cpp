#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/decoder.h"
#include "reports/intake.h"
#include "test_support.h"

namespace wyn::test {
namespace {

constexpr size_t kFirstEntry = 400;

// Texts fill their fields (no NUL), so a field read too wide or at a
// shifted offset shows.
const std::string kUser = Pad("user-", 32, 'a');
const std::string kStart = Pad("2024-04-01 00:00:00 start", 33, 's');
const std::string kEnd = Pad("2024-04-30 23:59:59 end", 33, 'e');
const std::string kUrl = Pad("http://news.example/front?", 260, 'u');

// Availability report by locations (types 13 and 14).
constexpr size_t kByLocsEntrySize = 536;

struct ByLoc {
  std::string location, ispName;
  int32_t minRespTime, maxRespTime, avgRespTime, totSampleCt, goodSampleCt;
};

const std::vector<ByLoc> kByLocs = {
    {Pad("loc-one-", 256, 'l'), Pad("isp-one-", 256, 'i'), 10, 90, 40, 12, 11},
    {"loc-two", "isp-two", 210, 290, 240, 212, 211},
    {"loc-three", "isp-three", 310, 390, 340, 312, 311},
};

ReplyBuilder ByLocsReply(const std::vector<ByLoc>& entries) {
  ReplyBuilder reply(kFirstEntry + entries.size() * kByLocsEntrySize);
  reply.Str(4, "AVAIL_BY_LOCS_R")
      .Str(20, kUser)
      .Int(52, static_cast<int32_t>(entries.size()))
      .Int(56, 13)
      .Int(60, 97)
      .Str(64, kStart)
      .Str(97, kEnd)
      .Fill(130, 2, kJunk)
      .Int(132, 86400)
      .Str(136, kUrl)
      .Fill(396, 4, kJunk);
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t at = kFirstEntry + i * kByLocsEntrySize;
    const ByLoc& e = entries[i];
    reply.Str(at, e.location)
        .Str(at + 256, e.ispName)
        .Int(at + 512, e.minRespTime)
        .Int(at + 516, e.maxRespTime)
        .Int(at + 520, e.avgRespTime)
        .Int(at + 524, e.totSampleCt)
        .Int(at + 528, e.goodSampleCt)
        .Fill(at + 532, 4, kJunk);
  }
  return reply;
}

const std::string kByLocsHeader =
    "setData(" + Q(kStart) + "," + Q(kEnd) + "," + Q(kUrl) + ",86400,13,97)";

// The average comes before the minimum and the maximum.
std::string ByLocCall(const ByLoc& e) {
  return "addUrlByLocationEntry(" + Q(e.location) + "," + Q(e.ispName) + "," + N(e.avgRespTime) +
         "," + N(e.minRespTime) + "," + N(e.maxRespTime) + "," + N(e.totSampleCt) + "," +
         N(e.goodSampleCt) + ")";
}

TEST(ProcessAvailabilityByLocs, ReportTypes13And14DecodeAlike) {
  const ReplyBuilder reply = ByLocsReply(kByLocs);
  const std::vector<uint8_t>& bytes = reply.bytes();
  std::vector<std::string> calls[2];
  std::vector<std::string> lines[2];
  const int32_t types[2] = {13, 14};
  for (int i = 0; i < 2; ++i) {
    RecordingSink sink;
    TraceCapture capture;
    EXPECT_EQ(0, MapData(bytes.data(), bytes.size(), types[i], sink).result);
    calls[i] = sink.calls;
    lines[i] = capture.Lines();
    ASSERT_FALSE(lines[i].empty());
    EXPECT_EQ("Java_WYNreport_mapData Entry: rep_type<" + N(types[i]) + ">", lines[i][0]);
    lines[i].erase(lines[i].begin());
  }
  EXPECT_EQ(Concat({kByLocsHeader}, Calls(kByLocs, ByLocCall)), calls[0]);
  EXPECT_EQ(calls[0], calls[1]);
  EXPECT_EQ(lines[0], lines[1]);
}

}  // namespace
}  // namespace wyn::test
