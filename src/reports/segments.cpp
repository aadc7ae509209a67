// Network segment reports of one URL: server, network and average response
// times by location, and by period for one location.
#include "reports/decoder.h"

namespace wyn {

namespace segment_by_locs {
constexpr size_t kReportEntryCt = 52;
constexpr size_t kContinueIdx = 56;
constexpr size_t kReportTimeStampStart = 60;  // text[33]
constexpr size_t kReportTimeStampEnd = 93;    // text[33]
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
constexpr Method kSetData = {"setData",
                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;II)V"};
constexpr Method kAddSegByLocEntry = {"addSegByLocEntry",
                                      "(Ljava/lang/String;Ljava/lang/String;III)V"};
}  // namespace segment_by_locs

int ProcessSegmentByLocs(const Reply& reply, ReportSink& sink) {
  using namespace segment_by_locs;
  DecoderFrame frame("ProcessSegmentByLocs", reply);
  const int32_t reportEntryCt = reply.Int32At(kReportEntryCt);
  if (!frame.HoldsEntries(kFirstEntry, reportEntryCt, kEntrySize)) return frame.Exit(1);
  const int32_t continueIdx = reply.Int32At(kContinueIdx);
  const Text reportTimeStampStart = reply.TextAt(kReportTimeStampStart, 33);
  const Text reportTimeStampEnd = reply.TextAt(kReportTimeStampEnd, 33);
  const int32_t reportInterval = reply.Int32At(kReportInterval);
  const Text url = reply.TextAt(kUrl, 260);
  // No blank after ContinueIdx's value: the line has always read so.
  TraceWriteF(
      "reportEntryCt=%d reportInterval=%d ContinueIdx=%dreportTimeStampStart<%s> "
      "reportTimeStampEnd<%s> url<%s>\n",
      reportEntryCt, reportInterval, continueIdx, reportTimeStampStart.c_str(),
      reportTimeStampEnd.c_str(), url.c_str());
  if (!frame.Bind(sink, kSetData, &kAddSegByLocEntry)) return frame.Exit(1);
  if (!sink.Call(Slot::kHeader,
                 {reportTimeStampStart, reportTimeStampEnd, url, reportInterval, continueIdx})) {
    return frame.Exit(1);
  }
  return frame.ForEachEntry(reportEntryCt, kFirstEntry, kEntrySize, [&](int32_t k, size_t at) {
    const Text location = reply.TextAt(at + kLocation, 256);
    const Text ispName = reply.TextAt(at + kIspName, 256);
    const int32_t srvRespTime = reply.Int32At(at + kSrvRespTime);
    const int32_t netRespTime = reply.Int32At(at + kNetRespTime);
    const int32_t avgRespTime = reply.Int32At(at + kAvgRespTime);
    TraceWriteF(
        "Idx[%d] location[%s] ispName[%s] srvRespTime=%d netRespTime=%d avgRespTime=%d\n", k,
        location.c_str(), ispName.c_str(), srvRespTime, netRespTime, avgRespTime);
    return Delivered(
        sink.Call(Slot::kEntry, {location, ispName, srvRespTime, netRespTime, avgRespTime}));
  });
}

namespace segment_data {
constexpr size_t kReportEntryCt = 52;
constexpr size_t kContinueIdx = 56;
constexpr size_t kReportTimeStampStart = 60;  // text[33]
constexpr size_t kReportTimeStampEnd = 93;    // text[33]
constexpr size_t kUrl = 126;                  // text[260]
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
constexpr Method kSetData = {
    "setData",
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
    "String;II)V"};
constexpr Method kAddSegmentEntry = {"addSegmentEntry",
                                     "(Ljava/lang/String;Ljava/lang/String;III)V"};
}  // namespace segment_data

int ProcessSegmentData(const Reply& reply, ReportSink& sink) {
  using namespace segment_data;
  DecoderFrame frame("ProcessSegmentData", reply);
  const int32_t reportEntryCt = reply.Int32At(kReportEntryCt);
  if (!frame.HoldsEntries(kFirstEntry, reportEntryCt, kEntrySize)) return frame.Exit(1);
  const int32_t continueIdx = reply.Int32At(kContinueIdx);
  const Text reportTimeStampStart = reply.TextAt(kReportTimeStampStart, 33);
  const Text reportTimeStampEnd = reply.TextAt(kReportTimeStampEnd, 33);
  const Text url = reply.TextAt(kUrl, 260);
  const int32_t periodInterval = reply.Int32At(kPeriodInterval);
  const Text location = reply.TextAt(kLocation, 256);
  const Text ispName = reply.TextAt(kIspName, 256);
  TraceWriteF(
      "reportEntryCt=%d periodInterval=%d ContinueIdx=%dreportTimeStampStart<%s> "
      "reportTimeStampEnd<%s> url<%s> location<%s> ispName<%s>\n",
      reportEntryCt, periodInterval, continueIdx, reportTimeStampStart.c_str(),
      reportTimeStampEnd.c_str(), url.c_str(), location.c_str(), ispName.c_str());
  if (!frame.Bind(sink, kSetData, &kAddSegmentEntry)) return frame.Exit(1);
  if (!sink.Call(Slot::kHeader, {reportTimeStampStart, reportTimeStampEnd, url, location,
                                 ispName, periodInterval, continueIdx})) {
    return frame.Exit(1);
  }
  return frame.ForEachEntry(reportEntryCt, kFirstEntry, kEntrySize, [&](int32_t k, size_t at) {
    const Text periodTimeStampStart = reply.TextAt(at + kPeriodTimeStampStart, 33);
    const Text periodTimeStampEnd = reply.TextAt(at + kPeriodTimeStampEnd, 33);
    const int32_t srvRespTime = reply.Int32At(at + kSrvRespTime);
    const int32_t netRespTime = reply.Int32At(at + kNetRespTime);
    const int32_t avgRespTime = reply.Int32At(at + kAvgRespTime);
    TraceWriteF(
        "Idx[%d] periodTimeStampStart[%s] periodTimeStampEnd[%s] srvRespTime=%d "
        "netRespTime=%d avgRespTime=%d\n",
        k, periodTimeStampStart.c_str(), periodTimeStampEnd.c_str(), srvRespTime, netRespTime,
        avgRespTime);
    return Delivered(sink.Call(Slot::kEntry, {periodTimeStampStart, periodTimeStampEnd,
                                              srvRespTime, netRespTime, avgRespTime}));
  });
}

}  // namespace wyn
