// The Windows test program's failures: printed as they occur (the first 200),
// counted for its exit status.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "test_data.h"

namespace wyntest {

namespace {

SRWLOCK failLock = SRWLOCK_INIT;
int failures = 0;

}  // namespace

void Fail(const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  AcquireSRWLockExclusive(&failLock);
  ++failures;
  if (failures <= 200) std::fprintf(stdout, "FAIL: %s\n", buffer);
  std::fflush(stdout);
  ReleaseSRWLockExclusive(&failLock);
}

int FailureCount() {
  AcquireSRWLockShared(&failLock);
  const int n = failures;
  ReleaseSRWLockShared(&failLock);
  return n;
}

}  // namespace wyntest
