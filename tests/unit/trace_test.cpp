#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "reports/intake.h"
#include "test_support.h"
#include "trace/trace.h"

namespace wyn::test {
namespace {

TEST(TraceStamp, PadsTimeAndThreadId) {
  struct Case {
    int h, m, s;
    uint32_t tid;
    bool error;
    const char* want;
  } cases[] = {
      {0, 0, 0, 0, false, "[00:00:00 0x000] "},
      {9, 5, 7, 0xa, false, "[09:05:07 0x00a] "},
      {23, 59, 59, 0x1f3e, false, "[23:59:59 0x1f3e] "},
      {12, 0, 1, 0xabc, true, "[12:00:01 0xabc] Error: "},
  };
  for (const Case& c : cases) {
    char out[64];
    FormatTraceStamp(out, sizeof out, c.h, c.m, c.s, c.tid, c.error);
    EXPECT_STREQ(c.want, out);
  }
}

TEST(PrintableChar, OnlyVisibleAsciiStandsForItself) {
  for (int b = 0; b < 256; ++b) {
    const char want = (b >= 0x21 && b <= 0x7E) ? static_cast<char>(b) : '.';
    EXPECT_EQ(want, PrintableChar(static_cast<unsigned char>(b))) << "byte " << b;
  }
}

std::vector<std::string> DumpLines(const std::vector<unsigned char>& bytes) {
  TraceCapture capture;
  PrintDump(bytes.data(), 0, static_cast<int32_t>(bytes.size()));
  std::vector<std::string> lines = capture.Lines();
  if (!lines.empty()) lines.erase(lines.begin());  // the entry line holds a pointer
  return lines;
}

TEST(PrintDump, SeventeenBytesMakeAFullRowAndAOneByteRow) {
  std::vector<unsigned char> bytes;
  for (int i = 0; i < 17; ++i) bytes.push_back(static_cast<unsigned char>(0x41 + i));
  const std::vector<std::string> lines = DumpLines(bytes);
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("   0 |41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 | |ABCDEFGHIJKLMNOP|",
            lines[0]);
  EXPECT_EQ("  10 |51" + std::string(46, ' ') + "| |Q" + std::string(15, ' ') + "|", lines[1]);
  EXPECT_EQ(74u, lines[1].size());
}

TEST(PrintDump, ThirtyTwoBytesMakeExactlyTwoRows) {
  const std::vector<std::string> lines = DumpLines(std::vector<unsigned char>(32, 0x20));
  ASSERT_EQ(2u, lines.size());
  std::string hex;
  for (int i = 0; i < 16; ++i) hex += "20 ";
  EXPECT_EQ("   0 |" + hex + "| |................|", lines[0]);
  EXPECT_EQ("  10 |" + hex + "| |................|", lines[1]);
}

TEST(PrintDump, UnprintableBytesShowAsDots) {
  const std::vector<std::string> lines = DumpLines({0x00, 0x20, 0x7F, 0x80, 0xFF, 0x21, 0x7E});
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("   0 |00 20 7f 80 ff 21 7e" + std::string(48 - 20, ' ') + "| |.....!~         |",
            lines[0]);
}

// Every byte value once, in whole rows and in a row cut short, against the
// rows made with the formatted print of the format.
TEST(PrintDump, EveryByteValueInWholeAndShortRows) {
  std::vector<unsigned char> bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<unsigned char>(b));
  for (int b = 255; b >= 0; b -= 7) bytes.push_back(static_cast<unsigned char>(b));
  const std::vector<std::string> lines = DumpLines(bytes);
  ASSERT_EQ((bytes.size() + 15) / 16, lines.size());
  for (size_t row = 0; row < lines.size(); ++row) {
    std::string hex;
    std::string chars;
    for (size_t i = row * 16; i < bytes.size() && i < row * 16 + 16; ++i) {
      char pair[4];
      std::snprintf(pair, sizeof pair, "%02x ", bytes[i]);
      hex += pair;
      chars += PrintableChar(bytes[i]);
    }
    char want[128];
    std::snprintf(want, sizeof want, "%4x |%-48.48s| |%-16.16s|", static_cast<unsigned>(row * 16),
                  hex.c_str(), chars.c_str());
    EXPECT_EQ(want, lines[row]);
  }
}

TEST(PrintDump, EmptyOrReversedRangeWritesOnlyTheEntryLine) {
  const unsigned char bytes[4] = {1, 2, 3, 4};
  for (int32_t end : {0, -5}) {
    TraceCapture capture;
    PrintDump(bytes, 0, end);
    const std::vector<std::string> lines = capture.Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0u, lines[0].find("PrintDump Entry: ptr<@"));
    EXPECT_NE(std::string::npos, lines[0].find("> start<0> end<" + std::to_string(end) + ">"));
  }
}

TEST(PrintDump, RowOffsetsGrowPastFourDigits) {
  const std::vector<std::string> lines = DumpLines(std::vector<unsigned char>(0x10010, 'x'));
  ASSERT_EQ(0x1001u, lines.size());
  EXPECT_EQ(0u, lines[0xfff].find("fff0 |"));
  EXPECT_EQ(0u, lines[0x1000].find("10000 |"));
}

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

// The trace's own formatting against the C library's, for one format and
// its arguments at a buffer size.
std::string Fast(size_t size, const char* format, ...) {
  std::string out(size + 8, '#');
  va_list args;
  va_start(args, format);
  const size_t n = FormatTraceText(&out[0], size, format, args);
  va_end(args);
  if (size > 0) {
    EXPECT_EQ('\0', out[n]) << format;
  }
  return out.substr(0, size > 0 ? n : 0) + "|" + out.substr(size);
}

std::string Libc(size_t size, const char* format, ...) {
  std::string out(size + 8, '#');
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(&out[0], size, format, args);
  va_end(args);
  const size_t written = n < 0 || size == 0 ? 0 : std::min(static_cast<size_t>(n), size - 1);
  return out.substr(0, written) + "|" + out.substr(size);
}

#define EXPECT_FORMATS_AS_LIBC(format, ...)                                       \
  for (size_t size : {1024, 40, 9, 1, 0}) {                                     \
    SCOPED_TRACE(std::string(format) + " in " + std::to_string(size) + " bytes"); \
    EXPECT_EQ(Libc(size, format, __VA_ARGS__), Fast(size, format, __VA_ARGS__));  \
  }

TEST(FormatTraceText, MatchesTheCLibrary) {
  const char* const nothing = nullptr;
  EXPECT_FORMATS_AS_LIBC("Idx[%d] a=%d b=%d\n", 1, INT_MIN, INT_MAX);
  EXPECT_FORMATS_AS_LIBC("%d %d %d", 0, -1, -2147483647);
  EXPECT_FORMATS_AS_LIBC("<%s> <%s>", "", "text");
  for (const char* text : {"", "short", "exactly thirty-two characters!!!",
                           "longer than thirty-two characters, cut"}) {
    EXPECT_FORMATS_AS_LIBC("[%-32.32s] [%32.32s] [%.5s] [%10s]", text, text, text, text);
  }
  for (int width : {-300, -20, -1, 0, 3, 300}) {
    for (int precision : {-5, -1, 0, 2, 256}) {
      EXPECT_FORMATS_AS_LIBC("url<%-*.*s> <%.*s> <%*s>", width, precision, "http://x/", precision,
                             "abcdef", width, "ab");
    }
  }
  EXPECT_FORMATS_AS_LIBC("<%s> <%.3s> <%.6s> <%10s> <%-8s>", nothing, nothing, nothing, nothing,
                         nothing);
  EXPECT_FORMATS_AS_LIBC("for %c, <%5c> <%-3c>", 'x', '/', 'q');
  EXPECT_FORMATS_AS_LIBC("%zu of %zu bytes, %llu, %u, %5zu|%-7u|", size_t{0}, SIZE_MAX, ULLONG_MAX,
                         4000000000u, size_t{42}, 7u);
  EXPECT_FORMATS_AS_LIBC("100%% %s%%", "done");
  EXPECT_FORMATS_AS_LIBC("%5d|%-5d|%12d", -42, 42, INT_MIN);
  // What it leaves to the C library, each after and before conversions of
  // its own: the result is the C library's.
  EXPECT_FORMATS_AS_LIBC("%d ptr<@%p> %d", 1, static_cast<const void*>("x"), 5);
  EXPECT_FORMATS_AS_LIBC("%d %02d %s", 1, 7, "a");
  EXPECT_FORMATS_AS_LIBC("%d %x %s", 1, 255u, "a");
  EXPECT_FORMATS_AS_LIBC("%d %+d %s", 1, 3, "a");
  EXPECT_FORMATS_AS_LIBC("%d % d %s", 1, 4, "a");
  EXPECT_FORMATS_AS_LIBC("%d %5.3d %s", 1, 5, "a");
  EXPECT_FORMATS_AS_LIBC("%d %ld %s", 1, 6L, "a");
  EXPECT_FORMATS_AS_LIBC("%d %i %s", 1, 7, "a");
  EXPECT_FORMATS_AS_LIBC("%d %#x %s", 1, 8u, "a");
  EXPECT_FORMATS_AS_LIBC("%d %lld %s", 1, -9LL, "a");
  EXPECT_FORMATS_AS_LIBC("%d %zd %s", 1, static_cast<ssize_t>(-10), "a");
  EXPECT_FORMATS_AS_LIBC("%d %.3f %s", 1, 2.5, "a");
}

// One conversion at a time, with random flags, widths, values and buffer
// sizes.
TEST(FormatTraceText, MatchesTheCLibraryOnRandomConversions) {
  std::mt19937 random(20240501);
  const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int i = 0; i < 20000; ++i) {
    std::string conversion = "<%";
    if (random() % 2 == 0) conversion += "-";
    if (random() % 2 == 0) conversion += std::to_string(random() % 40);
    const int kind = static_cast<int>(random() % 5);
    if (kind == 0 && random() % 2 == 0) conversion += "." + std::to_string(random() % 40);
    conversion += kind == 0 ? "s" : kind == 1 ? "d" : kind == 2 ? "c" : kind == 3 ? "zu" : "llu";
    conversion += ">";
    const size_t size = random() % 3 == 0 ? random() % 50 : 100;
    const std::string value = text.substr(0, random() % text.size());
    const int number = static_cast<int>(random());
    SCOPED_TRACE(conversion);
    const char* format = conversion.c_str();
    const size_t unsignedSize = static_cast<size_t>(number);
    const unsigned long long unsignedLong = 0ull - static_cast<unsigned>(number);
    switch (kind) {
      case 0:
        EXPECT_EQ(Libc(size, format, value.c_str()), Fast(size, format, value.c_str()));
        break;
      case 1:
      case 2:
        EXPECT_EQ(Libc(size, format, number), Fast(size, format, number));
        break;
      case 3:
        EXPECT_EQ(Libc(size, format, unsignedSize), Fast(size, format, unsignedSize));
        break;
      default:
        EXPECT_EQ(Libc(size, format, unsignedLong), Fast(size, format, unsignedLong));
        break;
    }
  }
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
