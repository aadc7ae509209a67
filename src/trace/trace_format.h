// The text of trace lines: the stamp, and a formatted print made quickly for
// the conversions that trace lines use.
#ifndef WYNJNI_TRACE_TRACE_FORMAT_H_
#define WYNJNI_TRACE_TRACE_FORMAT_H_

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace wyn {

// Formats the stamp "[hh:mm:ss 0xtid] " (with "Error: " after it when
// `error`) into out; returns the length written.
int FormatTraceStamp(char* out, size_t size, int hour, int minute, int second,
                     uint32_t threadId, bool error);

// vsnprintf into out[size], made quickly for the conversions that trace
// lines use (%d, %u, %s, %c, %%, with the '-' flag, a width, a precision for
// %s and the z and ll sizes) and by vsnprintf itself for any other. Writes
// at most size - 1 characters and a NUL; returns how many characters it
// wrote.
size_t FormatTraceText(char* out, size_t size, const char* format, va_list args);

}  // namespace wyn

#endif  // WYNJNI_TRACE_TRACE_FORMAT_H_
