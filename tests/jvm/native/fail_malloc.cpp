// Preloaded (LD_PRELOAD) into a child JVM by HeapJvmTest and TraceFileJvmTest:
// malloc of WYN_FAIL_MALLOC_SIZE bytes ("N", or "N-M" for N to M) fails, as
// when memory has run out, and the first refusal says so on standard error;
// every other request goes to the C library's own malloc, so free and
// realloc stay its. With WYN_FAIL_MALLOC_SWITCH=FILE, only while FILE
// exists: the program turns the refusals on and off.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(size_t size);

namespace {

size_t failFrom = 0;
size_t failTo = 0;
const char* switchFile = nullptr;
std::atomic<bool> told{false};

// Writes "fail_malloc: refused N bytes" without allocating.
void Tell(size_t size) {
  char line[64] = "fail_malloc: refused ";
  size_t n = sizeof "fail_malloc: refused " - 1;
  char digits[24];
  size_t d = 0;
  do {
    digits[d++] = static_cast<char>('0' + size % 10);
    size /= 10;
  } while (size != 0);
  while (d > 0) line[n++] = digits[--d];
  for (const char* p = " bytes\n"; *p != '\0'; ++p) line[n++] = *p;
  ssize_t ignored = write(2, line, n);
  (void)ignored;
}

__attribute__((constructor)) void ReadFailSize() {
  const char* size = std::getenv("WYN_FAIL_MALLOC_SIZE");
  if (size == nullptr) return;
  char* end = nullptr;
  failFrom = std::strtoull(size, &end, 10);
  failTo = *end == '-' ? std::strtoull(end + 1, nullptr, 10) : failFrom;
  switchFile = std::getenv("WYN_FAIL_MALLOC_SWITCH");
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* malloc(size_t size) {
  if (failFrom != 0 && size >= failFrom && size <= failTo &&
      (switchFile == nullptr || access(switchFile, F_OK) == 0)) {
    if (!told.exchange(true)) Tell(size);
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}
