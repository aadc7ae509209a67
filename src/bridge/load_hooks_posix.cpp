// Library attach and detach on POSIX systems: the loader's constructor and
// destructor hooks take the place of the Windows library entry.
#include "trace/trace.h"

namespace {

__attribute__((constructor)) void WynLibraryAttach() {
  // Relative to the process's current directory at load time.
  wyn::TraceOpen(wyn::TraceFilePath());
}

__attribute__((destructor)) void WynLibraryDetach() {
  wyn::TraceClose();
  wyn::TraceForgetThreads();
}

}  // namespace
