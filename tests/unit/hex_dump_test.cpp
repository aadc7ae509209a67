/*
 * Checks the text PrintDump writes to the trace for a byte range: one entry line, then one row for
 * every 16 bytes with offset, hex column and character column. DumpLines captures the trace, calls
 * PrintDump and drops the entry line, so most tests compare finished rows with literal strings or
 * with rows built by snprintf. The empty range test captures the trace itself, because the entry
 * line is what it checks.
 */
#include "trace/hex_dump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"

namespace wyn::test {
namespace {

// The character column's rule: the 94 visible ASCII characters stand for
// themselves, every other byte for '.'.
char Shown(unsigned char byte) {
  return byte >= 0x21 && byte <= 0x7E ? static_cast<char>(byte) : '.';
}

std::vector<std::string> DumpLines(const std::vector<unsigned char>& bytes) {
  // The capture has to exist before PrintDump runs, or the lines would not land in it.
  TraceCapture capture;
  PrintDump(bytes.data(), 0, static_cast<int32_t>(bytes.size()));
  std::vector<std::string> lines = capture.Lines();
  if (!lines.empty()) lines.erase(lines.begin());  // the entry line holds a pointer
  return lines;
}

// The short row keeps the full width: "51" plus 46 blanks fills the 48-character hex column, and Q
// plus 15 blanks the 16-character one. With 6 characters of offset and 4 of bars and gap that
// makes 74.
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

// An exact multiple of 16 must not add an empty third row.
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
  // Steps of 7 from 255 down to 3 add 37 bytes, 293 in all, so the 19th row holds only 5.
  for (int b = 255; b >= 0; b -= 7) bytes.push_back(static_cast<unsigned char>(b));
  const std::vector<std::string> lines = DumpLines(bytes);
  ASSERT_EQ((bytes.size() + 15) / 16, lines.size());
  for (size_t row = 0; row < lines.size(); ++row) {
    std::string hex;
    std::string chars;
    for (size_t i = row * 16; i < bytes.size() && i < row * 16 + 16; ++i) {
      // Two hex digits, a blank and the closing NUL.
      char pair[4];
      std::snprintf(pair, sizeof pair, "%02x ", bytes[i]);
      hex += pair;
      chars += Shown(bytes[i]);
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
  // Four digits are a minimum width: row 0xfff starts at fff0, and the next offset, 10000, widens
  // the line instead of being cut.
  EXPECT_EQ(0u, lines[0xfff].find("fff0 |"));
  EXPECT_EQ(0u, lines[0x1000].find("10000 |"));
}

}  // namespace
}  // namespace wyn::test
