// Trace platform parts for Linux and other POSIX systems.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "trace/trace.h"

namespace wyn {

uint32_t TraceThreadId() {
  // The kernel thread id: what top, gdb and jstack's nid show.
  return static_cast<uint32_t>(syscall(SYS_gettid));
}

bool TraceLocalTime(std::time_t when, int* hour, int* minute, int* second) {
  struct tm local;
  if (localtime_r(&when, &local) == nullptr) return false;
  *hour = local.tm_hour;
  *minute = local.tm_min;
  *second = local.tm_sec;
  return true;
}

bool TraceUtcTime(std::time_t when, std::tm* out) { return gmtime_r(&when, out) != nullptr; }

const char* TraceFilePath() { return "logs/WYNjni.trc"; }

TraceFileHandle TraceFileOpen(const char* path) {
  // Created readable by the owner and the group alone (0640, less what the
  // umask takes away): it holds every user's replies. A file that is there
  // already keeps its mode. Then emptied.
  // O_APPEND: every write lands whole at the end, whichever thread makes
  // it. O_NOFOLLOW: a link planted at the file's name is not followed (and
  // what it names not emptied); there is then no trace file. O_CLOEXEC:
  // programs the process starts do not inherit the file. O_NONBLOCK: a FIFO
  // at the file's name must not hold up the load until a reader comes; only
  // a regular file is kept, and only then emptied (O_TRUNC would empty
  // whatever was opened) and made blocking again.
  int fd;
  do {
    fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0640);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kNoTraceFile;
  struct stat st;
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ftruncate(fd, 0) != 0) {
    close(fd);
    return kNoTraceFile;
  }
  return static_cast<TraceFileHandle>(fd);
}

size_t TraceFileAppend(TraceFileHandle file, const char* bytes, size_t size) {
  // One write and no second try with the rest: a second write could land
  // after another thread's lines and cut a line in two. A write that fails
  // (a full disk, the file size limit) loses its lines and nothing else;
  // the JVM ignores the SIGXFSZ that the size limit raises.
  ssize_t n;
  do {
    n = write(static_cast<int>(file), bytes, size);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? 0 : static_cast<size_t>(n);
}

void TraceFileClose(TraceFileHandle file) { close(static_cast<int>(file)); }

void TracePause() {
  const struct timespec pause = {0, 100 * 1000};
  nanosleep(&pause, nullptr);
}

namespace {

// A pthread key holds each thread's buffer, and its destructor is the C
// library's own free: the thread-exit release runs no code of this library,
// so a thread may end after the library has been unloaded. A buffer holds
// no lines then (every exported method hands its lines over before it
// returns), so freeing it is all the release does. The key is never
// deleted: threads that traced before an unload and end after it still
// free their buffers. A process has a limited number of keys, and every
// load takes one; when none can be had, lines go out from the stack.
// No thread-local variable: in a library loaded at run time the C library
// allocates a thread's thread-local block on its first use and ends the
// process when it cannot.
pthread_once_t threadKeyOnce = PTHREAD_ONCE_INIT;
pthread_key_t threadKey;
std::atomic<bool> haveThreadKey{false};

void MakeThreadKey() {
  if (pthread_key_create(&threadKey, free) == 0) haveThreadKey.store(true);
}

}  // namespace

void* TraceThreadBuffer() {
  // The key's value, not a copy: the C library clears it before it frees
  // the buffer, so library code that a later thread-exit step runs finds
  // no buffer rather than a freed one.
  return haveThreadKey.load(std::memory_order_acquire) ? pthread_getspecific(threadKey) : nullptr;
}

bool TraceKeepThreadBuffer(void* buffer) {
  pthread_once(&threadKeyOnce, MakeThreadKey);
  return haveThreadKey.load() && pthread_setspecific(threadKey, buffer) == 0;
}

void TraceForgetThreads() {
  // Nothing to do: the key and the buffers of threads still alive stay
  // theirs, and each is freed, by the C library alone, as its thread ends.
}

}  // namespace wyn
