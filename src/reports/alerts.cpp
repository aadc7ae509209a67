// Alert listings of one user: availability alerts and consensus alerts.
// Both share the start of their header and one entry layout, read once, but
// call addAlertEntry with different signatures and argument orders.
#include "reports/decoder.h"

namespace wyn {

namespace alert_header {
constexpr size_t kReportLen = 0;
constexpr size_t kReportName = 4;  // text[16]
constexpr size_t kUser = 20;       // text[32]
constexpr size_t kReportEntryCt = 52;
constexpr size_t kContinueIdx = 56;
// The last field at the same place in both layouts. From 64 on they differ: sympathyCt there for
// availability alerts, reportTimeUTC for consensus alerts.
constexpr size_t kTotalCt = 60;

struct Header {
  Text user;
  int32_t continueIdx;
  int32_t totalCt;
};

// Reads what both decoders pass on as well as trace, so it runs whether or not tracing is on.
// DecodeList has checked the header's length by then.
Header ReadHeader(const Reply& reply) {
  return {reply.TextAt(kUser, 32), reply.Int32At(kContinueIdx), reply.Int32At(kTotalCt)};
}

// What only the header's trace line shows: read only when it is written.
struct Named {
  int32_t reportLen;
  Text reportName;
};

Named ReadNamed(const Reply& reply) {
  return {reply.Int32At(kReportLen), reply.TextAt(kReportName, 16)};
}
}  // namespace alert_header

// One alert entry, both report types.
namespace alert_entry {
constexpr size_t kUrl = 0;               // text[260]
constexpr size_t kIspName = 260;         // text[256]
constexpr size_t kLocation = 516;        // text[256]
constexpr size_t kTimeStampStart = 772;  // text[33]
// The time stamp ends at 772 + 33 = 805; three bytes are skipped to reach a multiple of four.
constexpr size_t kSampleInterval = 808;
constexpr size_t kLatestStatusCode = 812;
constexpr size_t kDownTime = 816;
constexpr size_t kCount = 820;
constexpr size_t kFlags = 824;  // consensus alerts only
// Covers the flags word (824 + 4) for both report types. Availability entries are stepped over at
// this size too, though their decoder does not read that word.
constexpr size_t kSize = 828;

struct Entry {
  Text url;
  Text ispName;
  Text location;
  Text timeStampStart;
  int32_t sampleInterval;
  int32_t latestStatusCode;
  int32_t downTime;
  int32_t count;
};

// `at` must be the start of an entry that DecodeList has checked. The flags word is left out, and
// the consensus decoder reads it itself. The braces fill Entry by position, so a new field must go
// at the same place in both.
Entry ReadEntry(const Reply& reply, size_t at) {
  return {reply.TextAt(at + kUrl, 260),        reply.TextAt(at + kIspName, 256),
          reply.TextAt(at + kLocation, 256),   reply.TextAt(at + kTimeStampStart, 33),
          reply.Int32At(at + kSampleInterval), reply.Int32At(at + kLatestStatusCode),
          reply.Int32At(at + kDownTime),       reply.Int32At(at + kCount)};
}
}  // namespace alert_entry

namespace availability_alerts {
using namespace alert_header;
constexpr size_t kSympathyCt = 64;
// Bytes 68 to 71, after sympathyCt, are not read. Entry 2 starts at 72 + 828 = 900.
constexpr size_t kFirstEntry = 72;
constexpr ListLayout kLayout = {
    "ProcessAvailabilityAlerts",
    kReportEntryCt,
    kFirstEntry,
    alert_entry::kSize,
    {"setData", "(Ljava/lang/String;III)V"},
    {"addAlertEntry",
     "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;IIII)V"}};
}  // namespace availability_alerts

MapOutcome ProcessAvailabilityAlerts(const Reply& reply, ReportSink& sink) {
  using namespace availability_alerts;
  // A reply too short for its announced entries is refused with 1 before the header lambda runs,
  // so setData is not called for it.
  return DecodeList(
      kLayout, reply, sink,
      [&](ListCalls& calls, int32_t reportEntryCt) {
        const Header h = ReadHeader(reply);
        const int32_t sympathyCt = reply.Int32At(kSympathyCt);
        if (TraceWriteOn()) {
          const Named n = ReadNamed(reply);
          TraceWriteF(
              "reportLen=%d reportName<%s> user<%s> reportEntryCt=%d ContinueIdx=%d totalCt=%d "
              "sympathyCt=%d\n",
              n.reportLen, n.reportName.c_str(), h.user.c_str(), reportEntryCt, h.continueIdx,
              h.totalCt, sympathyCt);
        }
        // The report object takes sympathyCt before totalCt.
        return calls.Header({h.user, h.continueIdx, sympathyCt, h.totalCt});
      },
      [&](ListCalls& calls, int32_t k, size_t at) {
        const alert_entry::Entry e = alert_entry::ReadEntry(reply, at);
        // The line shows neither ispName nor sampleInterval, though both are passed on.
        if (TraceWriteOn()) {
          TraceWriteF(
              "Idx[%d] location[%s] url[%s] timeStampStart[%s] latestStatusCode=%d downTime=%d "
              "count=%d\n",
              k, e.location.c_str(), e.url.c_str(), e.timeStampStart.c_str(), e.latestStatusCode,
              e.downTime, e.count);
        }
        // This order is neither that of the layout nor that of the consensus call. The four texts
        // have the same type in the signature, so a swap among them would go unnoticed.
        return calls.Entry({e.location, e.url, e.timeStampStart, e.ispName, e.latestStatusCode,
                            e.downTime, e.count, e.sampleInterval});
      });
}

namespace consensus_alerts {
using namespace alert_header;
constexpr size_t kReportTimeUTC = 64;
constexpr size_t kSympathyCt = 68;
// The header's own flags, at a fixed place in the reply. An entry's flags need the qualified name
// alert_entry::kFlags; the bare name would still compile in the entry lambda, but would read
// inside the entry's URL.
constexpr size_t kFlags = 72;
constexpr size_t kFirstEntry = 76;
// The entry signature ends in eight integers: four fields of the entry, then four values of 0 or 1
// made from its flags.
constexpr ListLayout kLayout = {
    "ProcessConsensusAlertData",
    kReportEntryCt,
    kFirstEntry,
    alert_entry::kSize,
    {"setData", "(Ljava/lang/String;IIIII)V"},
    {"addAlertEntry",
     "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;IIIIIIII)V"}};

// Bits of an entry's flags word that reach the report object. 0x200 and
// 0x100 count only together with 0x40.
constexpr int32_t kBit80 = 0x80;
constexpr int32_t kBit40 = 0x40;
constexpr int32_t kBit40And200 = 0x40 | 0x200;
constexpr int32_t kBit40And100 = 0x40 | 0x100;

// Compares with `bits` rather than with zero, so that a pair counts only when both bits are set:
// for 0x240, flags of 0x200 alone give 0, where a test for non-zero would give 1. The result is an
// int because the signature takes these values as I.
inline int32_t AllSet(int32_t flags, int32_t bits) { return (flags & bits) == bits ? 1 : 0; }
}  // namespace consensus_alerts

MapOutcome ProcessConsensusAlertData(const Reply& reply, ReportSink& sink) {
  using namespace consensus_alerts;
  return DecodeList(
      kLayout, reply, sink,
      [&](ListCalls& calls, int32_t reportEntryCt) {
        const Header h = ReadHeader(reply);
        const int32_t reportTimeUTC = reply.Int32At(kReportTimeUTC);
        const int32_t sympathyCt = reply.Int32At(kSympathyCt);
        if (TraceWriteOn()) {
          const Named n = ReadNamed(reply);
          // Read for the trace line alone; setData does not receive it.
          const int32_t headerFlags = reply.Int32At(kFlags);
          TraceWriteF(
              "reportLen=%d reportName<%s> user<%s> reportEntryCt=%d ContinueIdx=%d totalCt=%d "
              "reportTimeUTC=%d sympathyCt=%d flags=%d\n",
              n.reportLen, n.reportName.c_str(), h.user.c_str(), reportEntryCt, h.continueIdx,
              h.totalCt, reportTimeUTC, sympathyCt, headerFlags);
        }
        // Unlike the availability header, this one passes the announced count, unchanged. A count
        // of -1 is handed over as -1, followed by no entry calls and a result of 0.
        return calls.Header(
            {h.user, reportEntryCt, h.continueIdx, h.totalCt, reportTimeUTC, sympathyCt});
      },
      [&](ListCalls& calls, int32_t k, size_t at) {
        const alert_entry::Entry e = alert_entry::ReadEntry(reply, at);
        const int32_t flags = reply.Int32At(at + alert_entry::kFlags);
        if (TraceWriteOn()) {
          TraceWriteF(
              "Idx[%d] url[%s] ispName<%s> location<%s> timeStampStart<%s> sampleInterval=%d "
              "latestStatusCode=%d downTime=%d count=%d flags=%d\n",
              k, e.url.c_str(), e.ispName.c_str(), e.location.c_str(), e.timeStampStart.c_str(),
              e.sampleInterval, e.latestStatusCode, e.downTime, e.count, flags);
        }
        // The fields go in the order of the layout, then the four flag values. Flags of 0x2C0 give
        // 1, 1, 1, 0: 0x80, 0x40 and 0x200 are set, but 0x100 is missing from the last pair.
        return calls.Entry({e.url, e.ispName, e.location, e.timeStampStart, e.sampleInterval,
                            e.latestStatusCode, e.downTime, e.count, AllSet(flags, kBit80),
                            AllSet(flags, kBit40), AllSet(flags, kBit40And200),
                            AllSet(flags, kBit40And100)});
      });
}

}  // namespace wyn
