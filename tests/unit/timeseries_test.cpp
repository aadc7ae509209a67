// Per-URL time-series decoders: reliability, availability, response time,
// serviceability.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "list_frame.h"
#include "reports/decoder.h"
#include "test_support.h"

namespace wyn::test {
namespace {

using Strings = std::vector<std::string>;

// What "%-32.32s" makes of a time stamp in an entry line.
std::string Stamp32(const std::string& text) {
  return text.size() >= 32 ? text.substr(0, 32) : text + std::string(32 - text.size(), ' ');
}

// The part that all four layouts share.
void CommonHeader(ReplyBuilder& b, const std::string& reportName, int32_t count) {
  b.Str(4, Z(reportName)).Str(52, Z("Frankfurt-2")).Int(308, count);
}

// Reliability: entry 1 at 912, 76 bytes each.
ReplyBuilder ReliabilityReply(int32_t count, int entries) {
  ReplyBuilder b = JunkReply(912 + 76 * static_cast<size_t>(entries));
  CommonHeader(b, "RELIABILITY_RPT", count);
  b.Int(312, 41).Int(316, 42).Int(320, 43);
  b.Str(324, Z("2024-03-01 00:00:00")).Str(357, Z("2024-03-01 23:59:59"));
  b.Str(390, Z("http://shop.example.com/cart")).Int(648, 28);
  for (int k = 1; k <= entries; ++k) {
    const size_t at = 912 + 76 * static_cast<size_t>(k - 1);
    const std::string h = std::to_string(k);
    b.Str(at, Z("2024-03-01 0" + h + ":00:00")).Str(at + 33, Z("2024-03-01 0" + h + ":07:30"));
    b.Int(at + 68, 200 + k);
  }
  return b;
}

// Availability and response time share one layout: entry 1 at 908, 92 bytes
// each. Every entry field is set, so availability is seen to skip the three
// response times.
ReplyBuilder PeriodReply(const std::string& reportName, int32_t count, int entries) {
  ReplyBuilder b = JunkReply(908 + 92 * static_cast<size_t>(entries));
  CommonHeader(b, reportName, count);
  b.Int(312, 52);
  b.Str(316, Z("2024-03-01 00:00:00")).Str(349, Z("2024-03-01 23:59:59"));
  b.Int(384, 54);
  b.Str(388, Z("http://shop.example.com/cart")).Int(644, 28);
  for (int k = 1; k <= entries; ++k) {
    const size_t at = 908 + 92 * static_cast<size_t>(k - 1);
    b.Str(at, Z("2024-03-0" + std::to_string(k) + " 12:00:00"));
    for (int f = 0; f < 5; ++f) b.Int(at + 68 + 4 * static_cast<size_t>(f), 100 * k + f + 1);
  }
  return b;
}

// Serviceability: entry 1 at 912, 80 bytes each.
ReplyBuilder ServiceabilityReply(int32_t count, int entries) {
  ReplyBuilder b = JunkReply(912 + 80 * static_cast<size_t>(entries));
  CommonHeader(b, "SERVICEABLE_RPT", count);
  b.Int(312, 61).Int(316, 62);
  b.Str(320, Z("2024-03-01 00:00:00")).Str(353, Z("2024-03-01 23:59:59"));
  b.Int(388, 63);
  b.Str(392, Z("http://shop.example.com/cart")).Int(648, 28);
  for (int k = 1; k <= entries; ++k) {
    const size_t at = 912 + 80 * static_cast<size_t>(k - 1);
    const std::string d = std::to_string(k);
    b.Str(at, Z("2024-03-0" + d + " 01:00:00")).Str(at + 33, Z("2024-03-0" + d + " 01:30:00"));
    b.Int(at + 68, 1800 + k).Int(at + 72, 10 + k);
  }
  return b;
}

const std::string kUrl = "http://shop.example.com/cart";
const std::string kSpan =
    "timeStampStart<2024-03-01 00:00:00> timeStampEnd<2024-03-01 23:59:59> ";

// setData takes the integers first, then url, location and the span.
const ListDecoder kSeries[] = {
    {"ProcessReliabilityData",
     ProcessReliabilityData,
     {"setData (IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
      "addReliabilityEntry (Ljava/lang/String;Ljava/lang/String;I)V"},
     "Idx[",
     ReliabilityReply,
     [](int32_t) {
       return "setData(43,42,41,\"" + kUrl + "\",\"Frankfurt-2\",\"2024-03-01 00:00:00\","
              "\"2024-03-01 23:59:59\")";
     },
     {"addReliabilityEntry(\"2024-03-01 01:00:00\",\"2024-03-01 01:07:30\",201)",
      "addReliabilityEntry(\"2024-03-01 02:00:00\",\"2024-03-01 02:07:30\",202)",
      "addReliabilityEntry(\"2024-03-01 03:00:00\",\"2024-03-01 03:07:30\",203)"},
     [] { return ReliabilityReply(3, 3); },
     "\nProcessReliabilityData Entry: buflen=1140\n"
     "reportLen=1140 reportName<RELIABILITY_RPT> sampleInterval=43 reportEntryCt=3  "
     "reportTotalCt=41 reportEntryContinueIdx=42 " + kSpan + "url<" + kUrl + "> urlLen=28 \n"
     "Idx[1] intervalTimeStamp[" + Stamp32("2024-03-01 01:00:00") + "] sampleTimeStamp[" +
         Stamp32("2024-03-01 01:07:30") + "] statusCode=201\n"
     "Idx[2] intervalTimeStamp[" + Stamp32("2024-03-01 02:00:00") + "] sampleTimeStamp[" +
         Stamp32("2024-03-01 02:07:30") + "] statusCode=202\n"
     "Idx[3] intervalTimeStamp[" + Stamp32("2024-03-01 03:00:00") + "] sampleTimeStamp[" +
         Stamp32("2024-03-01 03:07:30") + "] statusCode=203\n"
     "\nProcessReliabilityData Exit: status=0\n"},
    {"ProcessAvailabilityData",
     ProcessAvailabilityData,
     {"setData (IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
      "addAvailabilityEntry (Ljava/lang/String;II)V"},
     "Idx[",
     [](int32_t count, int entries) { return PeriodReply("AVAILABILTY_RPT", count, entries); },
     [](int32_t) {
       return "setData(54,52,\"" + kUrl + "\",\"Frankfurt-2\",\"2024-03-01 00:00:00\","
              "\"2024-03-01 23:59:59\")";
     },
     {"addAvailabilityEntry(\"2024-03-01 12:00:00\",104,105)",
      "addAvailabilityEntry(\"2024-03-02 12:00:00\",204,205)",
      "addAvailabilityEntry(\"2024-03-03 12:00:00\",304,305)"},
     [] { return PeriodReply("AVAILABILTY_RPT", 2, 2); },
     "\nProcessAvailabilityData Entry: buflen=1092\n"
     "reportLen=1092 reportName<AVAILABILTY_RPT> reportEntryCt=2 ContinueIdx=52 "
     "sampleInterval=54 " + kSpan + "url<" + kUrl + ">  urlLen=28 location<Frankfurt-2>\n"
     "Idx[1] intervalTimeStamp[" + Stamp32("2024-03-01 12:00:00") +
         "] totSampleCt=104 goodSampleCt=105\n"
     "Idx[2] intervalTimeStamp[" + Stamp32("2024-03-02 12:00:00") +
         "] totSampleCt=204 goodSampleCt=205\n"
     "\nProcessAvailabilityData Exit: status=0\n"},
    {"ProcessResponseTimeData",
     ProcessResponseTimeData,
     {"setData (IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
      "addRsptimeEntry (Ljava/lang/String;IIIII)V"},
     "Idx[",
     [](int32_t count, int entries) { return PeriodReply("RESPONSETIM_RPT", count, entries); },
     [](int32_t) {
       return "setData(54,52,\"" + kUrl + "\",\"Frankfurt-2\",\"2024-03-01 00:00:00\","
              "\"2024-03-01 23:59:59\")";
     },
     {"addRsptimeEntry(\"2024-03-01 12:00:00\",101,102,103,104,105)",
      "addRsptimeEntry(\"2024-03-02 12:00:00\",201,202,203,204,205)",
      "addRsptimeEntry(\"2024-03-03 12:00:00\",301,302,303,304,305)"},
     [] { return PeriodReply("RESPONSETIM_RPT", 2, 2); },
     "\nProcessResponseTimeData Entry: buflen=1092\n"
     "reportLen=1092 reportName<RESPONSETIM_RPT> sampleInterval=54 reportEntryCt=2 "
     "reportEntryContinueIdx=52 " + kSpan + "url<" + kUrl + "> urlLen=28 location<Frankfurt-2>\n"
     "Idx[1] periodTimeStampStart[" + Stamp32("2024-03-01 12:00:00") +
         "] minRespTime=101 maxRespTime=102 avgRespTime=103 totSampleCt=104 goodSampleCt=105\n"
     "Idx[2] periodTimeStampStart[" + Stamp32("2024-03-02 12:00:00") +
         "] minRespTime=201 maxRespTime=202 avgRespTime=203 totSampleCt=204 goodSampleCt=205\n"
     "\nProcessResponseTimeData Exit: status=0\n"},
    {"ProcessServiceabilityData",
     ProcessServiceabilityData,
     {"setData (IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
      "addServiceabilityEntry (Ljava/lang/String;Ljava/lang/String;II)V"},
     "Idx[",
     ServiceabilityReply,
     [](int32_t) {
       return "setData(63,62,61,\"" + kUrl + "\",\"Frankfurt-2\",\"2024-03-01 00:00:00\","
              "\"2024-03-01 23:59:59\")";
     },
     {"addServiceabilityEntry(\"2024-03-01 01:00:00\",\"2024-03-01 01:30:00\",1801,11)",
      "addServiceabilityEntry(\"2024-03-02 01:00:00\",\"2024-03-02 01:30:00\",1802,12)",
      "addServiceabilityEntry(\"2024-03-03 01:00:00\",\"2024-03-03 01:30:00\",1803,13)"},
     [] { return ServiceabilityReply(3, 3); },
     "\nProcessServiceabilityData Entry: buflen=1152\n"
     "reportLen=1152 reportName<SERVICEABLE_RPT> sampleInterval=63 reportEntryCt=3 "
     "reportAvgSvcablTime=61 reportEntryContinueIdx=62 " + kSpan + "url<" + kUrl +
         "> urlLen=28 location<Frankfurt-2>\n"
     "Idx[1] downTimeStampStart[" + Stamp32("2024-03-01 01:00:00") + "] downTimeStampEnd[" +
         Stamp32("2024-03-01 01:30:00") + "] downTime=1801 downSampleCt=11 \n"
     "Idx[2] downTimeStampStart[" + Stamp32("2024-03-02 01:00:00") + "] downTimeStampEnd[" +
         Stamp32("2024-03-02 01:30:00") + "] downTime=1802 downSampleCt=12 \n"
     "Idx[3] downTimeStampStart[" + Stamp32("2024-03-03 01:00:00") + "] downTimeStampEnd[" +
         Stamp32("2024-03-03 01:30:00") + "] downTime=1803 downSampleCt=13 \n"
     "\nProcessServiceabilityData Exit: status=0\n"},
};

INSTANTIATE_TEST_SUITE_P(TimeSeries, ListFrameTest, ::testing::ValuesIn(kSeries),
                         ListDecoderName);

// A text that fills its field ends at the field's width, not at the next
// field's bytes; the entry line shows the first 32 characters.
TEST(TimeSeries, TextWithoutNulIsTakenAtItsWidth) {
  ReplyBuilder b = ServiceabilityReply(1, 1);
  const std::string url(256, 'u');
  const std::string stamp(33, 'A');
  b.Str(392, url).Str(912, stamp);  // urlLen and downTimeStampEnd follow directly
  RecordingSink sink;
  TraceCapture capture;
  EXPECT_EQ(0, ProcessServiceabilityData(b.reply(), sink).result);
  const Strings want = {
      "setData(63,62,61,\"" + url + "\",\"Frankfurt-2\",\"2024-03-01 00:00:00\","
      "\"2024-03-01 23:59:59\")",
      "addServiceabilityEntry(\"" + stamp + "\",\"2024-03-01 01:30:00\",1801,11)"};
  EXPECT_EQ(want, sink.calls);
  const std::string text = capture.Text();
  EXPECT_NE(std::string::npos, text.find(" url<" + url + "> urlLen=28 ")) << text;
  EXPECT_NE(std::string::npos,
            text.find("Idx[1] downTimeStampStart[" + std::string(32, 'A') + "] downTimeStampEnd["))
      << text;
}

}  // namespace
}  // namespace wyn::test
