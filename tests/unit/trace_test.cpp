#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "reports/intake.h"
#include "test_support.h"
#include "trace/hex_dump.h"
#include "trace/trace.h"
#include "trace/trace_lines.h"

// The tests' allocator: it refuses a trace buffer to a thread that asks it
// to, as when memory has run out. Not in the sanitizer builds, whose
// allocator must see every block it is given back, nor in a build linked
// with the static C library (the 32-bit one), whose malloc is not to be
// replaced.
namespace wyn::test {
namespace {
extern thread_local bool refuseTraceBuffers;
}  // namespace
}  // namespace wyn::test

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !defined(WYN_STATIC_LIBC)
extern "C" void* __libc_malloc(std::size_t size);

extern "C" void* malloc(std::size_t size) noexcept {
  if (wyn::test::refuseTraceBuffers && size >= wyn::kTraceBufferSize) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}
#endif

namespace wyn::test {
namespace {

TEST(TraceWriteF, CutsOverlongTextsAtTheBuffer) {
  struct Case {
    void (*write)(const char* format, ...);
    size_t size;
    const char* prefix;
  } cases[] = {
      {TraceWriteF, kTraceLineSize, ""},
      {TraceErrorF, kTraceLineSize, "Error: "},
      {TraceWriteLongF, kLongTraceLineSize, ""},
      {TraceErrorLongF, kLongTraceLineSize, "Error: "},
  };
  const std::string longText(5000, 'a');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    TraceCapture capture;
    c.write("<%s>\n", longText.c_str());
    EXPECT_EQ(std::string(c.prefix) + "<" + std::string(c.size - 2, 'a'), capture.Text());
  }
}

TEST(TraceWriteF, WritesNothingWhileTracingIsOff) {
  TraceCapture capture;
  {
    TracingOff off;
    TraceWriteF("%s\n", "normal");
    TraceWriteLongF("%s\n", "long");
    TraceErrorF("%s\n", "error");
    TraceErrorLongF("%s\n", "long error");
  }
  EXPECT_EQ("Error: error\nError: long error\n", capture.Text());
}

TEST(TraceWrite, TextStartingWithNewlineLeavesTheStampAlone) {
  TraceCapture capture;
  TraceWrite("\nhello\n");
  TraceError("oops\n");
  TraceWrite(nullptr);
  TraceError(nullptr);
  EXPECT_EQ("\nhello\nError: oops\n", capture.Text());
}

// A scratch directory of the test's own, removed with what it holds.
class ScratchDir {
 public:
  ScratchDir() {
    char path[] = "/tmp/wyn_trace_test_XXXXXX";
    if (mkdtemp(path) != nullptr) path_ = path;
  }
  ~ScratchDir() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path) {
  std::string out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) out.append(buf, n);
  std::fclose(file);
  return out;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, file);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

// A limit on the size of the files the process writes, as a full disk or
// `ulimit -f` sets one, for the object's lifetime. The JVM ignores the
// SIGXFSZ that a write past it raises; so does the test while it lasts.
class FileSizeLimit {
 public:
  FileSizeLimit() : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    EXPECT_EQ(0, getrlimit(RLIMIT_FSIZE, &old_));
  }
  ~FileSizeLimit() {
    Lift();
    std::signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  void Set(long bytes) {
    struct rlimit limit = old_;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
  }
  void Lift() { ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &old_)); }

 private:
  void (*handler_)(int);
  struct rlimit old_;
};

// The file as the load hook opens it: emptied, appended to, not inherited
// by programs the process starts. Created readable by its owner and group
// alone (0640, less what the umask takes away); a file that is there
// already keeps its mode.
TEST(TraceFile, IsEmptiedAppendedToAndNotInheritedAndNewOnesAreOwnerAndGroupOnly) {
  const struct {
    mode_t umask;
    int existing;  // the mode of the file that is there already; -1: none
    mode_t mode;
  } cases[] = {
      {022, -1, 0640}, {077, -1, 0600}, {0, -1, 0640}, {027, -1, 0640},
      {022, 0600, 0600}, {022, 0644, 0644}, {077, 0666, 0666},
  };
  for (const auto& c : cases) {
    char what[64];
    if (c.existing < 0) {
      std::snprintf(what, sizeof what, "umask %03o, created", static_cast<unsigned>(c.umask));
    } else {
      std::snprintf(what, sizeof what, "umask %03o, existing %03o", static_cast<unsigned>(c.umask),
                    static_cast<unsigned>(c.existing));
    }
    SCOPED_TRACE(what);
    ScratchDir dir;
    const std::string path = dir / "WYNjni.trc";
    WriteFile(path, "the last run's lines\n");
    if (c.existing < 0) {
      ASSERT_EQ(0, unlink(path.c_str()));  // created anew: the mode shows
    } else {
      ASSERT_EQ(0, chmod(path.c_str(), static_cast<mode_t>(c.existing)));
    }
    const mode_t old = umask(c.umask);
    {
      OtherTraceFile trace(path);
      umask(old);
      ASSERT_TRUE(TraceErrorOn());
      const int fd = static_cast<int>(traceFile.load());
      EXPECT_NE(0, fcntl(fd, F_GETFD) & FD_CLOEXEC);
      EXPECT_NE(0, fcntl(fd, F_GETFL) & O_APPEND);
      struct stat st;
      ASSERT_EQ(0, stat(path.c_str(), &st));
      EXPECT_EQ(c.mode, st.st_mode & 0777);
      EXPECT_EQ(0, st.st_size);
    }
    umask(old);
  }
  ScratchDir dir;
  const std::string path = dir / "WYNjni.trc";
  WriteFile(path, "the last run's lines\n");
  {
    OtherTraceFile trace(path);
    EXPECT_EQ(0, FileSize(path)) << "emptied at load";
    TraceWrite("one\n");
    TraceFlush();
  }
  EXPECT_EQ("one\nDLL_PROCESS_DETACH: closing trace file.", StripStamps(ReadFile(path)));
}

// A link planted at the file's name: not followed, so what it names is
// neither emptied nor created, and there is no trace file.
TEST(TraceFile, ALinkAtItsNameMeansNoTraceFile) {
  for (bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
    ScratchDir dir;
    const std::string target = dir / "elsewhere.txt";
    if (!dangling) WriteFile(target, "not the library's\n");
    ASSERT_EQ(0, symlink(target.c_str(), (dir / "WYNjni.trc").c_str()));
    {
      OtherTraceFile trace(dir / "WYNjni.trc");
      EXPECT_FALSE(TraceErrorOn());
      TraceError("nowhere\n");
      TraceFlush();
    }
    if (dangling) {
      EXPECT_EQ(-1, FileSize(target)) << "created through the link";
    } else {
      EXPECT_EQ("not the library's\n", ReadFile(target));
    }
  }
}

// A file that cannot grow loses lines and nothing else. A write that the
// limit cuts short leaves the file inside a line; the next write that gets
// through ends that line first, so every stamp still starts a line.
TEST(TraceFile, ThatCannotGrowLosesLinesButKeepsItsShape) {
  ScratchDir dir;
  const std::string path = dir / "WYNjni.trc";
  {
    FileSizeLimit limit;
    OtherTraceFile trace(path);
    TraceWrite("whole line 1\n");
    TraceFlush();
    const long whole = FileSize(path);
    limit.Set(whole + 30);
    TraceWrite("cut line 2, longer than what fits\n");
    TraceWrite("lost line 3\n");
    TraceFlush();  // written in part, up to the limit
    EXPECT_EQ(whole + 30, FileSize(path));
    TraceWrite("lost line 4\n");
    TraceFlush();  // not written at all
    EXPECT_EQ(whole + 30, FileSize(path));
    limit.Lift();
    TraceWrite("whole line 5\n");
    TraceFlush();
  }
  const std::vector<std::string> lines = SplitLines(ReadFile(path));
  ASSERT_EQ(4u, lines.size());
  static const std::regex kStamp(R"(\[\d\d:\d\d:\d\d 0x[0-9a-f]{3,}\] .*)");
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, kStamp)) << line;
  EXPECT_EQ("whole line 1", StripStamps(lines[0]));
  const std::string cut = StripStamps(lines[1]);
  EXPECT_FALSE(cut.empty());
  EXPECT_EQ(0u, std::string("cut line 2, longer than what fits").rfind(cut, 0)) << cut;
  EXPECT_EQ("whole line 5", StripStamps(lines[2]));
  EXPECT_EQ("DLL_PROCESS_DETACH: closing trace file.", StripStamps(lines[3]));
}

// A full disk: every write fails (a file size limit of 0 here), and
// decoding goes on as ever.
TEST(TraceFile, OnAFullDiskDecodingGoesOnUnaffected) {
  ReplyBuilder b(80);
  b.Int(52, 1).Int(56, 2).Int(60, 3).Int(64, 4).Int(68, 5).Int(72, 6).Int(76, 7);
  RecordingSink expected;
  const MapOutcome want = MapData(b.bytes().data(), b.bytes().size(), 17, expected);
  ScratchDir dir;
  const std::string path = dir / "WYNjni.trc";
  FileSizeLimit limit;
  OtherTraceFile trace(path);
  ASSERT_TRUE(TraceErrorOn());
  limit.Set(0);
  RecordingSink sink;
  const MapOutcome got = MapData(b.bytes().data(), b.bytes().size(), 17, sink);
  TraceFlush();
  EXPECT_EQ(0, FileSize(path));
  EXPECT_EQ(want.kind, got.kind);
  EXPECT_EQ(want.result, got.result);
  EXPECT_EQ(expected.calls, sink.calls);
}

// How many write system calls the process has made, or -1 where they
// cannot be told from others: where the system does not count them, or
// under valgrind, whose scheduler writes to a pipe of its own.
long WriteCalls() {
  const char* preload = std::getenv("LD_PRELOAD");
  if (preload != nullptr && std::strstr(preload, "vgpreload") != nullptr) return -1;
  std::FILE* io = std::fopen("/proc/self/io", "r");
  if (io == nullptr) return -1;
  long calls = -1;
  char line[128];
  while (std::fgets(line, sizeof line, io) != nullptr) {
    if (std::sscanf(line, "syscw: %ld", &calls) == 1) break;
  }
  std::fclose(io);
  return calls;
}

// The line end that a cut line lacks goes out in the same write as the
// lines after it: a write of its own could let another thread's lines in
// between, onto the end of the cut line.
TEST(TraceFile, TheCutLinesEndGoesOutWithTheNextLines) {
  ScratchDir dir;
  const std::string path = dir / "WYNjni.trc";
  long writes = -1;
  {
    FileSizeLimit limit;
    OtherTraceFile trace(path);
    limit.Set(20);
    TraceWrite("cut line, longer than what fits\n");
    TraceFlush();
    limit.Lift();
    ASSERT_EQ(20, FileSize(path));
    TraceWrite("next line\n");
    const long before = WriteCalls();
    TraceFlush();
    if (before >= 0) writes = WriteCalls() - before;
  }
  const std::vector<std::string> lines = SplitLines(ReadFile(path));
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ(20u, lines[0].size());
  EXPECT_EQ("next line", StripStamps(lines[1]));
  if (writes < 0) GTEST_SKIP() << "no count of write calls in /proc/self/io";
  EXPECT_EQ(1, writes);
}

// Only a regular file is a trace file. A FIFO at its name would hold up
// the load until a reader comes (or every write once its pipe is full); it
// and anything else that is not a regular file is left as it is, and the
// library works on without a trace file.
TEST(TraceFile, OnlyARegularFileIsATraceFile) {
  enum Kind { kFifo, kFifoWithReader, kDirectory, kDevice };
  for (Kind kind : {kFifo, kFifoWithReader, kDirectory, kDevice}) {
    SCOPED_TRACE(kind);
    ScratchDir dir;
    std::string path = dir / "WYNjni.trc";
    int reader = -1;
    if (kind == kFifo || kind == kFifoWithReader) {
      ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
      if (kind == kFifoWithReader) {
        reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
      }
    } else if (kind == kDirectory) {
      ASSERT_EQ(0, mkdir(path.c_str(), 0700));
    } else {
      path = "/dev/null";
    }
    {
      OtherTraceFile trace(path);
      EXPECT_FALSE(TraceErrorOn());
      RecordingSink sink;
      EXPECT_EQ(1, MapData(nullptr, 0, 1, sink).result);  // works on, its error line nowhere
    }
    struct stat st;
    ASSERT_EQ(0, lstat(path.c_str(), &st));
    EXPECT_FALSE(S_ISREG(st.st_mode));
    if (reader >= 0) {
      char byte;
      EXPECT_EQ(0, read(reader, &byte, 1)) << "something was written into the FIFO";
      close(reader);
    }
  }
}

// A write of another thread under way when the library is detached: the
// detach waits for it about a tenth of a second, no longer, and writes its
// line; the file stays open for the writer.
TEST(TraceFile, DetachWaitsForAWriteUnderWayAboutATenthOfASecond) {
  ScratchDir dir;
  const std::string path = dir / "WYNjni.trc";
  {
    OtherTraceFile trace(path);
    TraceWrite("before\n");
    TraceFlush();
    const int fd = static_cast<int>(traceFile.load());
    double waited = 0;
    {
      const TraceWriterInside stuck;  // as a thread held inside its write
      const auto start = std::chrono::steady_clock::now();
      TraceClose();
      waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      EXPECT_NE(-1, fcntl(fd, F_GETFD)) << "closed under a writer";
    }
    EXPECT_GE(waited, 0.1);
    EXPECT_LT(waited, 2.0);
    close(fd);  // the writer's end: the process would close it
  }
  EXPECT_EQ("before\nDLL_PROCESS_DETACH: closing trace file.", StripStamps(ReadFile(path)));
}

// A thread whose trace buffer cannot be had (no memory for it): its lines
// go out from the stack as they are made, and read as any thread's do.
// Long texts are cut at the longest line's size.
void TraceSomeLines() {
  TraceWriteF("a line of %d\n", 1);
  TraceErrorF("an error line of %s\n", "two");
  TraceWrite("\nthree\n");
  TraceWriteLongF("<%s>\n", std::string(5000, 'l').c_str());
  TraceError((std::string(5000, 'e') + "\n").c_str());
  std::vector<unsigned char> bytes(1000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
  PrintDump(bytes.data(), 0, static_cast<int32_t>(bytes.size()));
  TraceWriteF("%s\n", "last");
}

thread_local bool refuseTraceBuffers = false;

TEST(TraceBuffer, WithoutOneLinesGoOutAtOnceFromTheStack) {
  TraceCapture buffered;
  std::thread([] {
    TraceSomeLines();
    TraceFlush();
  }).join();
  const std::string want = buffered.Text();

  TraceCapture unbuffered;
  std::string inFile;
  bool refused = false;
  std::thread([&] {
    refuseTraceBuffers = true;
    // Through a pointer, so that the probe is not the inlined allocator
    // above but whatever the library's own calls reach.
    void* (*volatile allocate)(std::size_t) = std::malloc;
    void* buffer = allocate(kTraceBufferSize + 1);
    refused = buffer == nullptr;
    std::free(buffer);
    if (!refused) return;
    TraceSomeLines();
    inFile = unbuffered.TextInFile();  // nothing waits for a boundary
  }).join();
  if (!refused) {
    GTEST_SKIP() << "the allocator is not the test's own (a sanitizer's, valgrind's, a static build's)";
  }
  EXPECT_EQ(unbuffered.Text(), inFile);
  // The dump's entry line shows the bytes' address, which differs; the
  // text of 5000 bytes is cut at the most that the stack holds.
  static const std::regex kPointer("ptr<@[^>]*>");
  std::string expected = std::regex_replace(want, kPointer, "ptr<@>");
  expected.replace(expected.find("eee"), 5001, std::string(kLongTraceLineSize, 'e'));
  EXPECT_EQ(expected, std::regex_replace(inFile, kPointer, "ptr<@>"));
}

// True when mallinfo2 counts what malloc hands out (not so under a
// sanitizer's or valgrind's allocator).
bool AllocatorCounts() {
  const size_t before = mallinfo2().uordblks;
  void* block = std::malloc(100000);
  const bool counts = mallinfo2().uordblks >= before + 100000;
  std::free(block);
  return counts;
}

// A thread's buffer is freed when it ends: by then its lines have gone out
// at the boundary every exported method ends with. (tests/unload/ frees
// them after the library has been unloaded.)
TEST(TraceBuffer, AThreadsBufferIsFreedWhenItEnds) {
  TraceCapture capture;
  const size_t before = mallinfo2().uordblks;
  size_t whileAlive = 0;
  std::thread([&] {
    TraceWriteF("a line of the thread's %d\n", 7);
    whileAlive = mallinfo2().uordblks;
    TraceHandOver();  // as an exported method returns
  }).join();
  EXPECT_EQ("a line of the thread's 7\n", capture.TextInFile());
  if (!AllocatorCounts()) {
    GTEST_SKIP() << "the allocator keeps no statistics (a sanitizer's or valgrind's)";
  }
  EXPECT_GE(whileAlive, before + kTraceBufferSize);
  EXPECT_LT(mallinfo2().uordblks, before + kTraceBufferSize);
}

// Threads that write at once: every line whole, each thread's lines in the
// order it wrote them.
TEST(TraceFile, LinesOfThreadsWritingAtOnceStayWhole) {
  constexpr int kThreads = 4;
  constexpr int kLines = 5000;
  TraceCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        TraceWriteF("thread %d line %d of %d\n", t, i, kLines);
        if (i % 7 == 6) TraceFlush();  // as at a callback
      }
      TraceFlush();  // as before a call returns
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::string raw = capture.TextInFile();
  static const std::regex kLine(R"(thread (\d) line (\d+) of 5000)");
  int next[kThreads] = {};
  for (const std::string& line : SplitLines(raw)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, kLine)) << line;
    const int t = std::stoi(m[1]);
    EXPECT_EQ(next[t], std::stoi(m[2])) << "thread " << t;
    next[t] = std::stoi(m[2]) + 1;
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(kLines, next[t]);
}

}  // namespace
}  // namespace wyn::test
