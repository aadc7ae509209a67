#include "reports/decoder.h"

namespace wyn {

// The frame's lines are checked for before they are formatted: the
// packaged API decodes with tracing off, where a formatting call per line is
// a good part of a short reply's cost.
DecoderFrame::DecoderFrame(const char* name, const Reply& reply) : name_(name), reply_(reply) {
  if (TraceWriteOn()) TraceWriteF("\n%s Entry: buflen=%d\n", name_, reply_.Int32At(0));
}

bool DecoderFrame::Holds(size_t size) const {
  if (reply_.Holds(0, size)) return true;
  TraceErrorF("%s: reply of reportLen=%d holds less than its %zu-byte layout\n", name_,
              reply_.Int32At(0), size);
  return false;
}

bool DecoderFrame::HoldsEntries(size_t firstEntry, int32_t count, size_t entrySize) const {
  const uint64_t entries = count > 0 ? static_cast<uint64_t>(count) : 0;
  const uint64_t needed = static_cast<uint64_t>(firstEntry) + entries * entrySize;
  if (reply_.Holds(0, needed)) return true;
  TraceErrorF("%s: reply of reportLen=%d cannot hold reportEntryCt=%d entries of %zu bytes\n",
              name_, reply_.Int32At(0), count, entrySize);
  return false;
}

MapOutcome DecoderFrame::CallHeader(ReportSink& sink, const Method& header,
                                    std::initializer_list<Arg> args) const {
  TraceHandOver();  // before the caller's code, as in ListCalls
  if (!sink.Bind(header, nullptr) || !sink.Call(Slot::kHeader, args)) return Refuse();
  return Finish(0);
}

MapOutcome DecoderFrame::Finish(int result) const { return Exit(Decoded(result)); }

MapOutcome DecoderFrame::Refuse() const { return Exit(Refused()); }

MapOutcome DecoderFrame::Exit(MapOutcome outcome) const {
  if (TraceWriteOn()) TraceWriteF("\n%s Exit: status=%d\n", name_, outcome.result);
  return outcome;
}

void TraceBadUrl(int32_t k, int32_t urlLen) {
  TraceErrorF("bad URL idx<%d> urlLen=%d\n", k, urlLen);
}

void ReportSink::EndList(int32_t k, int32_t urlLen) { TraceBadUrl(k, urlLen); }

}  // namespace wyn
