// Library attach and detach on Windows.
#include <windows.h>

#include "trace/trace.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      wyn::TraceOpen(wyn::TraceFilePath());
      break;
    case DLL_PROCESS_DETACH:
      wyn::TraceClose();
      // At an unload the threads' trace buffers are released. At the
      // process's exit (reserved set) they are left to it: its other threads
      // were stopped wherever they were, perhaps inside the heap.
      if (reserved == nullptr) wyn::TraceForgetThreads();
      break;
    default:  // thread attach and detach: nothing
      break;
  }
  return TRUE;
}
