// The frame that every reply decoder runs in.
//
// A decoder reads like the layout it decodes:
//
//   DecoderFrame frame("ProcessLocationData", reply);
//   const int32_t count = reply.Int32At(kEntryCt);
//   if (!frame.HoldsEntries(kFirstEntry, count, kEntrySize)) return frame.Exit(1);
//   ... header trace line ...
//   if (!frame.Bind(sink, kSetData, &kAddEntry)) return frame.Exit(1);
//   if (!sink.Call(Slot::kHeader, {...})) return frame.Exit(1);
//   return frame.ForEachEntry(count, kFirstEntry, kEntrySize, [&](int32_t k, size_t at) {
//     ... entry trace line ...
//     return Delivered(sink.Call(Slot::kEntry, {...}));
//   });
//
// The layout check comes before any callback: a reply that does not hold
// what its count announces is refused whole rather than delivered in part.
#ifndef WYNJNI_REPORTS_DECODER_H_
#define WYNJNI_REPORTS_DECODER_H_

#include <cstddef>
#include <cstdint>

#include "reports/reply.h"
#include "reports/report_sink.h"
#include "trace/trace.h"

namespace wyn {

// A decoder of one reply layout. Returns the result that mapData gives Java.
using Decoder = int (*)(const Reply& reply, ReportSink& sink);

// What one entry of the loop came to.
enum class EntryStep {
  kNext,    // delivered; go on with the next entry
  kEnd,     // the list ends here, as the layout's own rule says (status 0)
  kFailed,  // the report object failed; no further call (status 1)
};

inline EntryStep Delivered(bool callSucceeded) {
  return callSucceeded ? EntryStep::kNext : EntryStep::kFailed;
}

class DecoderFrame {
 public:
  // Writes the entry line "\n<name> Entry: buflen=%d\n" with reportLen.
  DecoderFrame(const char* name, const Reply& reply);

  // Whether the reply holds `size` bytes from its start; when it does not,
  // writes the "Error: " line.
  bool Holds(size_t size) const;
  // Whether the reply holds the header up to the first entry and every entry
  // that `count` announces (none when count is 0 or below); when it does not,
  // writes the "Error: " line with reportLen and the count.
  bool HoldsEntries(size_t firstEntry, int32_t count, size_t entrySize) const;

  bool Bind(ReportSink& sink, const Method& header, const Method* entry) const {
    return sink.Bind(header, entry);
  }

  // Runs `entry(k, offset)` for k = 1 .. count, entry k at
  // firstEntry + (k - 1) * entrySize, and finishes with the exit line.
  // Only for a count that HoldsEntries accepted.
  template <typename EntryFn>
  int ForEachEntry(int32_t count, size_t firstEntry, size_t entrySize, EntryFn entry) const {
    for (int32_t k = 1; k <= count; ++k) {
      const size_t at = firstEntry + static_cast<size_t>(k - 1) * entrySize;
      const EntryStep step = entry(k, at);
      if (step == EntryStep::kFailed) return Exit(1);
      if (step == EntryStep::kEnd) break;
    }
    return Exit(0);
  }

  // Writes the exit line "\n<name> Exit: status=%d\n" and returns status.
  int Exit(int status) const;

  const char* name() const { return name_; }
  const Reply& reply() const { return reply_; }

 private:
  const char* name_;
  const Reply& reply_;
};

// The decoders, one per reply layout; grouped in sources by what they decode.
int CheckURLManageStatus(const Reply& reply, ReportSink& sink);       // 10, 11
int ProcessCollectorInfo(const Reply& reply, ReportSink& sink);       // 20
int ProcessOverviewData(const Reply& reply, ReportSink& sink);        // 17
int ProcessPopPageData(const Reply& reply, ReportSink& sink);         // 1
int ProcessVideoData(const Reply& reply, ReportSink& sink);           // 3
int ProcessReliabilityData(const Reply& reply, ReportSink& sink);     // 4
int ProcessAvailabilityData(const Reply& reply, ReportSink& sink);    // 5
int ProcessResponseTimeData(const Reply& reply, ReportSink& sink);    // 6
int ProcessServiceabilityData(const Reply& reply, ReportSink& sink);  // 7
int ProcessLocationData(const Reply& reply, ReportSink& sink);        // 8
int ProcessLocationURLsData(const Reply& reply, ReportSink& sink);    // 9
int ProcessAvailabilityAlerts(const Reply& reply, ReportSink& sink);  // 12
int ProcessAvailabilityByLocs(const Reply& reply, ReportSink& sink);  // 13, 14
int ProcessSegmentByLocs(const Reply& reply, ReportSink& sink);       // 15
int ProcessSegmentData(const Reply& reply, ReportSink& sink);         // 16
int ProcessByURLData(const Reply& reply, ReportSink& sink);           // 18
int ProcessConsensusAlertData(const Reply& reply, ReportSink& sink);  // 21

}  // namespace wyn

#endif  // WYNJNI_REPORTS_DECODER_H_
