// Library attach and detach on Windows.
#include <windows.h>

#include "trace/trace.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD reason, LPVOID /*reserved*/) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      wyn::TraceOpen(wyn::TraceFilePath());
      break;
    case DLL_PROCESS_DETACH:
      wyn::TraceClose();
      break;
    default:  // thread attach and detach: nothing
      break;
  }
  return TRUE;
}
