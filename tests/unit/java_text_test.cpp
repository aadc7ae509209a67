/*
 * Checks how raw bytes become Java strings by comparing three things: whether bytes are already
 * modified UTF-8, the UTF-16 units that ConvertToUtf16 makes of them, and the kind JavaTextKindOf
 * picks for reading them. A table of named inputs with expected units feeds the first and third
 * tests, the latter pairing it with a table of kinds in the same order. The other two generate
 * byte strings by brute force and check length bounds and agreement between readings instead of
 * listed results.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "reports/java_text.h"
#include "test_support.h"

namespace wyn::test {
namespace {

struct Case {
  const char* what;
  // A std::string with its own length, since one case holds a zero byte that would end a C string
  // early.
  std::string bytes;
  bool modified;               // may go to NewStringUTF as it stands
  std::vector<uint16_t> utf16;  // what the string must hold either way
};

// Valid sequences decode, while each byte of a broken one becomes a unit of its own value: E2 82
// 'z' gives 0xE2, 0x82, 'z'. The four-byte F0 9F 98 80 is U+1F600, so it yields the pair D83D
// DE00; it is not modified UTF-8, which spells that pair as two three-byte forms.
const Case kCases[] = {
    {"ascii", "http://a.b/c?d=1", true,
     {'h', 't', 't', 'p', ':', '/', '/', 'a', '.', 'b', '/', 'c', '?', 'd', '=', '1'}},
    {"empty", "", true, {}},
    {"two-byte e acute", "caf\xC3\xA9", true, {'c', 'a', 'f', 0xE9}},
    {"three-byte euro", "\xE2\x82\xAC", true, {0x20AC}},
    {"modified NUL", "a\xC0\x80z", true, {'a', 0, 'z'}},
    {"surrogate pair as two 3-byte forms", "\xED\xA0\xBD\xED\xB8\x80", true, {0xD83D, 0xDE00}},
    {"lone legacy byte", "caf\xE9", false, {'c', 'a', 'f', 0xE9}},
    {"lone continuation", "\x80x", false, {0x80, 'x'}},
    {"cut two-byte sequence at the end", "ab\xC3", false, {'a', 'b', 0xC3}},
    {"cut three-byte sequence", "\xE2\x82z", false, {0xE2, 0x82, 'z'}},
    {"four-byte emoji", "x\xF0\x9F\x98\x80y", false, {'x', 0xD83D, 0xDE00, 'y'}},
    {"cut four-byte sequence", "\xF0\x9F\x98", false, {0xF0, 0x9F, 0x98}},
    {"overlong two-byte slash", "\xC0\xAF", false, {0xC0, 0xAF}},
    {"C1 lead byte", "\xC1\x81", false, {0xC1, 0x81}},
    {"overlong three-byte", "\xE0\x80\xAF", false, {0xE0, 0x80, 0xAF}},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, {0xF4, 0x90, 0x80, 0x80}},
    {"0xFF", "\xFF", false, {0xFF}},
    {"mixed valid and invalid", "\xC3\xA9\xE9\xC3\xA9", false, {0xE9, 0xE9, 0xE9}},
    // Eight bytes and more are checked eight at a time, the last eight
    // overlapping: an invalid byte only in the tail must still be seen.
    {"eight ASCII bytes", "abcdefgh", true, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}},
    {"invalid last byte of nine", "abcdefgh\xE9", false,
     {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xE9}},
    {"invalid byte 7 of a 15-byte tail", "abcdefghijklmn\xFF", false,
     {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 0xFF}},
    {"NUL in the tail", std::string("abcdefghij\0l", 12), false,
     {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 0, 'l'}},
    {"valid two-byte character ending sixteen", "abcdefghijklmn\xC3\xA9", true,
     {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 0xE9}},
};

TEST(JavaText, ModifiedUtf8CheckAndConversion) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.modified, IsModifiedUtf8(c.bytes.data(), c.bytes.size()));
    // One unit more than there are bytes; the extra slot keeps its marker unless the conversion
    // overruns.
    std::vector<uint16_t> out(c.bytes.size() + 1, 0xBEEF);
    const size_t n = ConvertToUtf16(c.bytes.data(), c.bytes.size(), out.data());
    // Must stop the test on failure, because the next line builds a range ending at begin() + n.
    ASSERT_LE(n, c.bytes.size());  // never outgrows the input
    EXPECT_EQ(c.utf16, std::vector<uint16_t>(out.begin(), out.begin() + n));
    EXPECT_EQ(0xBEEF, out[c.bytes.size()]);  // nothing written past the room given
  }
}

TEST(JavaText, EveryByteStringConvertsWithinItsLength) {
  // All two-byte strings: the conversion never writes more units than bytes.
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const char bytes[2] = {static_cast<char>(a), static_cast<char>(b)};
      uint16_t out[3] = {0xBEEF, 0xBEEF, 0xBEEF};
      const size_t n = ConvertToUtf16(bytes, 2, out);
      ASSERT_LE(n, 2u);
      ASSERT_EQ(0xBEEF, out[2]);
    }
  }
}

// The kind of every case above, and that Java's reading of that kind is the
// string the native rules make.
TEST(JavaText, EachKindReadsAsTheNativeRulesMakeIt) {
  // kLatin1 covers ASCII and texts where no byte forms part of a valid multi-byte sequence; kUtf8
  // covers standard UTF-8. The rest need kNative: C3 A9 E9 C3 A9 must give three units, but
  // Latin-1 would give five and standard UTF-8 rejects the lone E9.
  const struct {
    const char* what;
    JavaTextKind kind;
  } kKinds[] = {
      {"ascii", JavaTextKind::kLatin1},
      {"empty", JavaTextKind::kLatin1},
      {"two-byte e acute", JavaTextKind::kUtf8},
      {"three-byte euro", JavaTextKind::kUtf8},
      {"modified NUL", JavaTextKind::kNative},
      {"surrogate pair as two 3-byte forms", JavaTextKind::kNative},
      {"lone legacy byte", JavaTextKind::kLatin1},
      {"lone continuation", JavaTextKind::kLatin1},
      {"cut two-byte sequence at the end", JavaTextKind::kLatin1},
      {"cut three-byte sequence", JavaTextKind::kLatin1},
      {"four-byte emoji", JavaTextKind::kUtf8},
      {"cut four-byte sequence", JavaTextKind::kLatin1},
      {"overlong two-byte slash", JavaTextKind::kLatin1},
      {"C1 lead byte", JavaTextKind::kLatin1},
      {"overlong three-byte", JavaTextKind::kLatin1},
      {"beyond U+10FFFF", JavaTextKind::kLatin1},
      {"0xFF", JavaTextKind::kLatin1},
      {"mixed valid and invalid", JavaTextKind::kNative},
      {"eight ASCII bytes", JavaTextKind::kLatin1},
      {"invalid last byte of nine", JavaTextKind::kLatin1},
      {"invalid byte 7 of a 15-byte tail", JavaTextKind::kLatin1},
      {"NUL in the tail", JavaTextKind::kUtf8},
      {"valid two-byte character ending sixteen", JavaTextKind::kUtf8},
  };
  ASSERT_EQ(std::size(kCases), std::size(kKinds));
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.what);
    // Rows are paired by index, so a case added or moved in one table must be in the other too.
    ASSERT_STREQ(c.what, kKinds[i].what);
    const JavaTextKind kind = JavaTextKindOf(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(kKinds[i].kind, kind);
    EXPECT_EQ(c.utf16, JavaString(kind, c.bytes));
  }
}

// Whatever kind a text is given, Java's reading of it is the native
// string: every string of up to two bytes, and three- and four-byte strings
// around every lead byte.
TEST(JavaText, NoTextReadsOtherwiseInJava) {
  std::vector<std::string> texts;
  // Starts at 1, so no generated text contains a zero byte.
  for (int a = 1; a < 256; ++a) {
    texts.push_back(std::string(1, static_cast<char>(a)));
    for (int b = 1; b < 256; ++b) texts.push_back({static_cast<char>(a), static_cast<char>(b)});
    // Edges of the second-byte ranges in UTF-8: E0 needs A0 or more, ED at most 9F, F0 90 or more,
    // F4 at most 8F. 0x41 is no continuation byte and breaks the sequence.
    for (const int c : {0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0x41}) {
      for (const int d : {0x80, 0xBF, 0x41}) {
        texts.push_back({static_cast<char>(a), static_cast<char>(c), static_cast<char>(d)});
        // The added 0x80 can complete a four-byte sequence, as in F0 90 80 80.
        texts.push_back({static_cast<char>(a), static_cast<char>(c), static_cast<char>(d), '\x80'});
        texts.push_back({'x', static_cast<char>(a), static_cast<char>(c), static_cast<char>(d),
                         '\xBF'});
      }
    }
  }
  for (const std::string& t : texts) {
    const JavaTextKind kind = JavaTextKindOf(t.data(), t.size());
    // The kNative reading is the reference, so the comparison tells something only where kLatin1
    // or kUtf8 was picked.
    ASSERT_EQ(JavaString(JavaTextKind::kNative, t), JavaString(kind, t))
        << "kind " << static_cast<int>(kind) << " of " << ::testing::PrintToString(t);
  }
}

}  // namespace
}  // namespace wyn::test
