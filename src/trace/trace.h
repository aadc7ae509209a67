// The process-wide trace file: time-stamped lines and hex dumps of replies.
//
// TraceWrite lines appear only once tracing is enabled (a request asked for
// it); TraceError lines appear whenever the file is open. Tracing never
// changes the result of a call: every writer silently does nothing when it
// cannot write.
//
// Each thread gathers its lines in a buffer of its own and hands them to
// the operating system together, with one append of whole lines, so the
// lines of different threads interleave only between lines and no lock is
// taken. While tracing is enabled the lines wait in the buffer until the
// thread reaches a boundary (TraceHandOver): before the library calls the
// caller's code and before an exported method returns, so every line a call
// has traced is in the file before the call runs Java code or returns.
// While it is not, the few "Error: " lines go out one by one at once.
#ifndef WYNJNI_TRACE_TRACE_H_
#define WYNJNI_TRACE_TRACE_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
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

// The open trace file as the platform names it (a descriptor on POSIX, a
// stream on Windows), or kNoTraceFile.
using TraceFileHandle = intptr_t;
constexpr TraceFileHandle kNoTraceFile = -1;

// Set once when the library is attached; shared by all threads. Withdrawn
// (kNoTraceFile) when the library is detached.
extern std::atomic<TraceFileHandle> traceFile;
// 0 when loaded; set to 1 by the first request that asks for tracing and
// never set back.
extern std::atomic<int> traceEnabled;

// Size of the line buffer of the exported methods and the decoders.
constexpr size_t kTraceLineSize = 1024;
// Size of the line buffer of the URL formatter, whose lines quote whole
// URLs, twice in its last line.
constexpr size_t kLongTraceLineSize = 4096;
// What one thread's lines may gather before they are handed over: the most
// that goes out in one write. A single text longer than this is cut. A
// thread takes its buffer on its first line. Without one (no memory for it)
// a line goes out as soon as it is made, a dump's rows a few kilobytes at a
// time, and a text longer than kLongTraceLineSize is cut.
constexpr size_t kTraceBufferSize = 65536;

// Opens the trace file at `path` unless one is already open: created, or
// emptied if it exists, for appending; only a regular file (never a FIFO or
// a device, which could block the load or a write), never through a symbolic
// link at its last component, and never inherited by programs the process
// starts. A failed open leaves tracing without a file; nothing is reported.
void TraceOpen(const char* path);
// Withdraws the file from all writers, writes the detach line (once a
// write of another thread that is under way has ended, waiting for it up to
// 0.1 s), and closes the file unless another thread is still writing to it,
// as at a process's exit; then the process's end closes it. Lines that the
// calling thread has gathered are not written (TraceFlush first): a thread
// that detaches the library is inside no call of it.
void TraceClose();
// Switches tracing on for the rest of the process.
void TraceEnable();

// True when a TraceWrite line would reach the file: check before formatting.
inline bool TraceWriteOn() {
  return traceEnabled.load(std::memory_order_relaxed) != 0 &&
         traceFile.load(std::memory_order_acquire) != kNoTraceFile;
}
// True when a TraceError line would reach the file.
inline bool TraceErrorOn() {
  return traceFile.load(std::memory_order_acquire) != kNoTraceFile;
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

// Hands the lines this thread has gathered to the operating system.
void TraceFlush();
// A boundary: before the library runs the caller's code and before an
// exported method returns. Costs one test while tracing is off, when no
// line waits.
inline void TraceHandOver() {
  if (TraceWriteOn()) TraceFlush();
}
// A boundary on every way out of an exported method.
class TraceHandOverOnReturn {
 public:
  TraceHandOverOnReturn() {}  // NOLINT: user-provided, so that a const one may be declared
  ~TraceHandOverOnReturn() { TraceHandOver(); }
  TraceHandOverOnReturn(const TraceHandOverOnReturn&) = delete;
  TraceHandOverOnReturn& operator=(const TraceHandOverOnReturn&) = delete;
};

// Platform parts, one source per platform.
uint32_t TraceThreadId();
// `when` as local wall-clock time of day, thread-safe. False when it cannot
// be had.
bool TraceLocalTime(std::time_t when, int* hour, int* minute, int* second);
// `when` as UTC calendar time, thread-safe. False when it cannot be had.
bool TraceUtcTime(std::time_t when, std::tm* out);
// The trace file's path relative to the current directory.
const char* TraceFilePath();
// Opens the file as TraceOpen describes; kNoTraceFile when it cannot.
TraceFileHandle TraceFileOpen(const char* path);
// Appends `size` bytes (whole lines) in one write that no other thread's
// write cuts into. Returns how many were written: fewer, down to none, when
// the file cannot grow.
size_t TraceFileAppend(TraceFileHandle file, const char* bytes, size_t size);
void TraceFileClose(TraceFileHandle file);
// Waits a little (a tenth of a millisecond or more) without spinning.
void TracePause();
// This thread's trace buffer, or null before it has one.
void* TraceThreadBuffer();
// Keeps `buffer` (from malloc) as this thread's, to be freed with free when
// the thread ends, whether or not the library is still loaded then. It
// holds no lines by then: every exported method hands them over before it
// returns. False when it cannot be kept; the caller frees it.
bool TraceKeepThreadBuffer(void* buffer);
// At unload, after TraceClose: the buffers of threads still alive are freed
// now, or each as its thread ends.
void TraceForgetThreads();

}  // namespace wyn

#endif  // WYNJNI_TRACE_TRACE_H_
