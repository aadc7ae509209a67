// Tracing for the fuzz targets: every trace line is formatted and written,
// into a scratch file that is emptied now and then so that a long campaign
// does not fill the disk.
#ifndef WYNJNI_TESTS_FUZZ_FUZZ_TRACE_H_
#define WYNJNI_TESTS_FUZZ_FUZZ_TRACE_H_

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "trace/trace.h"

namespace wyn::fuzz {

// Past this size the file is reopened (and so emptied) before the next input.
constexpr long kTraceFileLimit = 16L << 20;

inline const std::string& TracePath() {
  static const std::string path = [] {
    // Memory-backed when there is one: every trace line is flushed.
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string p = std::string(dir) + "/wyn_fuzz_trace_" + std::to_string(getpid()) + ".trc";
    return p;
  }();
  return path;
}

inline void RemoveTraceFile() {
  TraceFlush();
  TraceClose();
  std::remove(TracePath().c_str());
}

// Call at the start of every input.
inline void KeepTraceOn() {
  static bool started = false;
  if (!started) {
    started = true;
    TraceOpen(TracePath().c_str());
    TraceEnable();
    std::atexit(RemoveTraceFile);
  }
  // The last input's lines: a caller of the core hands them over itself.
  TraceFlush();
  struct stat st;
  if (stat(TracePath().c_str(), &st) == 0 && st.st_size > kTraceFileLimit) {
    TraceClose();  // writes the detach line; the reopen empties the file
    TraceOpen(TracePath().c_str());
  }
}

}  // namespace wyn::fuzz

#endif  // WYNJNI_TESTS_FUZZ_FUZZ_TRACE_H_
