#include "trace/trace.h"

#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wyn {

std::atomic<TraceFileHandle> traceFile{kNoTraceFile};
std::atomic<int> traceEnabled{0};

namespace {

constexpr char kErrorLabel[] = "Error: ";
constexpr size_t kErrorLabelLength = sizeof kErrorLabel - 1;
constexpr char kDetachLine[] = "DLL_PROCESS_DETACH: closing trace file.";

// The longest dump row: an offset of eight hex digits, the columns, the
// line end.
constexpr size_t kMaxDumpRow = 8 + 2 + 48 + 3 + 16 + 1 + 1;

// How long a detach waits for writes under way (pauses of 0.1 ms or more):
// long enough for a write to end even when its thread waits for a processor,
// short beside the 300 ms that the JVM gives threads in native code at exit.
constexpr int kDetachPauses = 1000;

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

// Where a line of up to `room` bytes after its stamp goes: the stamp is in
// place, the text is to follow at the pointer returned. Hands the gathered
// lines over first when they leave too little room.
char* BeginLine(ThreadTrace& t, bool error, size_t room) {
  Restamp(t);
  const size_t stamp = t.stampLength + (error ? kErrorLabelLength : 0);
  if (t.used + sizeof t.stamp + room > kTraceBufferSize) Flush(t);
  char* at = t.bytes + t.used;
  // The whole stamp buffer, a copy of fixed size; the line's text then
  // overwrites what lies past the stamp.
  std::memcpy(at, t.stamp, sizeof t.stamp);
  t.used += stamp;
  return at + stamp;
}

// Ends a line of `length` bytes begun with BeginLine. While tracing is off
// an "Error: " line does not wait for a boundary.
void EndLine(ThreadTrace& t, size_t length) {
  t.used += length;
  if (!TraceWriteOn()) Flush(t);
}

void PutLine(const char* text, bool error) {
  ThreadTrace& t = Mine();
  size_t length = std::strlen(text);
  const size_t most = kTraceBufferSize - sizeof t.stamp;
  if (length > most) length = most;
  char* at = BeginLine(t, error, length);
  std::memcpy(at, text, length);
  EndLine(t, length);
}

void FormatLine(bool error, size_t size, const char* format, va_list args) {
  if (error ? !TraceErrorOn() : !TraceWriteOn()) return;
  ThreadTrace& t = Mine();
  char* at = BeginLine(t, error, size);
  // Formatted in place, cut at the line buffer's size as ever.
  EndLine(t, FormatTraceText(at, size, format, args));
}

// Where FormatTraceText writes: never past `end`, which keeps a place for
// the NUL.
struct TextOut {
  char* at;
  char* end;

  void Put(const char* text, size_t n) {
    const size_t room = static_cast<size_t>(end - at);
    if (n > room) n = room;
    std::memcpy(at, text, n);
    at += n;
  }
  void Pad(size_t n) {
    const size_t room = static_cast<size_t>(end - at);
    if (n > room) n = room;
    std::memset(at, ' ', n);
    at += n;
  }
  // `n` characters of `text` in a field of `width`, on its left or right.
  void Field(const char* text, size_t n, size_t width, bool left) {
    const size_t fill = width > n ? width - n : 0;
    if (!left) Pad(fill);
    Put(text, n);
    if (left) Pad(fill);
  }
};

// Decimal digits of `value` with its sign, ending at `end`; returns where
// they begin.
char* Decimal(char* end, unsigned long long value, bool negative) {
  char* p = end;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (negative) *--p = '-';
  return p;
}

// Each byte as the dump shows it, looked up: its two hex digits and a
// space (and one more, so that a byte's column is one four-byte copy), and
// its character.
struct DumpTables {
  char hex[256][4];
  char printable[256];
};

constexpr DumpTables MakeDumpTables() {
  DumpTables t{};
  constexpr char kHex[] = "0123456789abcdef";
  for (int b = 0; b < 256; ++b) {
    t.hex[b][0] = kHex[b >> 4];
    t.hex[b][1] = kHex[b & 0x0F];
    t.hex[b][2] = ' ';
    t.hex[b][3] = ' ';
    t.printable[b] = (b >= 0x21 && b <= 0x7E) ? static_cast<char>(b) : '.';
  }
  return t;
}

constexpr DumpTables kDump = MakeDumpTables();

// Writes one dump row, "%4x |%-48.48s| |%-16.16s|", without its line end;
// returns its length.
size_t PutDumpRow(char* out, uint32_t offset, const unsigned char* bytes, size_t count) {
  char* p = out;
  // The offset: its hex digits without leading zeros, at least four
  // characters, filled with spaces on the left.
  char digits[8];
  for (int i = 0; i < 4; ++i) {
    std::memcpy(digits + 2 * i, kDump.hex[(offset >> (24 - 8 * i)) & 0xFF], 2);
  }
  int n = 8;
  while (n > 1 && digits[8 - n] == '0') --n;
  const int width = n < 4 ? 4 : n;
  std::memcpy(p, digits + 8 - width, static_cast<size_t>(width));
  for (int i = 0; i < width - n; ++i) p[i] = ' ';
  p += width;
  *p++ = ' ';
  *p++ = '|';
  // Three characters per byte in the hex column, one in the character
  // column. The row's bytes are copied first: the stores into `out` could
  // otherwise be taken to change them.
  unsigned char row[16];
  std::memcpy(row, bytes, count);
  char* hex = p;
  char* chars = p + 48 + 3;
  if (count == 16) {
    for (size_t i = 0; i < 16; ++i) std::memcpy(hex + i * 3, kDump.hex[row[i]], 4);
#if defined(__SSE2__)
    // The character column of a whole row at once: 0x21 to 0x7E stand for
    // themselves, every other byte for '.'. Signed compares, so the bytes
    // are shifted by 0x80 first.
    const __m128i bytes16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
    const __m128i shifted = _mm_xor_si128(bytes16, _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i visible =
        _mm_and_si128(_mm_cmpgt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80))),
                      _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x7F ^ 0x80))));
    const __m128i shown = _mm_or_si128(_mm_and_si128(visible, bytes16),
                                       _mm_andnot_si128(visible, _mm_set1_epi8('.')));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(chars), shown);
#else
    for (size_t i = 0; i < 16; ++i) chars[i] = kDump.printable[row[i]];
#endif
  } else {
    std::memset(hex, ' ', 48);
    std::memset(chars, ' ', 16);
    for (size_t i = 0; i < count; ++i) {
      std::memcpy(hex + i * 3, kDump.hex[row[i]], 2);
      chars[i] = kDump.printable[row[i]];
    }
  }
  std::memcpy(hex + 48, "| |", 3);
  chars[16] = '|';
  return static_cast<size_t>(chars + 17 - out);
}

}  // namespace

size_t FormatTraceText(char* out, size_t size, const char* format, va_list args) {
  if (size == 0) return 0;
  va_list again;
  va_copy(again, args);
  TextOut o{out, out + size - 1};
  // A width or precision beyond this is left to vsnprintf.
  constexpr int kMostDigits = 100000;
  const char* f = format;
  bool unmade = false;  // a conversion that vsnprintf must make
  while (*f != '\0') {
    if (*f != '%') {
      char* const at = o.at;
      const size_t room = static_cast<size_t>(o.end - at);
      size_t n = 0;
      for (; f[n] != '\0' && f[n] != '%'; ++n) {
        if (n < room) at[n] = f[n];
      }
      o.at += n < room ? n : room;
      f += n;
      continue;
    }
    ++f;
    bool left = false;
    while (*f == '-') {
      left = true;
      ++f;
    }
    if (*f == '0') {  // zero fill
      unmade = true;
      break;
    }
    int width = 0;
    if (*f == '*') {
      width = va_arg(args, int);
      if (width < 0) {
        left = true;
        width = width < -kMostDigits ? kMostDigits + 1 : -width;
      }
      ++f;
    } else {
      while (*f >= '0' && *f <= '9' && width <= kMostDigits) width = width * 10 + (*f++ - '0');
    }
    int precision = -1;
    if (*f == '.') {
      ++f;
      precision = 0;
      if (*f == '*') {
        precision = va_arg(args, int);
        if (precision < 0) precision = -1;  // as if there were none
        ++f;
      } else {
        while (*f >= '0' && *f <= '9' && precision <= kMostDigits) {
          precision = precision * 10 + (*f++ - '0');
        }
      }
    }
    int longs = 0;
    bool sized = false;
    if (*f == 'z') {
      sized = true;
      ++f;
    } else if (f[0] == 'l' && f[1] == 'l') {
      longs = 2;
      f += 2;
    }
    if (width > kMostDigits || precision > kMostDigits || (*f >= '0' && *f <= '9')) {
      unmade = true;
      break;
    }
    char digits[24];
    char* const digitsEnd = digits + sizeof digits;
    const char* text;
    size_t n;
    if (*f == 's' && !sized && longs == 0) {
      text = va_arg(args, const char*);
      if (text == nullptr) text = precision < 0 || precision >= 6 ? "(null)" : "";
      if (precision < 0) {
        n = std::strlen(text);
      } else {
        const void* nul = std::memchr(text, '\0', static_cast<size_t>(precision));
        n = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - text)
                           : static_cast<size_t>(precision);
      }
    } else if (*f == 'd' && !sized && longs == 0 && precision < 0) {
      const int value = va_arg(args, int);
      const unsigned long long magnitude = value < 0
                                               ? 0ull - static_cast<unsigned long long>(value)
                                               : static_cast<unsigned long long>(value);
      text = Decimal(digitsEnd, magnitude, value < 0);
      n = static_cast<size_t>(digitsEnd - text);
    } else if (*f == 'u' && precision < 0) {
      const unsigned long long value = sized      ? va_arg(args, size_t)
                                       : longs == 2 ? va_arg(args, unsigned long long)
                                                    : va_arg(args, unsigned int);
      text = Decimal(digitsEnd, value, false);
      n = static_cast<size_t>(digitsEnd - text);
    } else if (*f == 'c' && !sized && longs == 0 && precision < 0) {
      digits[0] = static_cast<char>(va_arg(args, int));
      text = digits;
      n = 1;
    } else if (*f == '%' && !sized && longs == 0 && precision < 0 && width == 0 && !left) {
      text = "%";
      n = 1;
    } else {
      unmade = true;  // %p, %x and the rest
      break;
    }
    o.Field(text, n, static_cast<size_t>(width), left);
    ++f;
  }
  if (unmade) {
    // Formatted all over again by the C library, whose output this matches.
    const int n = std::vsnprintf(out, size, format, again);
    va_end(again);
    return n < 0 ? 0 : static_cast<size_t>(n) < size ? static_cast<size_t>(n) : size - 1;
  }
  va_end(again);
  *o.at = '\0';
  return static_cast<size_t>(o.at - out);
}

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

int FormatTraceStamp(char* out, size_t size, int hour, int minute, int second,
                     uint32_t threadId, bool error) {
  return std::snprintf(out, size, error ? "[%2.2d:%2.2d:%2.2d 0x%03x] Error: "
                                        : "[%2.2d:%2.2d:%2.2d 0x%03x] ",
                       hour, minute, second, threadId);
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

char PrintableChar(unsigned char byte) {
  return (byte >= 0x21 && byte <= 0x7E) ? static_cast<char>(byte) : '.';
}

void FormatDumpRow(char* out, size_t size, uint32_t offset, const unsigned char* bytes,
                   size_t count) {
  if (size == 0) return;
  if (count > 16) count = 16;
  char row[kMaxDumpRow];
  size_t n = PutDumpRow(row, offset, bytes, count);
  row[n++] = '\n';
  if (n > size - 1) n = size - 1;
  std::memcpy(out, row, n);
  out[n] = '\0';
}

void PrintDump(const void* ptr, int32_t start, int32_t end) {
  // With tracing off a dump of any size costs one test.
  if (!TraceWriteOn()) return;
  TraceWriteF("PrintDump Entry: ptr<@%p> start<%d> end<%d>\n", ptr, start, end);
  const int64_t n = static_cast<int64_t>(end) - start;
  if (n < 1) return;
  const unsigned char* first = static_cast<const unsigned char*>(ptr) + start;
  ThreadTrace& t = Mine();
  // No Java code runs while the rows are made: they go out together, a
  // buffer at a time, without a formatted print per byte or per row.
  for (int64_t row = 0; row < n; row += 16) {
    const size_t count = static_cast<size_t>(n - row < 16 ? n - row : 16);
    char* at = BeginLine(t, false, kMaxDumpRow);
    const size_t length = PutDumpRow(at, static_cast<uint32_t>(row), first + row, count);
    at[length] = '\n';
    t.used += length + 1;
  }
  if (!TraceWriteOn()) Flush(t);
}

}  // namespace wyn
