// Trace platform parts for Windows.
#include <windows.h>

#include <ctime>

#include "trace/trace.h"

namespace wyn {

uint32_t TraceThreadId() { return static_cast<uint32_t>(GetCurrentThreadId()); }

bool TraceLocalTime(int* hour, int* minute, int* second) {
  std::time_t now = std::time(nullptr);
  struct tm local;
  if (localtime_s(&local, &now) != 0) return false;
  *hour = local.tm_hour;
  *minute = local.tm_min;
  *second = local.tm_sec;
  return true;
}

bool TraceUtcTime(std::time_t when, std::tm* out) { return gmtime_s(out, &when) == 0; }

const char* TraceFilePath() { return ".\\logs\\WYNjni.trc"; }

}  // namespace wyn
