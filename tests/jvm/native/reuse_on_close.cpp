// Preloaded into the JVM of the exit-under-load test. Whatever the trace
// file's stream or descriptor was, it is reused the moment it is closed: a
// freed stream's memory is taken back at once and zeroed, so a writer that
// still uses it crashes; a closed descriptor's number is taken at once by
// another file (logs/reused.bin), so whatever a writer still writes through
// it lands there, where the test looks. The closing thread then pauses, as
// an exit on a busy machine may, so that the writers still inside the
// library run into what was closed before the process ends. Each write to
// the trace file waits a little first, as a writer may between taking the
// descriptor and writing, which widens the moment in which a close can
// come between the two.
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

namespace {

constexpr char kTraceSuffix[] = "/logs/WYNjni.trc";

bool IsTraceFile(int fd) {
  if (fd < 0) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t n = readlink(link, target, sizeof target - 1);
  const size_t suffix = sizeof kTraceSuffix - 1;
  if (n < static_cast<ssize_t>(suffix)) return false;
  target[n] = '\0';
  return std::strcmp(target + n - suffix, kTraceSuffix) == 0;
}

// The blocks taken back: blocks of the freed sizes, which the allocator
// hands out first from what the same thread has just freed.
constexpr int kBlocks = 16;
void* blocks[3][kBlocks];
size_t blockSizes[3];

void TakeFreedBlocks(size_t size) {
  blockSizes[0] = size;
  blockSizes[1] = BUFSIZ;
  blockSizes[2] = 4096;
  for (int s = 0; s < 3; ++s) {
    for (int i = 0; i < kBlocks; ++i) blocks[s][i] = std::malloc(blockSizes[s]);  // never freed
  }
}

// Zeroes the blocks again and again for 100 ms, as memory in use would
// change under a writer that still holds the stream.
void KeepReusing() {
  for (int round = 0; round < 100; ++round) {
    for (int s = 0; s < 3; ++s) {
      for (int i = 0; i < kBlocks; ++i) {
        if (blocks[s][i] != nullptr) std::memset(blocks[s][i], 0, blockSizes[s]);
      }
    }
    const timespec pause = {0, 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

void Pause() {
  const timespec pause = {0, 100 * 1000 * 1000};
  nanosleep(&pause, nullptr);
}

}  // namespace

extern "C" int fclose(FILE* stream) {
  static const auto real = reinterpret_cast<int (*)(FILE*)>(dlsym(RTLD_NEXT, "fclose"));
  const bool trace = stream != nullptr && IsTraceFile(fileno(stream));
  const size_t size = trace ? malloc_usable_size(stream) : 0;
  const int rc = real(stream);
  if (trace) {
    TakeFreedBlocks(size);
    KeepReusing();
  }
  return rc;
}

extern "C" ssize_t write(int fd, const void* bytes, size_t size) {
  static const auto real =
      reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(dlsym(RTLD_NEXT, "write"));
  if (IsTraceFile(fd)) {
    const timespec pause = {0, 200 * 1000};
    nanosleep(&pause, nullptr);
  }
  return real(fd, bytes, size);
}

extern "C" int close(int fd) {
  static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "close"));
  const bool trace = IsTraceFile(fd);
  const int rc = real(fd);
  if (trace && rc == 0) {
    const int other = open("logs/reused.bin", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (other >= 0 && other != fd) {
      dup2(other, fd);
      real(other);
    }
    Pause();
  }
  return rc;
}
