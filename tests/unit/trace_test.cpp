#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "reports/intake.h"
#include "test_support.h"
#include "trace/trace.h"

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

// The file as the load hook opens it: emptied, appended to, not inherited
// by programs the process starts, created as fopen's "w+" creates a file.
TEST(TraceFile, IsEmptiedAppendedToAndNotInheritedWithFopensPermissions) {
  const struct {
    mode_t umask;
    mode_t mode;
  } cases[] = {{022, 0644}, {077, 0600}, {0, 0666}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.umask);
    ScratchDir dir;
    const std::string path = dir / "WYNjni.trc";
    WriteFile(path, "the last run's lines\n");
    ASSERT_EQ(0, unlink(path.c_str()));  // created anew: the mode shows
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
  // The JVM ignores SIGXFSZ; so does this test while it runs.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit old;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
  {
    OtherTraceFile trace(path);
    TraceWrite("whole line 1\n");
    TraceFlush();
    const long whole = FileSize(path);
    struct rlimit limit = old;
    limit.rlim_cur = static_cast<rlim_t>(whole + 30);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
    TraceWrite("cut line 2, longer than what fits\n");
    TraceWrite("lost line 3\n");
    TraceFlush();  // written in part, up to the limit
    EXPECT_EQ(whole + 30, FileSize(path));
    TraceWrite("lost line 4\n");
    TraceFlush();  // not written at all
    EXPECT_EQ(whole + 30, FileSize(path));
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &old));
    TraceWrite("whole line 5\n");
    TraceFlush();
  }
  std::signal(SIGXFSZ, oldHandler);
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

// A full disk: every write fails, and decoding goes on as ever.
TEST(TraceFile, OnAFullDiskDecodingGoesOnUnaffected) {
  ReplyBuilder b(80);
  b.Int(52, 1).Int(56, 2).Int(60, 3).Int(64, 4).Int(68, 5).Int(72, 6).Int(76, 7);
  RecordingSink expected;
  const MapOutcome want = MapData(b.bytes().data(), b.bytes().size(), 17, expected);
  OtherTraceFile trace("/dev/full");
  if (!TraceErrorOn()) GTEST_SKIP() << "no /dev/full here";
  RecordingSink sink;
  const MapOutcome got = MapData(b.bytes().data(), b.bytes().size(), 17, sink);
  TraceFlush();
  EXPECT_EQ(want.kind, got.kind);
  EXPECT_EQ(want.result, got.result);
  EXPECT_EQ(expected.calls, sink.calls);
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
