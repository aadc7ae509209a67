// The frame that every list decoder shares (layout check, header call, entry
// loop, failing calls), tested once over all of them: list_frame_test.cpp
// holds the tests, and each decoder's test file instantiates them with its
// own replies.
#ifndef WYNJNI_TESTS_UNIT_LIST_FRAME_H_
#define WYNJNI_TESTS_UNIT_LIST_FRAME_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "reports/decoder.h"
#include "test_support.h"

namespace wyn::test {

// One list decoder as the frame tests see it.
struct ListDecoder {
  const char* name;  // the decoder's name in its entry and exit lines
  Decoder decode;
  // The methods looked up, "name signature": the header's and the add-entry one.
  std::vector<std::string> methods;
  // How the trace line of an entry begins; null for a decoder that writes
  // no line per entry.
  const char* entryLine;
  // A reply whose header announces `count` entries and that holds the first
  // `entries` (0 to 3) of three valid ones; junk where the test sets nothing.
  std::function<ReplyBuilder(int32_t count, int entries)> build;
  // The header call of such a reply; "<time>" stands for the page report's
  // time of decoding.
  std::function<std::string(int32_t count)> header;
  // The add-entry calls of build(3, 3).
  std::vector<std::string> entries;
  // A reply, and the trace text of its decoding from entry line to exit line.
  std::function<ReplyBuilder()> tracedReply;
  std::string trace;
};

inline void PrintTo(const ListDecoder& d, std::ostream* os) { *os << d.name; }

inline std::string ListDecoderName(const ::testing::TestParamInfo<ListDecoder>& info) {
  return info.param.name;
}

class ListFrameTest : public ::testing::TestWithParam<ListDecoder> {};

// The page and stream decoders, whose lists end at an entry with a URL
// length below 10.
struct UrlListDecoder {
  const char* name;
  Decoder decode;
  const char* entryLine;  // as in ListDecoder
  // A reply of one entry per URL length, all with the same URL.
  std::function<ReplyBuilder(const std::vector<int32_t>& urlLens)> build;
  std::string header;                     // the header call; "<time>" as above
  std::function<std::string(int k)> entry;  // the call of entry k
};

inline void PrintTo(const UrlListDecoder& d, std::ostream* os) { *os << d.name; }

inline std::string UrlListDecoderName(const ::testing::TestParamInfo<UrlListDecoder>& info) {
  return info.param.name;
}

class UrlListEndTest : public ::testing::TestWithParam<UrlListDecoder> {};

}  // namespace wyn::test

#endif  // WYNJNI_TESTS_UNIT_LIST_FRAME_H_
