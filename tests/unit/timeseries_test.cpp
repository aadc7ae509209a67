// Per-URL time-series decoders: reliability, availability, response time,
// serviceability (their frame, calls and lines: list_frame_test.cpp).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "reports/decoder.h"
#include "test_support.h"

namespace wyn::test {
namespace {

using Strings = std::vector<std::string>;

// Serviceability: entry 1 at 912, 80 bytes each.
ReplyBuilder ServiceabilityReply(int32_t count, int entries) {
  ReplyBuilder b = JunkReply(912 + 80 * static_cast<size_t>(entries));
  b.Str(4, Z("SERVICEABLE_RPT")).Str(52, Z("Frankfurt-2")).Int(308, count);
  b.Int(312, 61).Int(316, 62);
  b.Str(320, Z("2024-03-01 00:00:00")).Str(353, Z("2024-03-01 23:59:59"));
  b.Int(388, 63);
  b.Str(392, Z("http://shop.example.com/cart")).Int(648, 28);
  for (int k = 1; k <= entries; ++k) {
    const size_t at = 912 + 80 * static_cast<size_t>(k - 1);
    const std::string d = std::to_string(k);
    b.Str(at, Z("2024-03-0" + d + " 01:00:00")).Str(at + 33, Z("2024-03-0" + d + " 01:30:00"));
    b.Int(at + 68, 1800 + k).Int(at + 72, 10 + k);
  }
  return b;
}

// A text that fills its field ends at the field's width, not at the next
// field's bytes; the entry line shows the first 32 characters.
TEST(TimeSeries, TextWithoutNulIsTakenAtItsWidth) {
  ReplyBuilder b = ServiceabilityReply(1, 1);
  const std::string url(256, 'u');
  const std::string stamp(33, 'A');
  b.Str(392, url).Str(912, stamp);  // urlLen and downTimeStampEnd follow directly
  RecordingSink sink;
  TraceCapture capture;
  EXPECT_EQ(0, ProcessServiceabilityData(b.reply(), sink).result);
  const Strings want = {
      "setData(63,62,61,\"" + url + "\",\"Frankfurt-2\",\"2024-03-01 00:00:00\","
      "\"2024-03-01 23:59:59\")",
      "addServiceabilityEntry(\"" + stamp + "\",\"2024-03-01 01:30:00\",1801,11)"};
  EXPECT_EQ(want, sink.calls);
  const std::string text = capture.Text();
  EXPECT_NE(std::string::npos, text.find(" url<" + url + "> urlLen=28 ")) << text;
  EXPECT_NE(std::string::npos,
            text.find("Idx[1] downTimeStampStart[" + std::string(32, 'A') + "] downTimeStampEnd["))
      << text;
}

}  // namespace
}  // namespace wyn::test
