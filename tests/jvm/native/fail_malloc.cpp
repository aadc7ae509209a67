// Preloaded (LD_PRELOAD) into a child JVM by HeapJvmTest and TraceFileJvmTest:
// malloc of WYN_FAIL_MALLOC_SIZE bytes ("N", or "N-M" for N to M) fails, as
// when memory has run out; every other request goes to the C library's own
// malloc, so free and realloc stay its.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(size_t size);

namespace {

size_t failFrom = 0;
size_t failTo = 0;

__attribute__((constructor)) void ReadFailSize() {
  const char* size = std::getenv("WYN_FAIL_MALLOC_SIZE");
  if (size == nullptr) return;
  char* end = nullptr;
  failFrom = std::strtoull(size, &end, 10);
  failTo = *end == '-' ? std::strtoull(end + 1, nullptr, 10) : failFrom;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* malloc(size_t size) {
  if (failFrom != 0 && size >= failFrom && size <= failTo) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}
