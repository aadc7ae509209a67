// Trace platform parts for Windows.
#include <windows.h>

#include <cstdio>
#include <ctime>

#include "trace/trace.h"

namespace wyn {

namespace {

std::FILE* StreamOf(TraceFileHandle file) { return reinterpret_cast<std::FILE*>(file); }

}  // namespace

uint32_t TraceThreadId() { return static_cast<uint32_t>(GetCurrentThreadId()); }

bool TraceLocalTime(std::time_t when, int* hour, int* minute, int* second) {
  struct tm local;
  if (localtime_s(&local, &when) != 0) return false;
  *hour = local.tm_hour;
  *minute = local.tm_min;
  *second = local.tm_sec;
  return true;
}

bool TraceUtcTime(std::time_t when, std::tm* out) { return gmtime_s(out, &when) == 0; }

const char* TraceFilePath() { return ".\\logs\\WYNjni.trc"; }

TraceFileHandle TraceFileOpen(const char* path) {
  // A text stream: the C runtime writes every line end as CR LF.
  std::FILE* file = std::fopen(path, "w+");
  return file == nullptr ? kNoTraceFile : reinterpret_cast<TraceFileHandle>(file);
}

size_t TraceFileAppend(TraceFileHandle file, const char* bytes, size_t size) {
  // The stream's lock keeps one fwrite whole against the others.
  const size_t n = std::fwrite(bytes, 1, size, StreamOf(file));
  std::fflush(StreamOf(file));
  return n;
}

void TraceFileClose(TraceFileHandle file) { std::fclose(StreamOf(file)); }

void TracePause() { Sleep(1); }

}  // namespace wyn
