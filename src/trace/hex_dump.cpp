#include "trace/hex_dump.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "trace/trace.h"
#include "trace/trace_lines.h"

namespace wyn {

namespace {

// The longest dump row: an offset of eight hex digits, the columns, the
// line end.
constexpr size_t kMaxDumpRow = 8 + 2 + 48 + 3 + 16 + 1 + 1;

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
  // No Java code runs while the rows are made: they go out together, a
  // buffer at a time, without a formatted print per byte or per row.
  TraceLines lines;
  for (int64_t row = 0; row < n; row += 16) {
    const size_t count = static_cast<size_t>(n - row < 16 ? n - row : 16);
    char* at = lines.Begin(false, kMaxDumpRow);
    const size_t length = PutDumpRow(at, static_cast<uint32_t>(row), first + row, count);
    at[length] = '\n';
    lines.End(length + 1);
  }
}

}  // namespace wyn
