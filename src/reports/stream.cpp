// The stream (video) report (type 3): the reported span, the interval and
// four bucket limits, then thirteen values per stream URL.
#include "reports/decoder.h"

namespace wyn {

namespace stream {
constexpr size_t kReportLen = 0;
constexpr size_t kReportName = 4;  // text[16]
constexpr size_t kReportEntryCt = 20;
constexpr size_t kReportEntryContinueIdx = 24;
constexpr size_t kReportTimeStampStart = 28;  // text[32]
constexpr size_t kReportTimeStampEnd = 60;    // text[32]
constexpr size_t kTimeStampWidth = 32;
constexpr size_t kReportInterval = 92;
constexpr size_t kStreamBucket1Max = 96;
constexpr size_t kStreamBucket2Max = 100;
constexpr size_t kStreamBucket3Max = 104;
constexpr size_t kStreamBucket4Max = 108;
constexpr size_t kFirstEntry = 116;
constexpr size_t kEntrySize = 320;
// Entry fields, from the entry's start.
constexpr size_t kUrl = 0;  // text[256]
constexpr size_t kUrlWidth = 256;
constexpr size_t kEntryTag = 256;  // text[4]
constexpr size_t kEntryTagWidth = 4;
constexpr size_t kUrlLen = 260;
constexpr size_t kStreamValue1 = 264;  // thirteen int32 values, one after the other

constexpr ListLayout kLayout = {
    "ProcessVideoData",
    kReportEntryCt,
    kFirstEntry,
    kEntrySize,
    {"setData", "(Ljava/lang/String;Ljava/lang/String;IIIII)V"},
    {"addVideoEntry", "(Ljava/lang/String;Ljava/lang/String;IIIIIIIIIIIII)V"}};
}  // namespace stream

MapOutcome ProcessVideoData(const Reply& reply, ReportSink& sink) {
  using namespace stream;
  return DecodeList(
      kLayout, reply, sink,
      [&](ListCalls& calls, int32_t reportEntryCt) {
        const int32_t reportEntryContinueIdx = reply.Int32At(kReportEntryContinueIdx);
        const Text reportTimeStampStart = reply.TextAt(kReportTimeStampStart, kTimeStampWidth);
        const Text reportTimeStampEnd = reply.TextAt(kReportTimeStampEnd, kTimeStampWidth);
        const int32_t reportInterval = reply.Int32At(kReportInterval);
        const int32_t streamBucket1Max = reply.Int32At(kStreamBucket1Max);
        const int32_t streamBucket2Max = reply.Int32At(kStreamBucket2Max);
        const int32_t streamBucket3Max = reply.Int32At(kStreamBucket3Max);
        const int32_t streamBucket4Max = reply.Int32At(kStreamBucket4Max);
        if (TraceWriteOn()) {  // fields that only the trace line shows
          const int32_t reportLen = reply.Int32At(kReportLen);
          const Text reportName = reply.TextAt(kReportName, 16);
          TraceWriteF(
              "reportLen=%d reportName<%s> reportEntryCt=%d reportEntryContinueIdx=%d "
              "reportTimeStampStart<%s> reportTimeStampEnd<%s> reportInterval=%d "
              "streamBucket1Max=%d streamBucket2Max=%d streamBucket3Max=%d streamBucket4Max=%d \n",
              reportLen, reportName.c_str(), reportEntryCt, reportEntryContinueIdx,
              reportTimeStampStart.c_str(), reportTimeStampEnd.c_str(), reportInterval,
              streamBucket1Max, streamBucket2Max, streamBucket3Max, streamBucket4Max);
        }
        return calls.Header({reportTimeStampStart, reportTimeStampEnd, reportInterval,
                             streamBucket1Max, streamBucket2Max, streamBucket3Max,
                             streamBucket4Max});
      },
      // No trace line for an accepted entry.
      [&](ListCalls& calls, int32_t k, size_t at) {
        const int32_t urlLen = reply.Int32At(at + kUrlLen);
        if (calls.EndsAtBadUrl(k, urlLen)) return EntryStep::kEnd;
        const Text url = reply.TextAt(at + kUrl, kUrlWidth);
        // Four bytes: three characters and the NUL; a tag without one is cut at four.
        const Text entryTag = reply.TextAt(at + kEntryTag, kEntryTagWidth);
        const auto value = [&](int i) {
          return reply.Int32At(at + kStreamValue1 + 4 * static_cast<size_t>(i - 1));
        };
        return calls.Entry({url, entryTag, value(1), value(2), value(3), value(4), value(5),
                            value(6), value(7), value(8), value(9), value(10), value(11), value(12),
                            value(13)});
      });
}

}  // namespace wyn
