// Network segment reports of one URL: server, network and average response
// times by location, and by period for one location.
#include "reports/decoder.h"

namespace wyn {

// The header part that both layouts share, read once.
namespace segment_header {
constexpr size_t kReportEntryCt = 52;
constexpr size_t kContinueIdx = 56;
constexpr size_t kReportTimeStampStart = 60;  // text[33]
constexpr size_t kReportTimeStampEnd = 93;    // text[33]

struct Start {
  int32_t continueIdx;
  Text reportTimeStampStart;
  Text reportTimeStampEnd;
};

Start ReadStart(const Reply& reply) {
  return {reply.Int32At(kContinueIdx), reply.TextAt(kReportTimeStampStart, 33),
          reply.TextAt(kReportTimeStampEnd, 33)};
}
}  // namespace segment_header

namespace segment_by_locs {
using namespace segment_header;
constexpr size_t kReportInterval = 128;
constexpr size_t kUrl = 132;  // text[260]
constexpr size_t kFirstEntry = 396;
// Entry
constexpr size_t kLocation = 0;   // text[256]
constexpr size_t kIspName = 256;  // text[256]
constexpr size_t kSrvRespTime = 512;
constexpr size_t kNetRespTime = 516;
constexpr size_t kAvgRespTime = 520;
constexpr size_t kEntrySize = 528;
constexpr ListLayout kLayout = {
    "ProcessSegmentByLocs",
    kReportEntryCt,
    kFirstEntry,
    kEntrySize,
    {"setData", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;II)V"},
    {"addSegByLocEntry", "(Ljava/lang/String;Ljava/lang/String;III)V"}};
}  // namespace segment_by_locs

MapOutcome ProcessSegmentByLocs(const Reply& reply, ReportSink& sink) {
  using namespace segment_by_locs;
  return DecodeList(
      kLayout, reply, sink,
      [&](ListCalls& calls, int32_t reportEntryCt) {
        const Start s = ReadStart(reply);
        const int32_t reportInterval = reply.Int32At(kReportInterval);
        const Text url = reply.TextAt(kUrl, 260);
        // No blank after ContinueIdx's value: the line has always read so.
        if (TraceWriteOn()) {
          TraceWriteF(
              "reportEntryCt=%d reportInterval=%d ContinueIdx=%dreportTimeStampStart<%s> "
              "reportTimeStampEnd<%s> url<%s>\n",
              reportEntryCt, reportInterval, s.continueIdx, s.reportTimeStampStart.c_str(),
              s.reportTimeStampEnd.c_str(), url.c_str());
        }
        return calls.Header(
            {s.reportTimeStampStart, s.reportTimeStampEnd, url, reportInterval, s.continueIdx});
      },
      [&](ListCalls& calls, int32_t k, size_t at) {
        const Text location = reply.TextAt(at + kLocation, 256);
        const Text ispName = reply.TextAt(at + kIspName, 256);
        const int32_t srvRespTime = reply.Int32At(at + kSrvRespTime);
        const int32_t netRespTime = reply.Int32At(at + kNetRespTime);
        const int32_t avgRespTime = reply.Int32At(at + kAvgRespTime);
        if (TraceWriteOn()) {
          TraceWriteF(
              "Idx[%d] location[%s] ispName[%s] srvRespTime=%d netRespTime=%d avgRespTime=%d\n", k,
              location.c_str(), ispName.c_str(), srvRespTime, netRespTime, avgRespTime);
        }
        return calls.Entry({location, ispName, srvRespTime, netRespTime, avgRespTime});
      });
}

namespace segment_data {
using namespace segment_header;
constexpr size_t kUrl = 126;  // text[260]
constexpr size_t kPeriodInterval = 388;
constexpr size_t kLocation = 392;  // text[256]
constexpr size_t kIspName = 648;   // text[256]
constexpr size_t kFirstEntry = 908;
// Entry
constexpr size_t kPeriodTimeStampStart = 0;  // text[33]
constexpr size_t kPeriodTimeStampEnd = 33;   // text[33]
constexpr size_t kSrvRespTime = 68;
constexpr size_t kNetRespTime = 72;
constexpr size_t kAvgRespTime = 76;
constexpr size_t kEntrySize = 84;
constexpr ListLayout kLayout = {
    "ProcessSegmentData",
    kReportEntryCt,
    kFirstEntry,
    kEntrySize,
    {"setData",
     "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
     "String;II)V"},
    {"addSegmentEntry", "(Ljava/lang/String;Ljava/lang/String;III)V"}};
}  // namespace segment_data

MapOutcome ProcessSegmentData(const Reply& reply, ReportSink& sink) {
  using namespace segment_data;
  return DecodeList(
      kLayout, reply, sink,
      [&](ListCalls& calls, int32_t reportEntryCt) {
        const Start s = ReadStart(reply);
        const Text url = reply.TextAt(kUrl, 260);
        const int32_t periodInterval = reply.Int32At(kPeriodInterval);
        const Text location = reply.TextAt(kLocation, 256);
        const Text ispName = reply.TextAt(kIspName, 256);
        if (TraceWriteOn()) {
          TraceWriteF(
              "reportEntryCt=%d periodInterval=%d ContinueIdx=%dreportTimeStampStart<%s> "
              "reportTimeStampEnd<%s> url<%s> location<%s> ispName<%s>\n",
              reportEntryCt, periodInterval, s.continueIdx, s.reportTimeStampStart.c_str(),
              s.reportTimeStampEnd.c_str(), url.c_str(), location.c_str(), ispName.c_str());
        }
        return calls.Header({s.reportTimeStampStart, s.reportTimeStampEnd, url, location, ispName,
                             periodInterval, s.continueIdx});
      },
      [&](ListCalls& calls, int32_t k, size_t at) {
        const Text periodTimeStampStart = reply.TextAt(at + kPeriodTimeStampStart, 33);
        const Text periodTimeStampEnd = reply.TextAt(at + kPeriodTimeStampEnd, 33);
        const int32_t srvRespTime = reply.Int32At(at + kSrvRespTime);
        const int32_t netRespTime = reply.Int32At(at + kNetRespTime);
        const int32_t avgRespTime = reply.Int32At(at + kAvgRespTime);
        if (TraceWriteOn()) {
          TraceWriteF(
              "Idx[%d] periodTimeStampStart[%s] periodTimeStampEnd[%s] srvRespTime=%d "
              "netRespTime=%d avgRespTime=%d\n",
              k, periodTimeStampStart.c_str(), periodTimeStampEnd.c_str(), srvRespTime, netRespTime,
              avgRespTime);
        }
        return calls.Entry(
            {periodTimeStampStart, periodTimeStampEnd, srvRespTime, netRespTime, avgRespTime});
      });
}

}  // namespace wyn
