// Aggregate statistics: availability of one URL by location and provider,
// and the user's URLs each with its own availability.
#include "reports/decoder.h"

namespace wyn {

namespace by_locs {
constexpr size_t kReportName = 4;  // text[16]
constexpr size_t kUser = 20;       // text[32]
constexpr size_t kReportEntryCt = 52;
constexpr size_t kContinueIdx = 56;
constexpr size_t kReportAvgPctAvalbl = 60;
constexpr size_t kReportTimeStampStart = 64;  // text[33]
constexpr size_t kReportTimeStampEnd = 97;    // text[33]
constexpr size_t kReportInterval = 132;
constexpr size_t kUrl = 136;  // text[260]
constexpr size_t kFirstEntry = 400;
// Entry
constexpr size_t kLocation = 0;   // text[256]
constexpr size_t kIspName = 256;  // text[256]
constexpr size_t kMinRespTime = 512;
constexpr size_t kMaxRespTime = 516;
constexpr size_t kAvgRespTime = 520;
constexpr size_t kTotSampleCt = 524;
constexpr size_t kGoodSampleCt = 528;
constexpr size_t kEntrySize = 536;
constexpr Method kSetData = {"setData",
                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;III)V"};
constexpr Method kAddUrlByLocationEntry = {"addUrlByLocationEntry",
                                           "(Ljava/lang/String;Ljava/lang/String;IIIII)V"};
}  // namespace by_locs

// Report types 13 and 14 alike.
int ProcessAvailabilityByLocs(const Reply& reply, ReportSink& sink) {
  using namespace by_locs;
  DecoderFrame frame("ProcessAvailabilityByLocs", reply);
  const int32_t reportEntryCt = reply.Int32At(kReportEntryCt);
  if (!frame.HoldsEntries(kFirstEntry, reportEntryCt, kEntrySize)) return frame.Exit(1);
  const int32_t reportLen = reply.Int32At(0);
  const Text reportName = reply.TextAt(kReportName, 16);
  const Text user = reply.TextAt(kUser, 32);
  const int32_t continueIdx = reply.Int32At(kContinueIdx);
  const int32_t reportAvgPctAvalbl = reply.Int32At(kReportAvgPctAvalbl);
  const Text reportTimeStampStart = reply.TextAt(kReportTimeStampStart, 33);
  const Text reportTimeStampEnd = reply.TextAt(kReportTimeStampEnd, 33);
  const int32_t reportInterval = reply.Int32At(kReportInterval);
  const Text url = reply.TextAt(kUrl, 260);
  TraceWriteF(
      "reportLen=%d reportName<%s> user<%s> reportEntryCt=%d ContinueIdx=%d "
      "reportAvgPctAvalbl=%d reportTimeStampStart<%s> reportTimeStampEnd<%s> "
      "reportInterval=%d url<%s>\n",
      reportLen, reportName.c_str(), user.c_str(), reportEntryCt, continueIdx,
      reportAvgPctAvalbl, reportTimeStampStart.c_str(), reportTimeStampEnd.c_str(),
      reportInterval, url.c_str());
  if (!frame.Bind(sink, kSetData, &kAddUrlByLocationEntry)) return frame.Exit(1);
  if (!sink.Call(Slot::kHeader, {reportTimeStampStart, reportTimeStampEnd, url, reportInterval,
                                 continueIdx, reportAvgPctAvalbl})) {
    return frame.Exit(1);
  }
  return frame.ForEachEntry(reportEntryCt, kFirstEntry, kEntrySize, [&](int32_t k, size_t at) {
    const Text location = reply.TextAt(at + kLocation, 256);
    const Text ispName = reply.TextAt(at + kIspName, 256);
    const int32_t minRespTime = reply.Int32At(at + kMinRespTime);
    const int32_t maxRespTime = reply.Int32At(at + kMaxRespTime);
    const int32_t avgRespTime = reply.Int32At(at + kAvgRespTime);
    const int32_t totSampleCt = reply.Int32At(at + kTotSampleCt);
    const int32_t goodSampleCt = reply.Int32At(at + kGoodSampleCt);
    TraceWriteF(
        "Idx[%d] location[%s] ispName[%s] minRespTime=%d maxRespTime=%d avgRespTime=%d "
        "totSampleCt=%d goodSampleCt=%d\n",
        k, location.c_str(), ispName.c_str(), minRespTime, maxRespTime, avgRespTime,
        totSampleCt, goodSampleCt);
    // The report object takes the average before the minimum and maximum.
    return Delivered(sink.Call(Slot::kEntry, {location, ispName, avgRespTime, minRespTime,
                                              maxRespTime, totSampleCt, goodSampleCt}));
  });
}

namespace by_url {
constexpr size_t kReportName = 4;  // text[16]
constexpr size_t kUser = 20;       // text[32]
constexpr size_t kReportEntryCt = 308;
constexpr size_t kContinueIdx = 312;
constexpr size_t kReportTimeStampStart = 324;  // text[33]
constexpr size_t kReportTimeStampEnd = 357;    // text[33]
constexpr size_t kReportInterval = 392;
constexpr size_t kFirstEntry = 400;
// Entry
constexpr size_t kUrl = 0;  // text[260]
constexpr size_t kMinRespTime = 260;
constexpr size_t kMaxRespTime = 264;
constexpr size_t kAvgRespTime = 268;
constexpr size_t kTotSampleCt = 272;
constexpr size_t kGoodSampleCt = 276;
constexpr size_t kPctAvalbl = 280;
constexpr size_t kEntrySize = 288;
constexpr Method kSetData = {"setData", "(Ljava/lang/String;Ljava/lang/String;II)V"};
constexpr Method kAddByURLEntry = {"addByURLEntry", "(Ljava/lang/String;IIIIII)V"};
}  // namespace by_url

int ProcessByURLData(const Reply& reply, ReportSink& sink) {
  using namespace by_url;
  DecoderFrame frame("ProcessByURLData", reply);
  const int32_t reportEntryCt = reply.Int32At(kReportEntryCt);
  if (!frame.HoldsEntries(kFirstEntry, reportEntryCt, kEntrySize)) return frame.Exit(1);
  const int32_t reportLen = reply.Int32At(0);
  const Text reportName = reply.TextAt(kReportName, 16);
  const Text user = reply.TextAt(kUser, 32);
  const int32_t continueIdx = reply.Int32At(kContinueIdx);
  const Text reportTimeStampStart = reply.TextAt(kReportTimeStampStart, 33);
  const Text reportTimeStampEnd = reply.TextAt(kReportTimeStampEnd, 33);
  const int32_t reportInterval = reply.Int32At(kReportInterval);
  // Two blanks before reportTimeStampStart: the line has always read so.
  TraceWriteF(
      "reportLen=%d reportName<%s> user<%s> reportInterval=%d reportEntryCt=%d ContinueIdx=%d  "
      "reportTimeStampStart<%s> reportTimeStampEnd<%s>\n",
      reportLen, reportName.c_str(), user.c_str(), reportInterval, reportEntryCt, continueIdx,
      reportTimeStampStart.c_str(), reportTimeStampEnd.c_str());
  if (!frame.Bind(sink, kSetData, &kAddByURLEntry)) return frame.Exit(1);
  if (!sink.Call(Slot::kHeader,
                 {reportTimeStampStart, reportTimeStampEnd, reportInterval, continueIdx})) {
    return frame.Exit(1);
  }
  return frame.ForEachEntry(reportEntryCt, kFirstEntry, kEntrySize, [&](int32_t k, size_t at) {
    const Text url = reply.TextAt(at + kUrl, 260);
    const int32_t minRespTime = reply.Int32At(at + kMinRespTime);
    const int32_t maxRespTime = reply.Int32At(at + kMaxRespTime);
    const int32_t avgRespTime = reply.Int32At(at + kAvgRespTime);
    const int32_t totSampleCt = reply.Int32At(at + kTotSampleCt);
    const int32_t goodSampleCt = reply.Int32At(at + kGoodSampleCt);
    const int32_t pctAvalbl = reply.Int32At(at + kPctAvalbl);
    TraceWriteF(
        "Idx[%d] url[%s] minRespTime=%d maxRespTime=%d avgRespTime=%d totSampleCt=%d "
        "goodSampleCt=%d pctAvalbl=%d\n",
        k, url.c_str(), minRespTime, maxRespTime, avgRespTime, totSampleCt, goodSampleCt,
        pctAvalbl);
    // Average before minimum and maximum, and the percentage before the counts.
    return Delivered(sink.Call(Slot::kEntry, {url, avgRespTime, minRespTime, maxRespTime,
                                              pctAvalbl, totSampleCt, goodSampleCt}));
  });
}

}  // namespace wyn
