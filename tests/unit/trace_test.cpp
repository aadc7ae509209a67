#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(TraceWrite, TextStartingWithNewlineLeavesTheStampAlone) {
  TraceCapture capture;
  TraceWrite("\nhello\n");
  TraceError("oops\n");
  TraceWrite(nullptr);
  TraceError(nullptr);
  EXPECT_EQ("\nhello\nError: oops\n", capture.Text());
}

}  // namespace
}  // namespace wyn::test
