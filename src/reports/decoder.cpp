#include "reports/decoder.h"

namespace wyn {

DecoderFrame::DecoderFrame(const char* name, const Reply& reply) : name_(name), reply_(reply) {
  TraceWriteF("\n%s Entry: buflen=%d\n", name_, reply_.Int32At(0));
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

int DecoderFrame::Exit(int status) const {
  TraceWriteF("\n%s Exit: status=%d\n", name_, status);
  return status;
}

}  // namespace wyn
