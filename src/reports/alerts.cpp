// Alert listings of one user: availability alerts and consensus alerts.
// Both share one entry layout but call addAlertEntry with different
// signatures and argument orders.
#include "reports/decoder.h"

namespace wyn {

// One alert entry, both report types.
namespace alert_entry {
constexpr size_t kUrl = 0;               // text[260]
constexpr size_t kIspName = 260;         // text[256]
constexpr size_t kLocation = 516;        // text[256]
constexpr size_t kTimeStampStart = 772;  // text[33]
constexpr size_t kSampleInterval = 808;
constexpr size_t kLatestStatusCode = 812;
constexpr size_t kDownTime = 816;
constexpr size_t kCount = 820;
constexpr size_t kFlags = 824;  // consensus alerts only
constexpr size_t kSize = 828;
}  // namespace alert_entry

namespace availability_alerts {
constexpr size_t kReportName = 4;  // text[16]
constexpr size_t kUser = 20;       // text[32]
constexpr size_t kReportEntryCt = 52;
constexpr size_t kContinueIdx = 56;
constexpr size_t kTotalCt = 60;
constexpr size_t kSympathyCt = 64;
constexpr size_t kFirstEntry = 72;
constexpr Method kSetData = {"setData", "(Ljava/lang/String;III)V"};
constexpr Method kAddAlertEntry = {
    "addAlertEntry",
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;IIII)V"};
}  // namespace availability_alerts

int ProcessAvailabilityAlerts(const Reply& reply, ReportSink& sink) {
  using namespace availability_alerts;
  DecoderFrame frame("ProcessAvailabilityAlerts", reply);
  const int32_t reportEntryCt = reply.Int32At(kReportEntryCt);
  if (!frame.HoldsEntries(kFirstEntry, reportEntryCt, alert_entry::kSize)) return frame.Exit(1);
  const int32_t reportLen = reply.Int32At(0);
  const Text reportName = reply.TextAt(kReportName, 16);
  const Text user = reply.TextAt(kUser, 32);
  const int32_t continueIdx = reply.Int32At(kContinueIdx);
  const int32_t totalCt = reply.Int32At(kTotalCt);
  const int32_t sympathyCt = reply.Int32At(kSympathyCt);
  TraceWriteF(
      "reportLen=%d reportName<%s> user<%s> reportEntryCt=%d ContinueIdx=%d totalCt=%d "
      "sympathyCt=%d\n",
      reportLen, reportName.c_str(), user.c_str(), reportEntryCt, continueIdx, totalCt,
      sympathyCt);
  if (!frame.Bind(sink, kSetData, &kAddAlertEntry)) return frame.Exit(1);
  // The report object takes sympathyCt before totalCt.
  if (!sink.Call(Slot::kHeader, {user, continueIdx, sympathyCt, totalCt})) return frame.Exit(1);
  return frame.ForEachEntry(reportEntryCt, kFirstEntry, alert_entry::kSize,
                            [&](int32_t k, size_t at) {
    using namespace alert_entry;
    const Text url = reply.TextAt(at + kUrl, 260);
    const Text ispName = reply.TextAt(at + kIspName, 256);
    const Text location = reply.TextAt(at + kLocation, 256);
    const Text timeStampStart = reply.TextAt(at + kTimeStampStart, 33);
    const int32_t sampleInterval = reply.Int32At(at + kSampleInterval);
    const int32_t latestStatusCode = reply.Int32At(at + kLatestStatusCode);
    const int32_t downTime = reply.Int32At(at + kDownTime);
    const int32_t count = reply.Int32At(at + kCount);
    // The line shows neither ispName nor sampleInterval, though both are passed on.
    TraceWriteF(
        "Idx[%d] location[%s] url[%s] timeStampStart[%s] latestStatusCode=%d downTime=%d "
        "count=%d\n",
        k, location.c_str(), url.c_str(), timeStampStart.c_str(), latestStatusCode, downTime,
        count);
    return Delivered(sink.Call(Slot::kEntry, {location, url, timeStampStart, ispName,
                                              latestStatusCode, downTime, count,
                                              sampleInterval}));
  });
}

namespace consensus_alerts {
constexpr size_t kReportName = 4;  // text[16]
constexpr size_t kUser = 20;       // text[32]
constexpr size_t kReportEntryCt = 52;
constexpr size_t kContinueIdx = 56;
constexpr size_t kTotalCt = 60;
constexpr size_t kReportTimeUTC = 64;
constexpr size_t kSympathyCt = 68;
constexpr size_t kFlags = 72;
constexpr size_t kFirstEntry = 76;
constexpr Method kSetData = {"setData", "(Ljava/lang/String;IIIII)V"};
constexpr Method kAddAlertEntry = {
    "addAlertEntry",
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;IIIIIIII)V"};

// Bits of an entry's flags word that reach the report object. 0x200 and
// 0x100 count only together with 0x40.
constexpr int32_t kBit80 = 0x80;
constexpr int32_t kBit40 = 0x40;
constexpr int32_t kBit40And200 = 0x40 | 0x200;
constexpr int32_t kBit40And100 = 0x40 | 0x100;

inline int32_t AllSet(int32_t flags, int32_t bits) { return (flags & bits) == bits ? 1 : 0; }
}  // namespace consensus_alerts

int ProcessConsensusAlertData(const Reply& reply, ReportSink& sink) {
  using namespace consensus_alerts;
  DecoderFrame frame("ProcessConsensusAlertData", reply);
  const int32_t reportEntryCt = reply.Int32At(kReportEntryCt);
  if (!frame.HoldsEntries(kFirstEntry, reportEntryCt, alert_entry::kSize)) return frame.Exit(1);
  const int32_t reportLen = reply.Int32At(0);
  const Text reportName = reply.TextAt(kReportName, 16);
  const Text user = reply.TextAt(kUser, 32);
  const int32_t continueIdx = reply.Int32At(kContinueIdx);
  const int32_t totalCt = reply.Int32At(kTotalCt);
  const int32_t reportTimeUTC = reply.Int32At(kReportTimeUTC);
  const int32_t sympathyCt = reply.Int32At(kSympathyCt);
  const int32_t headerFlags = reply.Int32At(kFlags);
  TraceWriteF(
      "reportLen=%d reportName<%s> user<%s> reportEntryCt=%d ContinueIdx=%d totalCt=%d "
      "reportTimeUTC=%d sympathyCt=%d flags=%d\n",
      reportLen, reportName.c_str(), user.c_str(), reportEntryCt, continueIdx, totalCt,
      reportTimeUTC, sympathyCt, headerFlags);
  if (!frame.Bind(sink, kSetData, &kAddAlertEntry)) return frame.Exit(1);
  if (!sink.Call(Slot::kHeader,
                 {user, reportEntryCt, continueIdx, totalCt, reportTimeUTC, sympathyCt})) {
    return frame.Exit(1);
  }
  return frame.ForEachEntry(reportEntryCt, kFirstEntry, alert_entry::kSize,
                            [&](int32_t k, size_t at) {
    using namespace alert_entry;
    const Text url = reply.TextAt(at + kUrl, 260);
    const Text ispName = reply.TextAt(at + kIspName, 256);
    const Text location = reply.TextAt(at + kLocation, 256);
    const Text timeStampStart = reply.TextAt(at + kTimeStampStart, 33);
    const int32_t sampleInterval = reply.Int32At(at + kSampleInterval);
    const int32_t latestStatusCode = reply.Int32At(at + kLatestStatusCode);
    const int32_t downTime = reply.Int32At(at + kDownTime);
    const int32_t count = reply.Int32At(at + kCount);
    const int32_t flags = reply.Int32At(at + alert_entry::kFlags);
    TraceWriteF(
        "Idx[%d] url[%s] ispName<%s> location<%s> timeStampStart<%s> sampleInterval=%d "
        "latestStatusCode=%d downTime=%d count=%d flags=%d\n",
        k, url.c_str(), ispName.c_str(), location.c_str(), timeStampStart.c_str(),
        sampleInterval, latestStatusCode, downTime, count, flags);
    return Delivered(sink.Call(
        Slot::kEntry, {url, ispName, location, timeStampStart, sampleInterval, latestStatusCode,
                       downTime, count, AllSet(flags, kBit80), AllSet(flags, kBit40),
                       AllSet(flags, kBit40And200), AllSet(flags, kBit40And100)}));
  });
}

}  // namespace wyn
