// Hex dumps of replies into the trace file.
#ifndef WYNJNI_TRACE_HEX_DUMP_H_
#define WYNJNI_TRACE_HEX_DUMP_H_

#include <cstddef>
#include <cstdint>

namespace wyn {

// Hex dump of ptr[start, end) in rows of 16 through TraceWrite.
void PrintDump(const void* ptr, int32_t start, int32_t end);

// Formats one dump row of `count` (1 to 16) bytes at row offset `offset`
// into out (at least 256 bytes), with its line end and a NUL. Used by
// wyn-view for its dumps of requests.
void FormatDumpRow(char* out, size_t size, uint32_t offset, const unsigned char* bytes,
                   size_t count);

}  // namespace wyn

#endif  // WYNJNI_TRACE_HEX_DUMP_H_
