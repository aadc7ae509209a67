#include "trace/trace.h"

#include <cstring>

namespace wyn {

std::atomic<std::FILE*> traceFile{nullptr};
std::atomic<int> traceEnabled{0};

void TraceOpen(const char* path) {
  if (traceFile.load() != nullptr) return;
  // The logs directory is never created: its presence is the switch that
  // lets the trace file exist at all.
  std::FILE* file = std::fopen(path, "w+");
  if (file == nullptr) return;
  std::FILE* expected = nullptr;
  if (!traceFile.compare_exchange_strong(expected, file)) std::fclose(file);
}

void TraceClose() {
  TraceWrite("DLL_PROCESS_DETACH: closing trace file.");
  std::FILE* file = traceFile.exchange(nullptr);
  if (file != nullptr) std::fclose(file);
}

void TraceEnable() { traceEnabled.store(1, std::memory_order_relaxed); }

int FormatTraceStamp(char* out, size_t size, int hour, int minute, int second,
                     uint32_t threadId, bool error) {
  return std::snprintf(out, size, error ? "[%2.2d:%2.2d:%2.2d 0x%03x] Error: "
                                        : "[%2.2d:%2.2d:%2.2d 0x%03x] ",
                       hour, minute, second, threadId);
}

namespace {

void WriteLine(std::FILE* file, const char* text, bool error) {
  int hour = 0, minute = 0, second = 0;
  TraceLocalTime(&hour, &minute, &second);
  char stamp[64];
  FormatTraceStamp(stamp, sizeof stamp, hour, minute, second, TraceThreadId(), error);
  // One formatted write per line: the stream's own lock keeps it whole
  // against the lines of other threads.
  std::fprintf(file, "%s%s", stamp, text);
  std::fflush(file);
}

enum class Level { kWrite, kError };

// Formats one line into the first `size` bytes of a buffer, cut rather than
// overrun, and writes it, but only when it would be written at all.
void FormatLine(Level level, size_t size, const char* format, va_list args) {
  if (level == Level::kWrite ? !TraceWriteOn() : !TraceErrorOn()) return;
  char line[kLongTraceLineSize];
  std::vsnprintf(line, size < sizeof line ? size : sizeof line, format, args);
  if (level == Level::kWrite) {
    TraceWrite(line);
  } else {
    TraceError(line);
  }
}

}  // namespace

void TraceWrite(const char* text) {
  if (text == nullptr || traceEnabled.load(std::memory_order_relaxed) == 0) return;
  std::FILE* file = traceFile.load(std::memory_order_acquire);
  if (file == nullptr) return;
  WriteLine(file, text, false);
}

void TraceError(const char* text) {
  if (text == nullptr) return;
  std::FILE* file = traceFile.load(std::memory_order_acquire);
  if (file == nullptr) return;
  WriteLine(file, text, true);
}

void TraceWriteF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatLine(Level::kWrite, kTraceLineSize, format, args);
  va_end(args);
}

void TraceErrorF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatLine(Level::kError, kTraceLineSize, format, args);
  va_end(args);
}

void TraceWriteLongF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatLine(Level::kWrite, kLongTraceLineSize, format, args);
  va_end(args);
}

void TraceErrorLongF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatLine(Level::kError, kLongTraceLineSize, format, args);
  va_end(args);
}

char PrintableChar(unsigned char byte) {
  return (byte >= 0x21 && byte <= 0x7E) ? static_cast<char>(byte) : '.';
}

void FormatDumpRow(char* out, size_t size, uint32_t offset, const unsigned char* bytes,
                   size_t count) {
  static const char kHex[] = "0123456789abcdef";
  char hex[16 * 3 + 1];
  char chars[16 + 1];
  if (count > 16) count = 16;
  for (size_t i = 0; i < count; ++i) {
    hex[i * 3] = kHex[bytes[i] >> 4];
    hex[i * 3 + 1] = kHex[bytes[i] & 0x0F];
    hex[i * 3 + 2] = ' ';
    chars[i] = PrintableChar(bytes[i]);
  }
  hex[count * 3] = '\0';
  chars[count] = '\0';
  std::snprintf(out, size, "%4x |%-48.48s| |%-16.16s|\n", offset, hex, chars);
}

void PrintDump(const void* ptr, int32_t start, int32_t end) {
  // With tracing off a dump of any size costs one test.
  if (!TraceWriteOn()) return;
  char line[256];
  std::snprintf(line, sizeof line, "PrintDump Entry: ptr<@%p> start<%d> end<%d>\n", ptr,
                start, end);
  TraceWrite(line);
  const int64_t n = static_cast<int64_t>(end) - start;
  if (n < 1) return;
  const unsigned char* first = static_cast<const unsigned char*>(ptr) + start;
  for (int64_t row = 0; row < n; row += 16) {
    const size_t count = static_cast<size_t>(n - row < 16 ? n - row : 16);
    FormatDumpRow(line, sizeof line, static_cast<uint32_t>(row), first + row, count);
    TraceWrite(line);
  }
}

}  // namespace wyn
