// Listings: the monitoring locations (8) and one user's monitored URLs (9).
//
// A nonzero reportrc or rc is the server's word about the listing or the
// entry; it is passed on like any other value and ends nothing.
#include "reports/decoder.h"

namespace wyn {

namespace locations {
constexpr size_t kReportLen = 0;
constexpr size_t kReportName = 4;  // text[16]
constexpr size_t kReportEntryCt = 20;
constexpr size_t kReportrc = 24;
constexpr size_t kFirstEntry = 32;
constexpr size_t kEntrySize = 260;
// Entry fields, from the entry's start.
constexpr size_t kLocation = 0;  // text[256]
constexpr ListLayout kLayout = {
    "ProcessLocationData", kReportEntryCt,
    kFirstEntry,           kEntrySize,
    {"setData", "(I)V"},   {"addLocationsEntry", "(Ljava/lang/String;)V"}};
}  // namespace locations

MapOutcome ProcessLocationData(const Reply& reply, ReportSink& sink) {
  using namespace locations;
  return DecodeList(
      kLayout, reply, sink,
      [&](ListCalls& calls, int32_t reportEntryCt) {
        const int32_t reportrc = reply.Int32At(kReportrc);
        if (TraceWriteOn()) {  // fields that only the trace line shows
          const int32_t reportLen = reply.Int32At(kReportLen);
          const Text reportName = reply.TextAt(kReportName, 16);
          TraceWriteF("reportLen=%d reportName<%s> reportEntryCt=%d reportrc=%d\n", reportLen,
                      reportName.c_str(), reportEntryCt, reportrc);
        }
        return calls.Header({reportrc});
      },
      [&](ListCalls& calls, int32_t k, size_t at) {
        const Text location = reply.TextAt(at + kLocation, 256);
        if (TraceWriteOn()) {
          TraceWriteF("Idx[%d] location[%s] \n", k, location.c_str());
        }
        return calls.Entry({location});
      });
}

namespace user_urls {
constexpr size_t kReportLen = 0;
constexpr size_t kReportName = 4;  // text[16]
constexpr size_t kUser = 20;       // text[32]
constexpr size_t kReportEntryCt = 52;
constexpr size_t kReportPeriodInterval = 56;
constexpr size_t kReportrc = 60;
constexpr size_t kFirstEntry = 68;
constexpr size_t kEntrySize = 300;
// Entry fields, from the entry's start.
constexpr size_t kUrl = 0;      // text[256]
constexpr size_t kAlias = 256;  // text[32]
constexpr size_t kSampleInterval = 288;
constexpr size_t kRc = 292;
constexpr ListLayout kLayout = {
    "ProcessLocationURLsData",
    kReportEntryCt,
    kFirstEntry,
    kEntrySize,
    {"setData", "(Ljava/lang/String;II)V"},
    {"addGetallurlsEntry", "(Ljava/lang/String;Ljava/lang/String;II)V"}};
}  // namespace user_urls

MapOutcome ProcessLocationURLsData(const Reply& reply, ReportSink& sink) {
  using namespace user_urls;
  return DecodeList(
      kLayout, reply, sink,
      [&](ListCalls& calls, int32_t reportEntryCt) {
        const Text user = reply.TextAt(kUser, 32);
        const int32_t reportPeriodInterval = reply.Int32At(kReportPeriodInterval);
        const int32_t reportrc = reply.Int32At(kReportrc);
        if (TraceWriteOn()) {  // fields that only the trace line shows
          const int32_t reportLen = reply.Int32At(kReportLen);
          const Text reportName = reply.TextAt(kReportName, 16);
          TraceWriteF(
              "reportLen=%d reportName<%s> user<%s> reportEntryCt=%d reportPeriodInterval=%d "
              "reportrc=%d\n",
              reportLen, reportName.c_str(), user.c_str(), reportEntryCt, reportPeriodInterval,
              reportrc);
        }
        return calls.Header({user, reportPeriodInterval, reportrc});
      },
      [&](ListCalls& calls, int32_t k, size_t at) {
        const Text url = reply.TextAt(at + kUrl, 256);
        const Text alias = reply.TextAt(at + kAlias, 32);
        const int32_t sampleInterval = reply.Int32At(at + kSampleInterval);
        const int32_t rc = reply.Int32At(at + kRc);
        if (TraceWriteOn()) {
          TraceWriteF("Idx[%d] url[%s] alias[%s] sampleInterval=%d rc=%d\n", k, url.c_str(),
                      alias.c_str(), sampleInterval, rc);
        }
        return calls.Entry({url, alias, sampleInterval, rc});
      });
}

}  // namespace wyn
