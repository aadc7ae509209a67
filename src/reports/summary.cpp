// Replies that carry no entry list: URL add and remove, collector
// information and overview, each one record; and the audio report, whose
// reply is never read.
#include "reports/decoder.h"

namespace wyn {

MapOutcome AcceptAudioData(const Reply& /*reply*/, ReportSink& /*sink*/) { return Decoded(0); }

namespace url_manage {
constexpr size_t kReportName = 4;  // text[16]
constexpr size_t kReportEntryCt = 52;
constexpr size_t kReportrc = 60;
constexpr size_t kSize = 64;
}  // namespace url_manage

MapOutcome CheckURLManageStatus(const Reply& reply, ReportSink& /*sink*/) {
  using namespace url_manage;
  const DecoderFrame frame("CheckURLManageStatus", reply);
  if (!frame.Holds(kSize)) return frame.Refuse();
  const int32_t reportrc = reply.Int32At(kReportrc);
  if (TraceWriteOn()) {  // fields that only the trace line shows
    const Text reportName = reply.TextAt(kReportName, 16);
    const int32_t reportEntryCt = reply.Int32At(kReportEntryCt);
    TraceWriteF("reportName<%s> reportEntryCt=%d reportrc=%d \n", reportName.c_str(),
                reportEntryCt, reportrc);
  }
  // The server's own return code is the result.
  return frame.Finish(reportrc);
}

namespace collector {
constexpr size_t kCollectorId = 20;       // text[16]
constexpr size_t kCollectorVersion = 36;  // text[16]
constexpr size_t kAvalblVersion = 52;     // text[16]
constexpr size_t kSampleInterval = 68;
constexpr size_t kReportPeriodInterval = 72;
constexpr size_t kReportHistoryInterval = 76;
constexpr size_t kAlertSympathyCt = 80;
constexpr size_t kLocCt = 84;
constexpr size_t kUrlCt = 88;
constexpr size_t kSize = 92;
constexpr Method kSetData = {"setData",
                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;IIIIII)V"};
}  // namespace collector

MapOutcome ProcessCollectorInfo(const Reply& reply, ReportSink& sink) {
  using namespace collector;
  const DecoderFrame frame("ProcessCollectorInfo", reply);
  if (!frame.Holds(kSize)) return frame.Refuse();
  const Text collectorId = reply.TextAt(kCollectorId, 16);
  const Text collectorVersion = reply.TextAt(kCollectorVersion, 16);
  const Text avalblVersion = reply.TextAt(kAvalblVersion, 16);
  const int32_t sampleInterval = reply.Int32At(kSampleInterval);
  const int32_t reportPeriodInterval = reply.Int32At(kReportPeriodInterval);
  const int32_t reportHistoryInterval = reply.Int32At(kReportHistoryInterval);
  const int32_t alertSympathyCt = reply.Int32At(kAlertSympathyCt);
  const int32_t locCt = reply.Int32At(kLocCt);
  const int32_t urlCt = reply.Int32At(kUrlCt);
  if (TraceWriteOn()) {
    TraceWriteF(
        "collectorId<%s> collectorVersion<%s> avalblVersion<%s> sampleInterval=%d "
        "reportPeriodInterval=%d reportHistoryInterval=%d alertSympathyCt=%d locCt=%d urlCt=%d\n",
        collectorId.c_str(), collectorVersion.c_str(), avalblVersion.c_str(), sampleInterval,
        reportPeriodInterval, reportHistoryInterval, alertSympathyCt, locCt, urlCt);
  }
  return frame.CallHeader(
      sink, kSetData,
      {collectorId, collectorVersion, avalblVersion, sampleInterval, reportPeriodInterval,
       reportHistoryInterval, alertSympathyCt, locCt, urlCt});
}

namespace overview {
constexpr size_t kWebSrvProbCt = 52;
constexpr size_t kWebSrvCt = 56;
constexpr size_t kAppSrvProbCt = 60;
constexpr size_t kAppSrvCt = 64;
constexpr size_t kLocCt = 68;
constexpr size_t kNetProbCt = 72;
constexpr size_t kHealthIndex = 76;
constexpr size_t kSize = 80;
constexpr Method kSetData = {"setData", "(IIIIIII)V"};
}  // namespace overview

MapOutcome ProcessOverviewData(const Reply& reply, ReportSink& sink) {
  using namespace overview;
  const DecoderFrame frame("ProcessOverviewData", reply);
  if (!frame.Holds(kSize)) return frame.Refuse();
  const int32_t webSrvProbCt = reply.Int32At(kWebSrvProbCt);
  const int32_t webSrvCt = reply.Int32At(kWebSrvCt);
  const int32_t appSrvProbCt = reply.Int32At(kAppSrvProbCt);
  const int32_t appSrvCt = reply.Int32At(kAppSrvCt);
  const int32_t locCt = reply.Int32At(kLocCt);
  const int32_t netProbCt = reply.Int32At(kNetProbCt);
  const int32_t healthIndex = reply.Int32At(kHealthIndex);
  if (TraceWriteOn()) {
    TraceWriteF(
        "webSrvProbCt=%d webSrvCt=%d locCt=%d netProbCt=%d appSrvCt=%d appSrvProbCt=%d "
        "healthIndex=%d\n",
        webSrvProbCt, webSrvCt, locCt, netProbCt, appSrvCt, appSrvProbCt, healthIndex);
  }
  // Not the order of the reply's fields.
  return frame.CallHeader(
      sink, kSetData,
      {webSrvProbCt, webSrvCt, locCt, netProbCt, appSrvCt, appSrvProbCt, healthIndex});
}

}  // namespace wyn
