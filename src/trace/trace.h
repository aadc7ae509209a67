// The process-wide trace file: time-stamped lines and hex dumps of replies.
//
// TraceWrite lines appear only once tracing is enabled (a request asked for
// it); TraceError lines appear whenever the file is open. Tracing never
// changes the result of a call: every writer silently does nothing when it
// cannot write.
#ifndef WYNJNI_TRACE_TRACE_H_
#define WYNJNI_TRACE_TRACE_H_

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

// Marks a printf-like function for the compiler's format check. The library
// formats with C99 printf rules everywhere (%zu); MinGW's plain "printf"
// check follows the older MSVCRT rules, its "gnu_printf" the C99 ones.
#if defined(__MINGW32__)
#define WYN_PRINTF_FORMAT(fmt, first) __attribute__((format(gnu_printf, fmt, first)))
#else
#define WYN_PRINTF_FORMAT(fmt, first) __attribute__((format(printf, fmt, first)))
#endif

namespace wyn {

// Set once when the library is attached; shared by all threads.
extern std::atomic<std::FILE*> traceFile;
// 0 when loaded; set to 1 by the first request that asks for tracing and
// never set back.
extern std::atomic<int> traceEnabled;

// Size of the line buffer of the exported methods and the decoders.
constexpr size_t kTraceLineSize = 1024;
// Size of the line buffer of the URL formatter, whose lines quote whole
// URLs, twice in its last line.
constexpr size_t kLongTraceLineSize = 4096;

// Opens the trace file at `path` (mode "w+") unless one is already open.
// A failed open leaves tracing without a file; nothing is reported.
void TraceOpen(const char* path);
// Writes the detach line through TraceWrite and closes the file.
void TraceClose();
// Switches tracing on for the rest of the process.
void TraceEnable();

// True when a TraceWrite line would reach the file: check before formatting.
inline bool TraceWriteOn() {
  return traceEnabled.load(std::memory_order_relaxed) != 0 &&
         traceFile.load(std::memory_order_acquire) != nullptr;
}
// True when a TraceError line would reach the file.
inline bool TraceErrorOn() {
  return traceFile.load(std::memory_order_acquire) != nullptr;
}

// One stamped line each; `text` carries its own line ends. Null is ignored.
void TraceWrite(const char* text);
void TraceError(const char* text);

// Format into a 1024-byte buffer (cut, never overrun) and write, but only
// when the line would be written at all.
void TraceWriteF(const char* format, ...) WYN_PRINTF_FORMAT(1, 2);
void TraceErrorF(const char* format, ...) WYN_PRINTF_FORMAT(1, 2);
// The same with a 4096-byte buffer.
void TraceWriteLongF(const char* format, ...) WYN_PRINTF_FORMAT(1, 2);
void TraceErrorLongF(const char* format, ...) WYN_PRINTF_FORMAT(1, 2);

// The character that stands for `byte` in the character column of a dump.
char PrintableChar(unsigned char byte);

// Hex dump of ptr[start, end) in rows of 16 through TraceWrite.
void PrintDump(const void* ptr, int32_t start, int32_t end);

// Formats the stamp "[hh:mm:ss 0xtid] " (with "Error: " after it when
// `error`) into out; returns the length written. Exposed for tests.
int FormatTraceStamp(char* out, size_t size, int hour, int minute, int second,
                     uint32_t threadId, bool error);

// Formats one dump row of `count` (1 to 16) bytes at row offset `offset`
// into out (at least 256 bytes). Exposed for tests.
void FormatDumpRow(char* out, size_t size, uint32_t offset, const unsigned char* bytes,
                   size_t count);

// Platform parts, one source per platform.
uint32_t TraceThreadId();
// Local wall-clock time of day, thread-safe. False when it cannot be had.
bool TraceLocalTime(int* hour, int* minute, int* second);
// `when` as UTC calendar time, thread-safe. False when it cannot be had.
bool TraceUtcTime(std::time_t when, std::tm* out);
// The trace file's path relative to the current directory.
const char* TraceFilePath();

}  // namespace wyn

#endif  // WYNJNI_TRACE_TRACE_H_
