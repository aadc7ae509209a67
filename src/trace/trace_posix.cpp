// Trace platform parts for Linux and other POSIX systems.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "trace/trace.h"

namespace wyn {

uint32_t TraceThreadId() {
  // The kernel thread id: what top, gdb and jstack's nid show.
  return static_cast<uint32_t>(syscall(SYS_gettid));
}

bool TraceLocalTime(std::time_t when, int* hour, int* minute, int* second) {
  struct tm local;
  if (localtime_r(&when, &local) == nullptr) return false;
  *hour = local.tm_hour;
  *minute = local.tm_min;
  *second = local.tm_sec;
  return true;
}

bool TraceUtcTime(std::time_t when, std::tm* out) { return gmtime_r(&when, out) != nullptr; }

const char* TraceFilePath() { return "logs/WYNjni.trc"; }

TraceFileHandle TraceFileOpen(const char* path) {
  // Created as fopen's "w+" creates (0666 less the umask) and emptied.
  // O_APPEND: every write lands whole at the end, whichever thread makes
  // it. O_NOFOLLOW: a link planted at the file's name is not followed (and
  // what it names not emptied); there is then no trace file. O_CLOEXEC:
  // programs the process starts do not inherit the file.
  int fd;
  do {
    fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? kNoTraceFile : static_cast<TraceFileHandle>(fd);
}

size_t TraceFileAppend(TraceFileHandle file, const char* bytes, size_t size) {
  // One write and no second try with the rest: a second write could land
  // after another thread's lines and cut a line in two. A write that fails
  // (a full disk, the file size limit) loses its lines and nothing else;
  // the JVM ignores the SIGXFSZ that the size limit raises.
  ssize_t n;
  do {
    n = write(static_cast<int>(file), bytes, size);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? 0 : static_cast<size_t>(n);
}

void TraceFileClose(TraceFileHandle file) { close(static_cast<int>(file)); }

void TracePause() {
  const struct timespec pause = {0, 100 * 1000};
  nanosleep(&pause, nullptr);
}

}  // namespace wyn
