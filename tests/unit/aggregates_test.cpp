#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_frame.h"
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

// The fields in the reply's order.
std::string ByLocLine(int k, const ByLoc& e) {
  return "Idx[" + N(k) + "] location[" + e.location + "] ispName[" + e.ispName +
         "] minRespTime=" + N(e.minRespTime) + " maxRespTime=" + N(e.maxRespTime) +
         " avgRespTime=" + N(e.avgRespTime) + " totSampleCt=" + N(e.totSampleCt) +
         " goodSampleCt=" + N(e.goodSampleCt) + "\n";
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

// Report by URL (type 18).
constexpr size_t kByUrlEntrySize = 288;

struct ByUrl {
  std::string url;
  int32_t minRespTime, maxRespTime, avgRespTime, totSampleCt, goodSampleCt, pctAvalbl;
};

const std::vector<ByUrl> kByUrls = {
    {Pad("http://one.example/", 260, 'u'), 10, 90, 40, 12, 11, 91},
    {"http://two.example/", 310, 390, 340, 312, 311, 391},
    {"http://three.example/?q", 410, 490, 440, 412, 411, 491},
};

ReplyBuilder ByUrlReply(const std::vector<ByUrl>& entries) {
  ReplyBuilder reply(kFirstEntry + entries.size() * kByUrlEntrySize);
  reply.Str(4, "BY_URL_REPORT__")
      .Str(20, kUser)
      .Fill(52, 256, kJunk)
      .Int(308, static_cast<int32_t>(entries.size()))
      .Int(312, 18)
      .Fill(316, 8, kJunk)
      .Str(324, kStart)
      .Str(357, kEnd)
      .Fill(390, 2, kJunk)
      .Int(392, 604800)
      .Fill(396, 4, kJunk);
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t at = kFirstEntry + i * kByUrlEntrySize;
    const ByUrl& e = entries[i];
    reply.Str(at, e.url)
        .Int(at + 260, e.minRespTime)
        .Int(at + 264, e.maxRespTime)
        .Int(at + 268, e.avgRespTime)
        .Int(at + 272, e.totSampleCt)
        .Int(at + 276, e.goodSampleCt)
        .Int(at + 280, e.pctAvalbl)
        .Fill(at + 284, 4, kJunk);
  }
  return reply;
}

// Average before minimum and maximum; the percentage before the counts.
std::string ByUrlCall(const ByUrl& e) {
  return "addByURLEntry(" + Q(e.url) + "," + N(e.avgRespTime) + "," + N(e.minRespTime) + "," +
         N(e.maxRespTime) + "," + N(e.pctAvalbl) + "," + N(e.totSampleCt) + "," +
         N(e.goodSampleCt) + ")";
}

// The fields in the reply's order.
std::string ByUrlLine(int k, const ByUrl& e) {
  return "Idx[" + N(k) + "] url[" + e.url + "] minRespTime=" + N(e.minRespTime) +
         " maxRespTime=" + N(e.maxRespTime) + " avgRespTime=" + N(e.avgRespTime) +
         " totSampleCt=" + N(e.totSampleCt) + " goodSampleCt=" + N(e.goodSampleCt) +
         " pctAvalbl=" + N(e.pctAvalbl) + "\n";
}

const ListDecoder kListFrames[] = {
    {"ProcessAvailabilityByLocs",
     ProcessAvailabilityByLocs,
     {"setData (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;III)V",
      "addUrlByLocationEntry (Ljava/lang/String;Ljava/lang/String;IIIII)V"},
     "Idx[",
     [](int32_t count, int entries) {
       return ByLocsReply(First(kByLocs, entries)).Int(52, count);
     },
     [](int32_t) { return kByLocsHeader; },
     Calls(kByLocs, ByLocCall),
     [] { return ByLocsReply(First(kByLocs, 2)); },
     "\nProcessAvailabilityByLocs Entry: buflen=1472\n"
     "reportLen=1472 reportName<AVAIL_BY_LOCS_R> user<" + kUser +
         "> reportEntryCt=2 ContinueIdx=13 reportAvgPctAvalbl=97 reportTimeStampStart<" +
         kStart + "> reportTimeStampEnd<" + kEnd + "> reportInterval=86400 url<" + kUrl + ">\n" +
         Lines(First(kByLocs, 2), ByLocLine) +
         "\nProcessAvailabilityByLocs Exit: status=0\n"},
    {"ProcessByURLData",
     ProcessByURLData,
     {"setData (Ljava/lang/String;Ljava/lang/String;II)V",
      "addByURLEntry (Ljava/lang/String;IIIIII)V"},
     "Idx[",
     [](int32_t count, int entries) {
       return ByUrlReply(First(kByUrls, entries)).Int(308, count);
     },
     [](int32_t) { return "setData(" + Q(kStart) + "," + Q(kEnd) + ",604800,18)"; },
     Calls(kByUrls, ByUrlCall),
     [] { return ByUrlReply(First(kByUrls, 2)); },
     // Two blanks before reportTimeStampStart.
     "\nProcessByURLData Entry: buflen=976\n"
     "reportLen=976 reportName<BY_URL_REPORT__> user<" + kUser +
         "> reportInterval=604800 reportEntryCt=2 ContinueIdx=18  reportTimeStampStart<" +
         kStart + "> reportTimeStampEnd<" + kEnd + ">\n" +
         Lines(First(kByUrls, 2), ByUrlLine) + "\nProcessByURLData Exit: status=0\n"},
};

INSTANTIATE_TEST_SUITE_P(Aggregates, ListFrameTest, ::testing::ValuesIn(kListFrames),
                         ListDecoderName);

}  // namespace
}  // namespace wyn::test
