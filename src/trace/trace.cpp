#include "trace/trace.h"

#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "trace/trace_format.h"
#include "trace/trace_lines.h"

namespace wyn {

std::atomic<TraceFileHandle> traceFile{kNoTraceFile};
std::atomic<int> traceEnabled{0};

namespace {

constexpr char kErrorLabel[] = "Error: ";
static_assert(sizeof kErrorLabel - 1 == kErrorLabelLength, "the label's length");
constexpr char kDetachLine[] = "DLL_PROCESS_DETACH: closing trace file.";

// How long a detach waits for writes under way: long enough for a write to
// end even when its thread waits for a processor, short beside the 300 ms
// that the JVM gives threads in native code at exit.
constexpr std::chrono::milliseconds kDetachWait{100};

// Freed by the C library's free alone, with no destructor run (see
// TraceKeepThreadBuffer).
static_assert(std::is_trivially_destructible_v<ThreadTrace>, "a buffer is freed with free");

// This thread's buffer, allocated on its first line; null when there is no
// memory for it or it cannot be kept, and then asked for again on the next
// line.
ThreadTrace* Mine() {
  ThreadTrace* t = static_cast<ThreadTrace*>(TraceThreadBuffer());
  if (t != nullptr) return t;
  void* space = std::malloc(sizeof(ThreadTrace));
  if (space == nullptr) return nullptr;
  t = new (space) ThreadTrace;
  if (!TraceKeepThreadBuffer(t)) {
    std::free(space);
    t = nullptr;
  }
  return t;
}

// Threads between taking the file and the end of their write: the detach
// closes the file only when there are none.
std::atomic<int> writersInside{0};
// Set when a write could put only part of its lines into the file (the
// file could not grow): the file may end inside a line, and the next write
// ends that line first, so that every stamp still starts a line.
std::atomic<bool> fileEndsInLine{false};

// Appends whole lines in one write. The line end that a write cut short
// left out goes in front of them, in bytes[-1], in the same write: a write
// of its own could let another thread's lines in between.
void AppendTo(TraceFileHandle file, char* bytes, size_t size) {
  const bool repair =
      fileEndsInLine.load(std::memory_order_relaxed) && fileEndsInLine.exchange(false);
  if (repair) {
    --bytes;
    *bytes = '\n';
    ++size;
  }
  const size_t written = TraceFileAppend(file, bytes, size);
  if (written == 0) {
    if (repair) fileEndsInLine.store(true);
    return;
  }
  if (written < size && bytes[written - 1] != '\n') fileEndsInLine.store(true);
}

}  // namespace

TraceWriterInside::TraceWriterInside() { writersInside.fetch_add(1); }
TraceWriterInside::~TraceWriterInside() { writersInside.fetch_sub(1); }

void HandOver(char* bytes, size_t size) {
  const TraceWriterInside inside;
  const TraceFileHandle file = traceFile.load();
  if (file != kNoTraceFile) AppendTo(file, bytes, size);
}

// The thread id is taken once and the local-time conversion once per
// second.
void Restamp(TraceStamp& stamp) {
  const std::time_t now = std::time(nullptr);
  if (stamp.haveStamp && now == stamp.second) return;
  if (!stamp.haveThreadId) {
    stamp.threadId = TraceThreadId();
    stamp.haveThreadId = true;
  }
  int hour = 0, minute = 0, second = 0;
  TraceLocalTime(now, &hour, &minute, &second);
  const int n = FormatTraceStamp(stamp.text, sizeof stamp.text - kErrorLabelLength, hour, minute,
                                 second, stamp.threadId, false);
  stamp.length = n > 0 ? static_cast<size_t>(n) : 0;
  std::memcpy(stamp.text + stamp.length, kErrorLabel, kErrorLabelLength);
  stamp.second = now;
  stamp.haveStamp = true;
}

TraceLines::TraceLines() {
  ThreadTrace* t = Mine();
  onStack_ = t == nullptr;
  if (onStack_) {
    stack_.stamp = {};
    stack_.used = 0;
    stamp_ = &stack_.stamp;
    bytes_ = stack_.space + 1;
    size_ = sizeof stack_.space - 1;
    used_ = &stack_.used;
  } else {
    stamp_ = &t->stamp;
    bytes_ = t->bytes();
    size_ = kTraceBufferSize;
    used_ = &t->used;
  }
}

TraceLines::~TraceLines() {
  if (onStack_ || !TraceWriteOn()) Flush();
}

void TraceLines::Flush() {
  if (*used_ == 0) return;
  HandOver(bytes_, *used_);
  *used_ = 0;
}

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
  // be writing. Its write is short: wait for it, up to kDetachWait, so that
  // the detach line comes after it.
  const TraceFileHandle file = traceFile.exchange(kNoTraceFile);
  if (file == kNoTraceFile) return;
  const auto deadline = std::chrono::steady_clock::now() + kDetachWait;
  while (writersInside.load() != 0 && std::chrono::steady_clock::now() < deadline) TracePause();
  if (enabled) {
    // Stamped here, not from this thread's buffer: a thread that detaches
    // the library is inside no call of it, and at a process's detach its
    // thread-local storage may already be gone.
    int hour = 0, minute = 0, second = 0;
    TraceLocalTime(std::time(nullptr), &hour, &minute, &second);
    char space[1 + 128];
    char* const line = space + 1;
    const int n = FormatTraceStamp(line, sizeof space - 1 - sizeof kDetachLine, hour, minute,
                                   second, TraceThreadId(), false);
    const size_t stamp = n > 0 ? static_cast<size_t>(n) : 0;
    std::memcpy(line + stamp, kDetachLine, sizeof kDetachLine - 1);
    AppendTo(file, line, stamp + sizeof kDetachLine - 1);
  }
  // Threads still writing keep the file open until the process ends: at an
  // exit, threads inside the library run on while the process detaches it.
  if (writersInside.load() == 0) TraceFileClose(file);
}

void TraceEnable() { traceEnabled.store(1, std::memory_order_relaxed); }

void TraceFlush() {
  ThreadTrace* t = static_cast<ThreadTrace*>(TraceThreadBuffer());
  if (t == nullptr || t->used == 0) return;
  HandOver(t->bytes(), t->used);
  t->used = 0;
}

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
