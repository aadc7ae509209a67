// Checks of the frame that every list decoder shares (header call, entry
// loop, layout check, failing calls), run over a table of decoders.
#ifndef WYNJNI_TESTS_UNIT_LIST_DECODER_CHECKS_H_
#define WYNJNI_TESTS_UNIT_LIST_DECODER_CHECKS_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "reports/decoder.h"
#include "test_support.h"

namespace wyn::test {

// Where a list decoder finds its count and its entries.
struct ListLayout {
  const char* name;
  Decoder decode;
  size_t countAt;
  size_t firstEntry;
  size_t entrySize;
  const char* entryMethod;
};

inline std::string ExitLine(const ListLayout& layout, int status) {
  return std::string(layout.name) + " Exit: status=" + std::to_string(status);
}

inline bool HasEntryLine(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.rfind("Idx[", 0) == 0) return true;
  }
  return false;
}

inline bool HasErrorLine(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.rfind("Error: ", 0) == 0) return true;
  }
  return false;
}

// A count of 0 or below: the header call alone, status 0.
inline void ExpectHeaderOnly(const ListLayout& layout, int32_t count) {
  SCOPED_TRACE(std::string(layout.name) + " reportEntryCt=" + std::to_string(count));
  ReplyBuilder reply(layout.firstEntry);
  reply.Int(layout.countAt, count);
  RecordingSink sink;
  TraceCapture capture;
  EXPECT_EQ(0, layout.decode(reply.reply(), sink));
  ASSERT_EQ(1u, sink.calls.size());
  EXPECT_EQ(0u, sink.calls[0].rfind("setData(", 0));
  const std::vector<std::string> lines = capture.Lines();
  EXPECT_FALSE(HasEntryLine(lines));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(ExitLine(layout, 0), lines.back());
}

// A reply of `size` bytes that cannot hold `count` entries: refused before
// any method is looked up or called.
inline void ExpectRefused(const ListLayout& layout, int32_t count, size_t size) {
  SCOPED_TRACE(std::string(layout.name) + " reportEntryCt=" + std::to_string(count) +
               " size=" + std::to_string(size));
  ReplyBuilder reply(size);
  reply.Int(layout.countAt, count).Resize(size);
  RecordingSink sink;
  // Should the reply be taken after all, the header call ends the run at
  // once instead of looping over a count of billions.
  sink.failAtCall = 1;
  TraceCapture capture;
  EXPECT_EQ(1, layout.decode(reply.reply(), sink));
  EXPECT_TRUE(sink.bound.empty());
  EXPECT_TRUE(sink.calls.empty());
  const std::vector<std::string> lines = capture.Lines();
  EXPECT_TRUE(HasErrorLine(lines));
  EXPECT_FALSE(HasEntryLine(lines));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(ExitLine(layout, 1), lines.back());
}

// A reply with two entries whose `failAtCall`-th call fails (1: setData,
// 2: the first entry): nothing is called after it, status 1.
inline void ExpectStopAtFailedCall(const ListLayout& layout, int failAtCall) {
  SCOPED_TRACE(std::string(layout.name) + " failAtCall=" + std::to_string(failAtCall));
  ReplyBuilder reply(layout.firstEntry + 2 * layout.entrySize);
  reply.Int(layout.countAt, 2);
  RecordingSink sink;
  sink.failAtCall = failAtCall;
  TraceCapture capture;
  EXPECT_EQ(1, layout.decode(reply.reply(), sink));
  EXPECT_EQ(static_cast<size_t>(failAtCall), sink.calls.size());
  const std::vector<std::string> lines = capture.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(ExitLine(layout, 1), lines.back());
  for (const std::string& line : lines) EXPECT_NE(0u, line.rfind("Idx[2]", 0)) << line;
}

// A report object without the add-entry method: no call at all, status 1.
inline void ExpectNoCallWithoutEntryMethod(const ListLayout& layout) {
  SCOPED_TRACE(layout.name);
  ReplyBuilder reply(layout.firstEntry + layout.entrySize);
  reply.Int(layout.countAt, 1);
  RecordingSink sink;
  sink.missingMethod = layout.entryMethod;
  TraceCapture capture;
  EXPECT_EQ(1, layout.decode(reply.reply(), sink));
  EXPECT_TRUE(sink.calls.empty());
  const std::vector<std::string> lines = capture.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(ExitLine(layout, 1), lines.back());
}

// The frame checks over a table of list decoders.
inline void ExpectListFrame(const ListLayout& layout) {
  for (int32_t count : {0, -1, INT32_MIN}) ExpectHeaderOnly(layout, count);

  const size_t twoEntries = layout.firstEntry + 2 * layout.entrySize;
  ExpectRefused(layout, 2, twoEntries - 1);
  ExpectRefused(layout, 1, layout.firstEntry);
  ExpectRefused(layout, 0, layout.firstEntry - 1);
  // Counts whose entries would wrap a 32-bit size.
  ExpectRefused(layout, INT32_MAX, twoEntries);
  ExpectRefused(layout, static_cast<int32_t>(UINT32_MAX / layout.entrySize + 1), twoEntries);

  ExpectStopAtFailedCall(layout, 1);
  ExpectStopAtFailedCall(layout, 2);
  ExpectNoCallWithoutEntryMethod(layout);
}

// A text of exactly `width` bytes, so that the field holds no NUL.
inline std::string Pad(std::string text, size_t width, char fill) {
  text.resize(width, fill);
  return text;
}

}  // namespace wyn::test

#endif  // WYNJNI_TESTS_UNIT_LIST_DECODER_CHECKS_H_
