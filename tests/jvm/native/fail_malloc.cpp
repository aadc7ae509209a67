// Preloaded (LD_PRELOAD) into a child JVM by HeapJvmTest: malloc of exactly
// WYN_FAIL_MALLOC_SIZE bytes fails, as when memory has run out; every other
// request goes to the C library's own malloc, so free and realloc stay its.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(size_t size);

namespace {

size_t failSize = 0;

__attribute__((constructor)) void ReadFailSize() {
  const char* size = std::getenv("WYN_FAIL_MALLOC_SIZE");
  if (size != nullptr) failSize = std::strtoull(size, nullptr, 10);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* malloc(size_t size) {
  if (failSize != 0 && size == failSize) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}
