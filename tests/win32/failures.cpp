// The Windows test program's failures: printed as they occur (the first 200),
// counted for its exit status.
#include <windows.h>

#include <cstdio>
#include <string>

#include "test_data.h"

namespace wyntest {

namespace {

SRWLOCK failLock = SRWLOCK_INIT;
int failures = 0;

}  // namespace

void ReportFailure(const std::string& message) {
  AcquireSRWLockExclusive(&failLock);
  ++failures;
  if (failures <= 200) std::fprintf(stdout, "FAIL: %s\n", message.c_str());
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
