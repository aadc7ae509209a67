// The frame that every reply decoder runs in.
//
// A list decoder gives the frame its layout and two small functions, and
// reads like the layout it decodes:
//
//   return DecodeList(kLayout, reply, sink,
//       [&](ListCalls& calls, int32_t reportEntryCt) {
//         ... the header's reads and its trace line ...
//         return calls.Header({...});
//       },
//       [&](ListCalls& calls, int32_t k, size_t at) {
//         ... the reads of entry k, which starts at `at`, and its trace line ...
//         return calls.Entry({...});
//       });
//
// The frame writes the entry and exit lines and checks the layout before any
// callback: a reply that does not hold what its count announces is refused
// whole rather than delivered in part. It stops at the first call that fails.
#ifndef WYNJNI_REPORTS_DECODER_H_
#define WYNJNI_REPORTS_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "reports/reply.h"
#include "reports/report_sink.h"
#include "trace/trace.h"

namespace wyn {

// What became of one reply, and the result that mapData gives Java.
struct MapOutcome {
  enum Kind {
    kDecoded,      // every call made; the URL add and remove replies: the record read
    kStatusReply,  // a status reply, answered with its status and never decoded
    kRefused,      // not decoded: no reply, a reply short of its layout, no decoder
                   // for the type, or a report object that failed
  };
  Kind kind;
  int result;
};

inline MapOutcome Decoded(int result) { return {MapOutcome::kDecoded, result}; }
inline MapOutcome Refused() { return {MapOutcome::kRefused, 1}; }

// A decoder of one reply layout.
using Decoder = MapOutcome (*)(const Reply& reply, ReportSink& sink);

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

  // Looks up the header method of a report without entries and calls it:
  // decoded with 0, or refused when the method is missing or the call failed.
  MapOutcome CallHeader(ReportSink& sink, const Method& header,
                        std::initializer_list<Arg> args) const;

  // Write the exit line "\n<name> Exit: status=%d\n" with the result.
  MapOutcome Finish(int result) const;
  MapOutcome Refuse() const;

 private:
  MapOutcome Exit(MapOutcome outcome) const;

  const char* name_;
  const Reply& reply_;
};

// Where a list reply keeps its count and its entries, and what it calls.
struct ListLayout {
  const char* name;  // the decoder's name in its entry and exit lines
  size_t countAt;    // reportEntryCt
  size_t firstEntry;
  size_t entrySize;
  Method header;  // called once, before the entries
  Method entry;   // called once per entry
};

// What one entry came to.
enum class EntryStep {
  kNext,    // delivered; go on with the next entry
  kEnd,     // the list ends here, as the layout's own rule says (status 0)
  kFailed,  // the report object failed; no further call (status 1)
};

// The report object's methods as a list decoder calls them. The sink may
// run the caller's code (a Java method, or a class initialiser when a method
// is looked up): the lines traced so far are handed over first.
class ListCalls {
 public:
  ListCalls(ReportSink& sink, const ListLayout& layout) : sink_(sink), layout_(layout) {}

  // Looks both methods up, then calls the header method. False when a method
  // is missing or the call failed: nothing more may be called.
  bool Header(std::initializer_list<Arg> args) {
    TraceHandOver();
    return sink_.Bind(layout_.header, &layout_.entry) && sink_.Call(Slot::kHeader, args);
  }
  EntryStep Entry(std::initializer_list<Arg> args) {
    TraceHandOver();
    return sink_.Call(Slot::kEntry, args) ? EntryStep::kNext : EntryStep::kFailed;
  }
  // The page and stream lists end at an entry whose URL length is below 10:
  // true then, once the sink has been told where the list stopped.
  bool EndsAtBadUrl(int32_t k, int32_t urlLen) {
    constexpr int32_t kMinUrlLen = 10;
    if (urlLen >= kMinUrlLen) return false;
    sink_.EndList(k, urlLen);
    return true;
  }

 private:
  ReportSink& sink_;
  const ListLayout& layout_;
};

// Runs a list decoder: `header(calls, count)` once, then
// `entry(calls, k, offset)` for k = 1 .. count, entry k at
// firstEntry + (k - 1) * entrySize.
template <typename HeaderFn, typename EntryFn>
MapOutcome DecodeList(const ListLayout& layout, const Reply& reply, ReportSink& sink,
                      HeaderFn header, EntryFn entry) {
  const DecoderFrame frame(layout.name, reply);
  const int32_t count = reply.Int32At(layout.countAt);
  if (!frame.HoldsEntries(layout.firstEntry, count, layout.entrySize)) return frame.Refuse();
  ListCalls calls(sink, layout);
  if (!header(calls, count)) return frame.Refuse();
  for (int32_t k = 1; k <= count; ++k) {
    const size_t at = layout.firstEntry + static_cast<size_t>(k - 1) * layout.entrySize;
    reply.Bring(at, layout.entrySize);
    const EntryStep step = entry(calls, k, at);
    if (step == EntryStep::kFailed) return frame.Refuse();
    if (step == EntryStep::kEnd) break;
  }
  return frame.Finish(0);
}

// The decoders, one per reply layout, with their report types and the
// wyn.report interface that the report object implements; grouped in sources
// by what they decode.
MapOutcome ProcessPopPageData(const Reply& reply, ReportSink& sink);         // 1  PopPageReport
MapOutcome AcceptAudioData(const Reply& reply, ReportSink& sink);            // 2  none
MapOutcome ProcessVideoData(const Reply& reply, ReportSink& sink);           // 3  StreamReport
MapOutcome ProcessReliabilityData(const Reply& reply, ReportSink& sink);     // 4  ReliabilityReport
MapOutcome ProcessAvailabilityData(const Reply& reply, ReportSink& sink);    // 5  AvailabilityReport
MapOutcome ProcessResponseTimeData(const Reply& reply, ReportSink& sink);    // 6  ResponseTimeReport
MapOutcome ProcessServiceabilityData(const Reply& reply, ReportSink& sink);  // 7  ServiceabilityReport
MapOutcome ProcessLocationData(const Reply& reply, ReportSink& sink);        // 8  LocationListReport
MapOutcome ProcessLocationURLsData(const Reply& reply, ReportSink& sink);    // 9  UrlListReport
MapOutcome CheckURLManageStatus(const Reply& reply, ReportSink& sink);       // 10, 11  none
MapOutcome ProcessAvailabilityAlerts(const Reply& reply, ReportSink& sink);  // 12 AvailabilityAlertReport
MapOutcome ProcessAvailabilityByLocs(const Reply& reply, ReportSink& sink);  // 13, 14 AvailabilityByLocationReport
MapOutcome ProcessSegmentByLocs(const Reply& reply, ReportSink& sink);       // 15 SegmentByLocationReport
MapOutcome ProcessSegmentData(const Reply& reply, ReportSink& sink);         // 16 SegmentReport
MapOutcome ProcessOverviewData(const Reply& reply, ReportSink& sink);        // 17 OverviewReport
MapOutcome ProcessByURLData(const Reply& reply, ReportSink& sink);           // 18 ByUrlReport
MapOutcome ProcessCollectorInfo(const Reply& reply, ReportSink& sink);       // 20 CollectorInfoReport
MapOutcome ProcessConsensusAlertData(const Reply& reply, ReportSink& sink);  // 21 ConsensusAlertReport

}  // namespace wyn

#endif  // WYNJNI_REPORTS_DECODER_H_
