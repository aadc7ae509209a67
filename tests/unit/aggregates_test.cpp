#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_decoder_checks.h"
#include "reports/decoder.h"
#include "reports/intake.h"
#include "test_support.h"

namespace wyn {
namespace {

using test::Pad;
using test::RecordingSink;
using test::ReplyBuilder;
using test::TraceCapture;

constexpr uint8_t kJunk = 0xEE;  // in every range the decoders must not read
constexpr size_t kFirstEntry = 400;

std::string Q(const std::string& text) { return "\"" + text + "\""; }
std::string N(int32_t value) { return std::to_string(value); }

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

std::vector<std::string> ByLocsCalls(const std::vector<ByLoc>& entries) {
  std::vector<std::string> calls = {"setData(" + Q(kStart) + "," + Q(kEnd) + "," + Q(kUrl) +
                                    ",86400,13,97)"};
  // The average comes before the minimum and the maximum.
  for (const ByLoc& e : entries) {
    calls.push_back("addUrlByLocationEntry(" + Q(e.location) + "," + Q(e.ispName) + "," +
                    N(e.avgRespTime) + "," + N(e.minRespTime) + "," + N(e.maxRespTime) + "," +
                    N(e.totSampleCt) + "," + N(e.goodSampleCt) + ")");
  }
  return calls;
}

TEST(ProcessAvailabilityByLocs, DeliversEveryFieldInTheObjectsOrder) {
  const ReplyBuilder reply = ByLocsReply(kByLocs);
  RecordingSink sink;
  EXPECT_EQ(0, ProcessAvailabilityByLocs(reply.reply(), sink));
  EXPECT_EQ((std::vector<std::string>{
                "setData (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;III)V",
                "addUrlByLocationEntry (Ljava/lang/String;Ljava/lang/String;IIIII)V"}),
            sink.bound);
  EXPECT_EQ(ByLocsCalls(kByLocs), sink.calls);
}

TEST(ProcessAvailabilityByLocs, TracesHeaderAndEntriesInFieldOrder) {
  const ReplyBuilder reply = ByLocsReply(kByLocs);
  RecordingSink sink;
  TraceCapture capture;
  ProcessAvailabilityByLocs(reply.reply(), sink);
  std::string want = "\nProcessAvailabilityByLocs Entry: buflen=1472\n"
                     "reportLen=1472 reportName<AVAIL_BY_LOCS_R> user<" + kUser +
                     "> reportEntryCt=2 ContinueIdx=13 reportAvgPctAvalbl=97 "
                     "reportTimeStampStart<" + kStart + "> reportTimeStampEnd<" + kEnd +
                     "> reportInterval=86400 url<" + kUrl + ">\n";
  int k = 1;
  for (const ByLoc& e : kByLocs) {
    want += "Idx[" + N(k++) + "] location[" + e.location + "] ispName[" + e.ispName +
            "] minRespTime=" + N(e.minRespTime) + " maxRespTime=" + N(e.maxRespTime) +
            " avgRespTime=" + N(e.avgRespTime) + " totSampleCt=" + N(e.totSampleCt) +
            " goodSampleCt=" + N(e.goodSampleCt) + "\n";
  }
  want += "\nProcessAvailabilityByLocs Exit: status=0\n";
  EXPECT_EQ(want, capture.Text());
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
    EXPECT_EQ(0, MapData(bytes.data(), bytes.size(), types[i], sink));
    calls[i] = sink.calls;
    lines[i] = capture.Lines();
    ASSERT_FALSE(lines[i].empty());
    EXPECT_EQ("Java_WYNreport_mapData Entry: rep_type<" + N(types[i]) + ">", lines[i][0]);
    lines[i].erase(lines[i].begin());
  }
  EXPECT_EQ(ByLocsCalls(kByLocs), calls[0]);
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

TEST(ProcessByURLData, DeliversEveryFieldInTheObjectsOrder) {
  const ReplyBuilder reply = ByUrlReply(kByUrls);
  RecordingSink sink;
  EXPECT_EQ(0, ProcessByURLData(reply.reply(), sink));
  EXPECT_EQ((std::vector<std::string>{"setData (Ljava/lang/String;Ljava/lang/String;II)V",
                                      "addByURLEntry (Ljava/lang/String;IIIIII)V"}),
            sink.bound);
  // Average before minimum and maximum; the percentage before the counts.
  std::vector<std::string> want = {"setData(" + Q(kStart) + "," + Q(kEnd) + ",604800,18)"};
  for (const ByUrl& e : kByUrls) {
    want.push_back("addByURLEntry(" + Q(e.url) + "," + N(e.avgRespTime) + "," +
                   N(e.minRespTime) + "," + N(e.maxRespTime) + "," + N(e.pctAvalbl) + "," +
                   N(e.totSampleCt) + "," + N(e.goodSampleCt) + ")");
  }
  EXPECT_EQ(want, sink.calls);
}

TEST(ProcessByURLData, TracesHeaderAndEntriesInFieldOrder) {
  const ReplyBuilder reply = ByUrlReply(kByUrls);
  RecordingSink sink;
  TraceCapture capture;
  ProcessByURLData(reply.reply(), sink);
  std::string want = "\nProcessByURLData Entry: buflen=976\n"
                     "reportLen=976 reportName<BY_URL_REPORT__> user<" + kUser +
                     "> reportInterval=604800 reportEntryCt=2 ContinueIdx=18  "
                     "reportTimeStampStart<" + kStart + "> reportTimeStampEnd<" + kEnd + ">\n";
  int k = 1;
  for (const ByUrl& e : kByUrls) {
    want += "Idx[" + N(k++) + "] url[" + e.url + "] minRespTime=" + N(e.minRespTime) +
            " maxRespTime=" + N(e.maxRespTime) + " avgRespTime=" + N(e.avgRespTime) +
            " totSampleCt=" + N(e.totSampleCt) + " goodSampleCt=" + N(e.goodSampleCt) +
            " pctAvalbl=" + N(e.pctAvalbl) + "\n";
  }
  want += "\nProcessByURLData Exit: status=0\n";
  EXPECT_EQ(want, capture.Text());
}

TEST(AggregateDecoders, ShareTheListFrame) {
  const test::ListLayout layouts[] = {
      {"ProcessAvailabilityByLocs", ProcessAvailabilityByLocs, 52, kFirstEntry, kByLocsEntrySize,
       "addUrlByLocationEntry"},
      {"ProcessByURLData", ProcessByURLData, 308, kFirstEntry, kByUrlEntrySize, "addByURLEntry"},
  };
  for (const test::ListLayout& layout : layouts) test::ExpectListFrame(layout);
}

}  // namespace
}  // namespace wyn
