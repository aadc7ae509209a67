#include "trace/trace.h"

#include <cstring>

#include "trace/trace_format.h"
#include "trace/trace_lines.h"

namespace wyn {

std::atomic<TraceFileHandle> traceFile{kNoTraceFile};
std::atomic<int> traceEnabled{0};

// One thread's lines on their way to the file. Constant-initialised and
// trivially destructible, so that no thread ever runs code to set it up or
// tear it down: a thread that is still writing when the process ends uses
// nothing that has been freed.
struct ThreadTrace {
  size_t used;           // bytes gathered in `bytes`
  std::time_t second;    // the second that `stamp` shows
  uint32_t threadId;     // taken once per thread
  bool haveThreadId;
  bool haveStamp;
  size_t stampLength;    // "[hh:mm:ss 0xtid] "; "Error: " follows it in `stamp`
  char stamp[32];
  char bytes[kTraceBufferSize];
};

namespace {

constexpr char kErrorLabel[] = "Error: ";
constexpr size_t kErrorLabelLength = sizeof kErrorLabel - 1;
constexpr char kDetachLine[] = "DLL_PROCESS_DETACH: closing trace file.";

// How long a detach waits for writes under way (pauses of 0.1 ms or more):
// long enough for a write to end even when its thread waits for a processor,
// short beside the 300 ms that the JVM gives threads in native code at exit.
constexpr int kDetachPauses = 1000;

thread_local ThreadTrace threadTrace;

// This thread's lines. Every function below takes them from its caller:
// found once per line or dump, not once per use (in a shared library each
// use of a thread-local variable is a call into the dynamic loader). Not
// inlined, so that the compiler cannot make its own copies of those
// functions that look the variable up again.
[[gnu::noinline]] ThreadTrace& Mine() { return threadTrace; }

// Threads between taking the file and the end of their write: the detach
// closes the file only when there are none.
std::atomic<int> writersInside{0};
// Set when a write could put only part of its lines into the file (the
// file could not grow): the file may end inside a line, and the next write
// ends that line first, so that every stamp still starts a line.
std::atomic<bool> fileEndsInLine{false};

void AppendTo(TraceFileHandle file, const char* bytes, size_t size) {
  if (fileEndsInLine.load(std::memory_order_relaxed) && fileEndsInLine.exchange(false)) {
    if (TraceFileAppend(file, "\n", 1) != 1) {
      fileEndsInLine.store(true);
      return;
    }
  }
  const size_t written = TraceFileAppend(file, bytes, size);
  if (written > 0 && written < size && bytes[written - 1] != '\n') fileEndsInLine.store(true);
}

// One append to the shared file, or nothing once the file is withdrawn.
void HandOver(const char* bytes, size_t size) {
  writersInside.fetch_add(1);
  const TraceFileHandle file = traceFile.load();
  if (file != kNoTraceFile) AppendTo(file, bytes, size);
  writersInside.fetch_sub(1);
}

void Flush(ThreadTrace& t) {
  if (t.used == 0) return;
  HandOver(t.bytes, t.used);
  t.used = 0;
}

// Brings the stamp to the current second. The thread id is taken once and
// the local-time conversion once per second.
void Restamp(ThreadTrace& t) {
  const std::time_t now = std::time(nullptr);
  if (t.haveStamp && now == t.second) return;
  if (!t.haveThreadId) {
    t.threadId = TraceThreadId();
    t.haveThreadId = true;
  }
  int hour = 0, minute = 0, second = 0;
  TraceLocalTime(now, &hour, &minute, &second);
  const int n =
      FormatTraceStamp(t.stamp, sizeof t.stamp - kErrorLabelLength, hour, minute, second,
                       t.threadId, false);
  t.stampLength = n > 0 ? static_cast<size_t>(n) : 0;
  std::memcpy(t.stamp + t.stampLength, kErrorLabel, kErrorLabelLength);
  t.second = now;
  t.haveStamp = true;
}

}  // namespace

TraceLines::TraceLines() : t_(Mine()) {}

TraceLines::~TraceLines() {
  if (!TraceWriteOn()) Flush(t_);
}

char* TraceLines::Begin(bool error, size_t room) {
  Restamp(t_);
  stamp_ = t_.stampLength + (error ? kErrorLabelLength : 0);
  if (t_.used + sizeof t_.stamp + room > kTraceBufferSize) Flush(t_);
  char* at = t_.bytes + t_.used;
  // The whole stamp buffer, a copy of fixed size; the line's text then
  // overwrites what lies past the stamp.
  std::memcpy(at, t_.stamp, sizeof t_.stamp);
  return at + stamp_;
}

void TraceLines::End(size_t length) { t_.used += stamp_ + length; }

size_t TraceLines::MostText() const { return kTraceBufferSize - sizeof t_.stamp; }

namespace {

void PutLine(const char* text, bool error) {
  TraceLines lines;
  size_t length = std::strlen(text);
  if (length > lines.MostText()) length = lines.MostText();
  std::memcpy(lines.Begin(error, length), text, length);
  lines.End(length);
}

void FormatLine(bool error, size_t size, const char* format, va_list args) {
  if (error ? !TraceErrorOn() : !TraceWriteOn()) return;
  TraceLines lines;
  // Formatted in place, cut at the line buffer's size as ever.
  lines.End(FormatTraceText(lines.Begin(error, size), size, format, args));
}

}  // namespace

void TraceOpen(const char* path) {
  if (traceFile.load() != kNoTraceFile) return;
  // The logs directory is never created: its presence is the switch that
  // lets the trace file exist at all.
  const TraceFileHandle file = TraceFileOpen(path);
  if (file == kNoTraceFile) return;
  fileEndsInLine.store(false);
  TraceFileHandle expected = kNoTraceFile;
  if (!traceFile.compare_exchange_strong(expected, file)) TraceFileClose(file);
}

void TraceClose() {
  const bool enabled = traceEnabled.load() != 0;
  // From here on a writer finds no file; one that took it before may still
  // be writing. Its write is short: wait for it (a little), so that the
  // detach line comes after it.
  const TraceFileHandle file = traceFile.exchange(kNoTraceFile);
  if (file == kNoTraceFile) return;
  for (int i = 0; i < kDetachPauses && writersInside.load() != 0; ++i) TracePause();
  if (enabled) {
    // Stamped here, not from this thread's buffer: a thread that detaches
    // the library is inside no call of it, and at a process's detach its
    // thread-local storage may already be gone.
    int hour = 0, minute = 0, second = 0;
    TraceLocalTime(std::time(nullptr), &hour, &minute, &second);
    char line[128];
    const int n = FormatTraceStamp(line, sizeof line - sizeof kDetachLine, hour, minute, second,
                                   TraceThreadId(), false);
    const size_t stamp = n > 0 ? static_cast<size_t>(n) : 0;
    std::memcpy(line + stamp, kDetachLine, sizeof kDetachLine - 1);
    AppendTo(file, line, stamp + sizeof kDetachLine - 1);
  }
  // Threads still writing keep the file open until the process ends: at an
  // exit, threads inside the library run on while the process detaches it.
  if (writersInside.load() == 0) TraceFileClose(file);
}

void TraceEnable() { traceEnabled.store(1, std::memory_order_relaxed); }

void TraceFlush() { Flush(Mine()); }

void TraceWrite(const char* text) {
  if (text == nullptr || !TraceWriteOn()) return;
  PutLine(text, false);
}

void TraceError(const char* text) {
  if (text == nullptr || !TraceErrorOn()) return;
  PutLine(text, true);
}

void TraceWriteF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatLine(false, kTraceLineSize, format, args);
  va_end(args);
}

void TraceErrorF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatLine(true, kTraceLineSize, format, args);
  va_end(args);
}

void TraceWriteLongF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatLine(false, kLongTraceLineSize, format, args);
  va_end(args);
}

void TraceErrorLongF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatLine(true, kLongTraceLineSize, format, args);
  va_end(args);
}

}  // namespace wyn
