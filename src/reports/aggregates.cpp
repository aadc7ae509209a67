// Aggregate statistics: availability of one URL by location and provider,
// and the user's URLs each with its own availability.
#include "reports/decoder.h"

namespace wyn {

// The header part that both layouts share. Only the trace lines show it, so
// it is read only when they are written.
namespace user_report {
// Offsets count bytes from the start of the reply. DecoderFrame reads this same word for its entry
// line and its error lines.
constexpr size_t kReportLen = 0;
constexpr size_t kReportName = 4;  // text[16]
constexpr size_t kUser = 20;       // text[32]

struct Start {
  int32_t reportLen;
  Text reportName;
  Text user;
};

// The braces fill Start by position, so the reads must stay in the order of its fields.
Start ReadStart(const Reply& reply) {
  return {reply.Int32At(kReportLen), reply.TextAt(kReportName, 16), reply.TextAt(kUser, 32)};
}
}  // namespace user_report

namespace by_locs {
using namespace user_report;
// The shared start ends here: 20 + 32 = 52. The other layout in this file keeps its count at 308,
// so the count offset belongs to each layout and not to user_report.
constexpr size_t kReportEntryCt = 52;
constexpr size_t kContinueIdx = 56;
constexpr size_t kReportAvgPctAvalbl = 60;
constexpr size_t kReportTimeStampStart = 64;  // text[33]
constexpr size_t kReportTimeStampEnd = 97;    // text[33]
// The end stamp takes bytes 97 to 129; the two bytes after it are skipped so that this integer
// starts on a multiple of four.
constexpr size_t kReportInterval = 132;
// A header offset here, read without adding an entry's start. In by_url the same name is an offset
// within an entry.
constexpr size_t kUrl = 136;  // text[260]
// The URL field ends at 136 + 260 = 396, and the four bytes up to 400 are not read.
constexpr size_t kFirstEntry = 400;
// Entry
constexpr size_t kLocation = 0;   // text[256]
constexpr size_t kIspName = 256;  // text[256]
constexpr size_t kMinRespTime = 512;
constexpr size_t kMaxRespTime = 516;
constexpr size_t kAvgRespTime = 520;
constexpr size_t kTotSampleCt = 524;
constexpr size_t kGoodSampleCt = 528;
// The distance from one entry to the next, four bytes more than the last field's end at 532. Entry
// 2 starts at 400 + 536 = 936; summing the field widths instead would shift every entry after the
// first.
constexpr size_t kEntrySize = 536;
// Each signature must agree in number, type and order with the argument list passed to
// calls.Header or calls.Entry below. Two integers swapped there would still fit the signature, so
// nothing would report the mistake.
constexpr ListLayout kLayout = {
    "ProcessAvailabilityByLocs",
    kReportEntryCt,
    kFirstEntry,
    kEntrySize,
    {"setData", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;III)V"},
    {"addUrlByLocationEntry", "(Ljava/lang/String;Ljava/lang/String;IIIII)V"}};
}  // namespace by_locs

// Report types 13 and 14 alike.
MapOutcome ProcessAvailabilityByLocs(const Reply& reply, ReportSink& sink) {
  using namespace by_locs;
  // DecodeList checks the size before it runs either lambda, which is why the reads below have no
  // checks of their own. Two entries need 400 + 2 * 536 = 1472 bytes. A count of 0 or below needs
  // just the 400 header bytes: the header is still delivered, no entry follows, and the result is
  // 0.
  return DecodeList(
      kLayout, reply, sink,
      [&](ListCalls& calls, int32_t reportEntryCt) {
        // Passed on as it stands; the loop over the entries does not depend on it.
        const int32_t continueIdx = reply.Int32At(kContinueIdx);
        const int32_t reportAvgPctAvalbl = reply.Int32At(kReportAvgPctAvalbl);
        const Text reportTimeStampStart = reply.TextAt(kReportTimeStampStart, 33);
        const Text reportTimeStampEnd = reply.TextAt(kReportTimeStampEnd, 33);
        const int32_t reportInterval = reply.Int32At(kReportInterval);
        const Text url = reply.TextAt(kUrl, 260);
        if (TraceWriteOn()) {
          const Start s = ReadStart(reply);
          TraceWriteF(
              "reportLen=%d reportName<%s> user<%s> reportEntryCt=%d ContinueIdx=%d "
              "reportAvgPctAvalbl=%d reportTimeStampStart<%s> reportTimeStampEnd<%s> "
              "reportInterval=%d url<%s>\n",
              s.reportLen, s.reportName.c_str(), s.user.c_str(), reportEntryCt, continueIdx,
              reportAvgPctAvalbl, reportTimeStampStart.c_str(), reportTimeStampEnd.c_str(),
              reportInterval, url.c_str());
        }
        // The entry count is not among the arguments, so the receiver learns it from the entry
        // calls. If this returns false, DecodeList refuses the reply with result 1 and makes no
        // entry call.
        return calls.Header({reportTimeStampStart, reportTimeStampEnd, url, reportInterval,
                             continueIdx, reportAvgPctAvalbl});
      },
      [&](ListCalls& calls, int32_t k, size_t at) {
        // `at` is already an offset from the start of the reply, so a field's offset is simply
        // added: for entry 2, ispName is read at 936 + 256 = 1192.
        const Text location = reply.TextAt(at + kLocation, 256);
        const Text ispName = reply.TextAt(at + kIspName, 256);
        const int32_t minRespTime = reply.Int32At(at + kMinRespTime);
        const int32_t maxRespTime = reply.Int32At(at + kMaxRespTime);
        const int32_t avgRespTime = reply.Int32At(at + kAvgRespTime);
        const int32_t totSampleCt = reply.Int32At(at + kTotSampleCt);
        const int32_t goodSampleCt = reply.Int32At(at + kGoodSampleCt);
        if (TraceWriteOn()) {
          TraceWriteF(
              "Idx[%d] location[%s] ispName[%s] minRespTime=%d maxRespTime=%d avgRespTime=%d "
              "totSampleCt=%d goodSampleCt=%d\n",
              k, location.c_str(), ispName.c_str(), minRespTime, maxRespTime, avgRespTime,
              totSampleCt, goodSampleCt);
        }
        // The report object takes the average before the minimum and maximum.
        return calls.Entry(
            {location, ispName, avgRespTime, minRespTime, maxRespTime, totSampleCt, goodSampleCt});
      });
}

namespace by_url {
using namespace user_report;
// Bytes 52 to 307, between the shared start and this count, are not read.
constexpr size_t kReportEntryCt = 308;
constexpr size_t kContinueIdx = 312;
constexpr size_t kReportTimeStampStart = 324;  // text[33]
constexpr size_t kReportTimeStampEnd = 357;    // text[33]
// As in by_locs, two bytes are skipped after the end stamp, which stops at 390.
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
// pctAvalbl ends at 284, but entries are 288 bytes apart: entry 3 starts at 400 + 2 * 288 = 976.
constexpr size_t kEntrySize = 288;
constexpr ListLayout kLayout = {"ProcessByURLData",
                                kReportEntryCt,
                                kFirstEntry,
                                kEntrySize,
                                {"setData", "(Ljava/lang/String;Ljava/lang/String;II)V"},
                                {"addByURLEntry", "(Ljava/lang/String;IIIIII)V"}};
}  // namespace by_url

MapOutcome ProcessByURLData(const Reply& reply, ReportSink& sink) {
  using namespace by_url;
  // Both lambdas capture by reference, which holds because DecodeList runs them before it returns.
  // When an entry call fails, the loop stops and the result is 1, but the entries delivered before
  // it are not taken back.
  return DecodeList(
      kLayout, reply, sink,
      [&](ListCalls& calls, int32_t reportEntryCt) {
        const int32_t continueIdx = reply.Int32At(kContinueIdx);
        const Text reportTimeStampStart = reply.TextAt(kReportTimeStampStart, 33);
        const Text reportTimeStampEnd = reply.TextAt(kReportTimeStampEnd, 33);
        const int32_t reportInterval = reply.Int32At(kReportInterval);
        if (TraceWriteOn()) {
          const Start s = ReadStart(reply);
          // Two blanks before reportTimeStampStart: the line has always read so.
          TraceWriteF(
              "reportLen=%d reportName<%s> user<%s> reportInterval=%d reportEntryCt=%d "
              "ContinueIdx=%d  "
              "reportTimeStampStart<%s> reportTimeStampEnd<%s>\n",
              s.reportLen, s.reportName.c_str(), s.user.c_str(), reportInterval, reportEntryCt,
              continueIdx, reportTimeStampStart.c_str(), reportTimeStampEnd.c_str());
        }
        // No URL goes with this header, unlike ProcessAvailabilityByLocs: each entry carries its
        // own.
        return calls.Header(
            {reportTimeStampStart, reportTimeStampEnd, reportInterval, continueIdx});
      },
      [&](ListCalls& calls, int32_t k, size_t at) {
        const Text url = reply.TextAt(at + kUrl, 260);
        const int32_t minRespTime = reply.Int32At(at + kMinRespTime);
        const int32_t maxRespTime = reply.Int32At(at + kMaxRespTime);
        const int32_t avgRespTime = reply.Int32At(at + kAvgRespTime);
        const int32_t totSampleCt = reply.Int32At(at + kTotSampleCt);
        const int32_t goodSampleCt = reply.Int32At(at + kGoodSampleCt);
        const int32_t pctAvalbl = reply.Int32At(at + kPctAvalbl);
        if (TraceWriteOn()) {
          TraceWriteF(
              "Idx[%d] url[%s] minRespTime=%d maxRespTime=%d avgRespTime=%d totSampleCt=%d "
              "goodSampleCt=%d pctAvalbl=%d\n",
              k, url.c_str(), minRespTime, maxRespTime, avgRespTime, totSampleCt, goodSampleCt,
              pctAvalbl);
        }
        // Average before minimum and maximum, and the percentage before the counts.
        return calls.Entry(
            {url, avgRespTime, minRespTime, maxRespTime, pctAvalbl, totSampleCt, goodSampleCt});
      });
}

}  // namespace wyn
