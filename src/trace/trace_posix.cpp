// Trace platform parts for Linux and other POSIX systems.
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

#include "trace/trace.h"

namespace wyn {

uint32_t TraceThreadId() {
  // The kernel thread id: what top, gdb and jstack's nid show.
  return static_cast<uint32_t>(syscall(SYS_gettid));
}

bool TraceLocalTime(int* hour, int* minute, int* second) {
  std::time_t now = std::time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local) == nullptr) return false;
  *hour = local.tm_hour;
  *minute = local.tm_min;
  *second = local.tm_sec;
  return true;
}

bool TraceUtcTime(std::time_t when, std::tm* out) { return gmtime_r(&when, out) != nullptr; }

const char* TraceFilePath() { return "logs/WYNjni.trc"; }

}  // namespace wyn
