// Per-URL statistics over a span of time, one URL seen from one location:
// reliability (4), availability (5), response time (6), serviceability (7).
//
// setData takes the integers first and then the four texts, which is not the
// order of the header; the Java report classes rely on these orders.
#include "reports/decoder.h"

namespace wyn {

// The header part that all four layouts share, read once.
namespace url_series {
constexpr size_t kReportLen = 0;
constexpr size_t kReportName = 4;  // text[16]
constexpr size_t kLocation = 52;   // text[256]
constexpr size_t kReportEntryCt = 308;
constexpr size_t kStampWidth = 33;  // every time stamp is a text[33]
constexpr size_t kLocationWidth = 256;
constexpr size_t kUrlWidth = 256;

// What only the header's trace line shows: read only when it is written.
struct Named {
  int32_t reportLen;
  Text reportName;
};

Named ReadNamed(const Reply& reply) {
  return {reply.Int32At(kReportLen), reply.TextAt(kReportName, 16)};
}
}  // namespace url_series

namespace reliability {
using namespace url_series;
constexpr size_t kReportTotalCt = 312;
constexpr size_t kReportEntryContinueIdx = 316;
constexpr size_t kSampleInterval = 320;
constexpr size_t kTimeStampStart = 324;  // text[33]
constexpr size_t kTimeStampEnd = 357;    // text[33]
constexpr size_t kUrl = 390;             // text[256]
constexpr size_t kUrlLen = 648;
constexpr size_t kFirstEntry = 912;
constexpr size_t kEntrySize = 76;
// Entry fields, from the entry's start.
constexpr size_t kIntervalTimeStamp = 0;  // text[33]
constexpr size_t kSampleTimeStamp = 33;   // text[33]
constexpr size_t kStatusCode = 68;
constexpr ListLayout kLayout = {
    "ProcessReliabilityData",
    kReportEntryCt,
    kFirstEntry,
    kEntrySize,
    {"setData", "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    {"addReliabilityEntry", "(Ljava/lang/String;Ljava/lang/String;I)V"}};
}  // namespace reliability

MapOutcome ProcessReliabilityData(const Reply& reply, ReportSink& sink) {
  using namespace reliability;
  return DecodeList(
      kLayout, reply, sink,
      [&](ListCalls& calls, int32_t reportEntryCt) {
        const Text location = reply.TextAt(kLocation, kLocationWidth);
        const int32_t reportTotalCt = reply.Int32At(kReportTotalCt);
        const int32_t reportEntryContinueIdx = reply.Int32At(kReportEntryContinueIdx);
        const int32_t sampleInterval = reply.Int32At(kSampleInterval);
        const Text timeStampStart = reply.TextAt(kTimeStampStart, kStampWidth);
        const Text timeStampEnd = reply.TextAt(kTimeStampEnd, kStampWidth);
        const Text url = reply.TextAt(kUrl, kUrlWidth);
        if (TraceWriteOn()) {
          const Named n = ReadNamed(reply);
          const int32_t urlLen = reply.Int32At(kUrlLen);
          // This line carries no location, and has two blanks before reportTotalCt.
          TraceWriteF(
              "reportLen=%d reportName<%s> sampleInterval=%d reportEntryCt=%d  reportTotalCt=%d "
              "reportEntryContinueIdx=%d timeStampStart<%s> timeStampEnd<%s> url<%s> urlLen=%d \n",
              n.reportLen, n.reportName.c_str(), sampleInterval, reportEntryCt, reportTotalCt,
              reportEntryContinueIdx, timeStampStart.c_str(), timeStampEnd.c_str(), url.c_str(),
              urlLen);
        }
        return calls.Header({sampleInterval, reportEntryContinueIdx, reportTotalCt, url, location,
                             timeStampStart, timeStampEnd});
      },
      [&](ListCalls& calls, int32_t k, size_t at) {
        const Text intervalTimeStamp = reply.TextAt(at + kIntervalTimeStamp, kStampWidth);
        const Text sampleTimeStamp = reply.TextAt(at + kSampleTimeStamp, kStampWidth);
        const int32_t statusCode = reply.Int32At(at + kStatusCode);
        if (TraceWriteOn()) {
          TraceWriteF(
              "Idx[%d] intervalTimeStamp[%-32.32s] sampleTimeStamp[%-32.32s] statusCode=%d\n", k,
              intervalTimeStamp.c_str(), sampleTimeStamp.c_str(), statusCode);
        }
        return calls.Entry({intervalTimeStamp, sampleTimeStamp, statusCode});
      });
}

// Availability and response time share one reply layout: the same header,
// read once, and the same setData call; availability reads three fields of
// each entry, response time six. Their trace lines differ.
namespace period_series {
using namespace url_series;
constexpr size_t kReportEntryContinueIdx = 312;
constexpr size_t kTimeStampStart = 316;  // text[33]
constexpr size_t kTimeStampEnd = 349;    // text[33]
constexpr size_t kSampleInterval = 384;
constexpr size_t kUrl = 388;  // text[256]
constexpr size_t kUrlLen = 644;
constexpr size_t kFirstEntry = 908;
constexpr size_t kEntrySize = 92;
// Entry fields, from the entry's start.
constexpr size_t kPeriodTimeStampStart = 0;  // text[33]; intervalTimeStamp of availability
constexpr size_t kMinRespTime = 68;
constexpr size_t kMaxRespTime = 72;
constexpr size_t kAvgRespTime = 76;
constexpr size_t kTotSampleCt = 80;
constexpr size_t kGoodSampleCt = 84;
constexpr Method kSetData = {
    "setData", "(IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"};
constexpr ListLayout kAvailability = {"ProcessAvailabilityData",
                                      kReportEntryCt,
                                      kFirstEntry,
                                      kEntrySize,
                                      kSetData,
                                      {"addAvailabilityEntry", "(Ljava/lang/String;II)V"}};
constexpr ListLayout kResponseTime = {"ProcessResponseTimeData",
                                      kReportEntryCt,
                                      kFirstEntry,
                                      kEntrySize,
                                      kSetData,
                                      {"addRsptimeEntry", "(Ljava/lang/String;IIIII)V"}};

struct Header {
  Text location;
  int32_t reportEntryContinueIdx;
  Text timeStampStart;
  Text timeStampEnd;
  int32_t sampleInterval;
  Text url;
};

Header ReadHeader(const Reply& reply) {
  return {reply.TextAt(kLocation, kLocationWidth),
          reply.Int32At(kReportEntryContinueIdx),
          reply.TextAt(kTimeStampStart, kStampWidth),
          reply.TextAt(kTimeStampEnd, kStampWidth),
          reply.Int32At(kSampleInterval),
          reply.TextAt(kUrl, kUrlWidth)};
}

bool CallSetData(ListCalls& calls, const Header& h) {
  return calls.Header({h.sampleInterval, h.reportEntryContinueIdx, h.url, h.location,
                       h.timeStampStart, h.timeStampEnd});
}
}  // namespace period_series

MapOutcome ProcessAvailabilityData(const Reply& reply, ReportSink& sink) {
  using namespace period_series;
  return DecodeList(
      kAvailability, reply, sink,
      [&](ListCalls& calls, int32_t reportEntryCt) {
        const Header h = ReadHeader(reply);
        if (TraceWriteOn()) {
          const Named n = ReadNamed(reply);
          const int32_t urlLen = reply.Int32At(kUrlLen);
          // Labelled ContinueIdx, with two blanks before urlLen.
          TraceWriteF(
              "reportLen=%d reportName<%s> reportEntryCt=%d ContinueIdx=%d sampleInterval=%d "
              "timeStampStart<%s> timeStampEnd<%s> url<%s>  urlLen=%d location<%s>\n",
              n.reportLen, n.reportName.c_str(), reportEntryCt, h.reportEntryContinueIdx,
              h.sampleInterval, h.timeStampStart.c_str(), h.timeStampEnd.c_str(), h.url.c_str(),
              urlLen, h.location.c_str());
        }
        return CallSetData(calls, h);
      },
      [&](ListCalls& calls, int32_t k, size_t at) {
        const Text intervalTimeStamp = reply.TextAt(at + kPeriodTimeStampStart, kStampWidth);
        const int32_t totSampleCt = reply.Int32At(at + kTotSampleCt);
        const int32_t goodSampleCt = reply.Int32At(at + kGoodSampleCt);
        if (TraceWriteOn()) {
          TraceWriteF("Idx[%d] intervalTimeStamp[%-32.32s] totSampleCt=%d goodSampleCt=%d\n", k,
                      intervalTimeStamp.c_str(), totSampleCt, goodSampleCt);
        }
        return calls.Entry({intervalTimeStamp, totSampleCt, goodSampleCt});
      });
}

MapOutcome ProcessResponseTimeData(const Reply& reply, ReportSink& sink) {
  using namespace period_series;
  return DecodeList(
      kResponseTime, reply, sink,
      [&](ListCalls& calls, int32_t reportEntryCt) {
        const Header h = ReadHeader(reply);
        if (TraceWriteOn()) {
          const Named n = ReadNamed(reply);
          const int32_t urlLen = reply.Int32At(kUrlLen);
          TraceWriteF(
              "reportLen=%d reportName<%s> sampleInterval=%d reportEntryCt=%d "
              "reportEntryContinueIdx=%d timeStampStart<%s> timeStampEnd<%s> url<%s> urlLen=%d "
              "location<%s>\n",
              n.reportLen, n.reportName.c_str(), h.sampleInterval, reportEntryCt,
              h.reportEntryContinueIdx, h.timeStampStart.c_str(), h.timeStampEnd.c_str(),
              h.url.c_str(), urlLen, h.location.c_str());
        }
        return CallSetData(calls, h);
      },
      [&](ListCalls& calls, int32_t k, size_t at) {
        const Text periodTimeStampStart = reply.TextAt(at + kPeriodTimeStampStart, kStampWidth);
        const int32_t minRespTime = reply.Int32At(at + kMinRespTime);
        const int32_t maxRespTime = reply.Int32At(at + kMaxRespTime);
        const int32_t avgRespTime = reply.Int32At(at + kAvgRespTime);
        const int32_t totSampleCt = reply.Int32At(at + kTotSampleCt);
        const int32_t goodSampleCt = reply.Int32At(at + kGoodSampleCt);
        if (TraceWriteOn()) {
          TraceWriteF(
              "Idx[%d] periodTimeStampStart[%-32.32s] minRespTime=%d maxRespTime=%d "
              "avgRespTime=%d totSampleCt=%d goodSampleCt=%d\n",
              k, periodTimeStampStart.c_str(), minRespTime, maxRespTime, avgRespTime, totSampleCt,
              goodSampleCt);
        }
        return calls.Entry({periodTimeStampStart, minRespTime, maxRespTime, avgRespTime,
                            totSampleCt, goodSampleCt});
      });
}

namespace serviceability {
using namespace url_series;
constexpr size_t kReportAvgSvcablTime = 312;
constexpr size_t kReportEntryContinueIdx = 316;
constexpr size_t kTimeStampStart = 320;  // text[33]
constexpr size_t kTimeStampEnd = 353;    // text[33]
constexpr size_t kSampleInterval = 388;
constexpr size_t kUrl = 392;  // text[256]
constexpr size_t kUrlLen = 648;
constexpr size_t kFirstEntry = 912;
constexpr size_t kEntrySize = 80;
// Entry fields, from the entry's start.
constexpr size_t kDownTimeStampStart = 0;  // text[33]
constexpr size_t kDownTimeStampEnd = 33;   // text[33]
constexpr size_t kDownTime = 68;
constexpr size_t kDownSampleCt = 72;
constexpr ListLayout kLayout = {
    "ProcessServiceabilityData",
    kReportEntryCt,
    kFirstEntry,
    kEntrySize,
    {"setData", "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    {"addServiceabilityEntry", "(Ljava/lang/String;Ljava/lang/String;II)V"}};
}  // namespace serviceability

MapOutcome ProcessServiceabilityData(const Reply& reply, ReportSink& sink) {
  using namespace serviceability;
  return DecodeList(
      kLayout, reply, sink,
      [&](ListCalls& calls, int32_t reportEntryCt) {
        const Text location = reply.TextAt(kLocation, kLocationWidth);
        const int32_t reportAvgSvcablTime = reply.Int32At(kReportAvgSvcablTime);
        const int32_t reportEntryContinueIdx = reply.Int32At(kReportEntryContinueIdx);
        const Text timeStampStart = reply.TextAt(kTimeStampStart, kStampWidth);
        const Text timeStampEnd = reply.TextAt(kTimeStampEnd, kStampWidth);
        const int32_t sampleInterval = reply.Int32At(kSampleInterval);
        const Text url = reply.TextAt(kUrl, kUrlWidth);
        if (TraceWriteOn()) {
          const Named n = ReadNamed(reply);
          const int32_t urlLen = reply.Int32At(kUrlLen);
          TraceWriteF(
              "reportLen=%d reportName<%s> sampleInterval=%d reportEntryCt=%d "
              "reportAvgSvcablTime=%d reportEntryContinueIdx=%d timeStampStart<%s> "
              "timeStampEnd<%s> url<%s> urlLen=%d location<%s>\n",
              n.reportLen, n.reportName.c_str(), sampleInterval, reportEntryCt,
              reportAvgSvcablTime, reportEntryContinueIdx, timeStampStart.c_str(),
              timeStampEnd.c_str(), url.c_str(), urlLen, location.c_str());
        }
        return calls.Header({sampleInterval, reportEntryContinueIdx, reportAvgSvcablTime, url,
                             location, timeStampStart, timeStampEnd});
      },
      [&](ListCalls& calls, int32_t k, size_t at) {
        const Text downTimeStampStart = reply.TextAt(at + kDownTimeStampStart, kStampWidth);
        const Text downTimeStampEnd = reply.TextAt(at + kDownTimeStampEnd, kStampWidth);
        const int32_t downTime = reply.Int32At(at + kDownTime);
        const int32_t downSampleCt = reply.Int32At(at + kDownSampleCt);
        if (TraceWriteOn()) {
          TraceWriteF(
              "Idx[%d] downTimeStampStart[%-32.32s] downTimeStampEnd[%-32.32s] downTime=%d "
              "downSampleCt=%d \n",
              k, downTimeStampStart.c_str(), downTimeStampEnd.c_str(), downTime, downSampleCt);
        }
        return calls.Entry({downTimeStampStart, downTimeStampEnd, downTime, downSampleCt});
      });
}

}  // namespace wyn
