/*
 * Builds the text of trace lines: the stamp through snprintf, the message through a small printf
 * interpreter. FormatTraceText walks the format once, sending literal runs and converted values to
 * a bounded TextOut cursor. At the first conversion it does not make itself, it gives up the
 * partial result and has vsnprintf format everything again from a saved copy of the arguments.
 * Nothing is kept between calls, so threads may format at once into buffers of their own.
 */
#include "trace/trace_format.h"

#include <cstdio>
#include <cstring>

namespace wyn {

namespace {

// Where FormatTraceText writes: never past `end`, which keeps a place for
// the NUL.
struct TextOut {
  char* at;
  char* end;

  // Cuts what does not fit; once `at` reaches `end`, later calls add nothing.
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
    // The test keeps the unsigned subtraction from wrapping: width 3 with 5 characters gives no
    // fill, and the text is not cut.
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
  // Runs once before the test, so that 0 gives "0".
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (negative) *--p = '-';
  return p;
}

}  // namespace

int FormatTraceStamp(char* out, size_t size, int hour, int minute, int second,
                     uint32_t threadId, bool error) {
  // The id has at least three hex digits: 0x1a2b at 9:05:07 gives "[09:05:07 0x1a2b] ", 18
  // characters.
  return std::snprintf(out, size, error ? "[%2.2d:%2.2d:%2.2d 0x%03x] Error: "
                                        : "[%2.2d:%2.2d:%2.2d 0x%03x] ",
                       hour, minute, second, threadId);
}

size_t FormatTraceText(char* out, size_t size, const char* format, va_list args) {
  if (size == 0) return 0;
  va_list again;
  // Taken before any va_arg, since the fallback must start at the first argument again.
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
      // Counts the whole run even when the room is used up, so that `f` still gets past it.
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
        // Clamped before negating, because -INT_MIN would overflow; the clamped width then fails
        // the limit test below.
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
    // The digit loops stop once past the limit, so the int cannot overflow: 1234567 stops at
    // 123456 and leaves the '7' that is caught here.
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
        // Looks no further than the precision, so a text cut by it needs no NUL.
        const void* nul = std::memchr(text, '\0', static_cast<size_t>(precision));
        n = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - text)
                           : static_cast<size_t>(precision);
      }
    } else if (*f == 'd' && !sized && longs == 0 && precision < 0) {
      const int value = va_arg(args, int);
      // Negated as unsigned, so that INT_MIN gives 2147483648 without overflow.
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
      // A format that ends inside a conversion also lands here, so the step past the conversion
      // below never skips the NUL.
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
    // vsnprintf returns the uncut length: 1500 for a size of 1024 becomes 1023, the characters
    // really written.
    return n < 0 ? 0 : static_cast<size_t>(n) < size ? static_cast<size_t>(n) : size - 1;
  }
  va_end(again);
  *o.at = '\0';
  return static_cast<size_t>(o.at - out);
}

}  // namespace wyn
