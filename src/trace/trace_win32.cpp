// Trace platform parts for Windows.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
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
  // As fopen's "w+" opens it (created or emptied, shared for reading and
  // writing), but only a file on a disk is kept: a pipe or a device at the
  // name could hold up every write. It is emptied only once that is known.
  HANDLE handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return kNoTraceFile;
  if (GetFileType(handle) != FILE_TYPE_DISK || !SetEndOfFile(handle)) {
    CloseHandle(handle);
    return kNoTraceFile;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_TEXT);
  if (fd < 0) {
    CloseHandle(handle);
    return kNoTraceFile;
  }
  // A text stream: the C runtime writes every line end as CR LF.
  std::FILE* file = _fdopen(fd, "w+");
  if (file == nullptr) {
    _close(fd);
    return kNoTraceFile;
  }
  return reinterpret_cast<TraceFileHandle>(file);
}

size_t TraceFileAppend(TraceFileHandle file, const char* bytes, size_t size) {
  // The stream's lock keeps one fwrite whole against the others.
  const size_t n = std::fwrite(bytes, 1, size, StreamOf(file));
  std::fflush(StreamOf(file));
  return n;
}

void TraceFileClose(TraceFileHandle file) { std::fclose(StreamOf(file)); }

void TracePause() { Sleep(1); }

namespace {

// A fiber-local slot holds each thread's buffer; its callback frees the
// buffer as the thread ends, or for every thread when the slot is freed.
std::atomic<DWORD> threadSlot{FLS_OUT_OF_INDEXES};
INIT_ONCE threadSlotOnce = INIT_ONCE_STATIC_INIT;

void WINAPI ReleaseAtThreadExit(void* buffer) { std::free(buffer); }

BOOL CALLBACK MakeThreadSlot(INIT_ONCE*, void*, void**) {
  threadSlot.store(FlsAlloc(ReleaseAtThreadExit));
  return TRUE;
}

}  // namespace

void* TraceThreadBuffer() {
  const DWORD slot = threadSlot.load();
  return slot == FLS_OUT_OF_INDEXES ? nullptr : FlsGetValue(slot);
}

bool TraceKeepThreadBuffer(void* buffer) {
  InitOnceExecuteOnce(&threadSlotOnce, MakeThreadSlot, nullptr, nullptr);
  const DWORD slot = threadSlot.load();
  return slot != FLS_OUT_OF_INDEXES && FlsSetValue(slot, buffer);
}

void TraceForgetThreads() {
  // Freeing the slot releases the buffers of the threads that still have
  // one: at an unload none of them is inside the library, at a process's
  // exit they have been stopped.
  const DWORD slot = threadSlot.exchange(FLS_OUT_OF_INDEXES);
  if (slot != FLS_OUT_OF_INDEXES) FlsFree(slot);
}

}  // namespace wyn
