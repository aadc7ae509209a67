// The measure of a text field, against a byte-at-a-time reading of it: every
// width that the wide and the narrow loops and the byte tail split
// differently, a NUL at every place, a byte above 0x7F before, at and after
// it, and the copy made in the same pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "reports/reply.h"

namespace wyn::test {
namespace {

struct Measure {
  size_t length;
  bool ascii;
};

Measure ByteAtATime(const std::vector<uint8_t>& field) {
  Measure m{0, true};
  while (m.length < field.size() && field[m.length] != 0) {
    if (field[m.length] >= 0x80) m.ascii = false;
    ++m.length;
  }
  return m;
}

TEST(TextLength, AgreesWithAByteAtATimeReading) {
  const size_t widths[] = {0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 31, 32, 33, 40, 47, 48, 256, 260};
  for (const size_t width : widths) {
    // A NUL at every place, or none (at == width).
    for (size_t nul = 0; nul <= width; ++nul) {
      // No high byte, or one at each place.
      for (size_t high = 0; high <= width; ++high) {
        if (width > 48 && high % 13 != 0 && high != nul && high + 1 != nul) continue;
        std::vector<uint8_t> field(width, 'a');
        if (high < width) field[high] = 0xC3;
        if (nul < width) field[nul] = 0;
        // Exactly the field on the heap: a read past it stops the sanitizer build.
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[width == 0 ? 1 : width]);
        std::copy(field.begin(), field.end(), bytes.get());
        const Measure want = ByteAtATime(field);
        bool ascii = false;
        EXPECT_EQ(want.length, TextLength(bytes.get(), width, &ascii))
            << "width " << width << ", NUL at " << nul << ", high byte at " << high;
        EXPECT_EQ(want.ascii, ascii)
            << "width " << width << ", NUL at " << nul << ", high byte at " << high;
        std::vector<uint8_t> copy(width + 1, 0x5A);
        bool copiedAscii = false;
        ASSERT_EQ(want.length, TextLength(bytes.get(), width, &copiedAscii, copy.data()));
        EXPECT_EQ(want.ascii, copiedAscii);
        EXPECT_TRUE(std::equal(field.begin(), field.begin() + static_cast<long>(want.length),
                               copy.begin()))
            << "width " << width << ", NUL at " << nul;
        EXPECT_EQ(0x5A, copy[width]) << "the copy went past the field's width";
      }
    }
  }
}

}  // namespace
}  // namespace wyn::test
