// The reply layouts of tests/data/layouts.txt, the hand-written oracle that
// the JVM tests and the Windows test program read too, and sample replies
// made from them in which every field holds a value of its own.
#ifndef WYNJNI_TESTS_UNIT_LAYOUTS_H_
#define WYNJNI_TESTS_UNIT_LAYOUTS_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace wyn::test {

// I int32, T text, D page URL as its display text, F flag bits of an int32,
// N the page report's time text.
struct LayoutField {
  char kind;
  size_t offset = 0;
  uint32_t width = 0;  // a text's width, or the mask of F
};

struct Layout {
  std::string decoder;
  std::vector<int32_t> types;
  size_t firstEntry = 0;  // the header's size, or the record's
  size_t entrySize = 0;
  long countAt = -1;  // -1: one record, no entries
  std::string header, entry;
  std::vector<LayoutField> headerArgs, entryArgs;
  long urlLenAt = -1;
  long resultAt = -1;
  std::map<size_t, int32_t> headerInts;
  std::map<size_t, std::vector<int32_t>> entryInts;

  bool HasEntries() const { return countAt >= 0; }
};

// Every layout of the file, in its order; the test fails if it cannot be read.
const std::vector<Layout>& Layouts();
const Layout& LayoutOf(int32_t type);

// One argument as a sample's decoder must pass it.
struct ExpectedArg {
  LayoutField field;
  int32_t value = 0;      // I, F
  std::string text;       // T: the field's text; D: the URL's display text
  size_t at = 0;          // T: where the field begins in the reply
};

struct ExpectedCall {
  std::string method;
  bool entry = false;
  std::vector<ExpectedArg> args;
};

// How a sample's texts are made.
enum class SampleTexts {
  kAscii,    // "h52", "e2_0": short ASCII
  kUtf8,     // with a two-byte and a four-byte character
  kLatin1,   // with a lone 0xE9
  kNative,   // with a C0 80 (modified UTF-8 only) and a stray byte after a valid one
};

struct Sample {
  std::vector<uint8_t> reply;
  int32_t result = 0;
  std::vector<ExpectedCall> calls;
};

// A reply of `type` holding `entries` entries (its count says as much).
Sample MakeSample(int32_t type, int entries, SampleTexts texts = SampleTexts::kAscii);

}  // namespace wyn::test

#endif  // WYNJNI_TESTS_UNIT_LAYOUTS_H_
