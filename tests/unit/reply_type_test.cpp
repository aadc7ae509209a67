// Whether a reply can be of the type it is decoded for: the report name
// where the layout carries one, the length where it does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/reply_type.h"
#include "test_data.h"
#include "test_support.h"
#include "wire/little_endian.h"

namespace wyn::test {
namespace {

// A reply of `size` bytes whose name field holds `name` (exactly the bytes
// given; the zero fill supplies the rest).
std::vector<uint8_t> Named(size_t size, const std::string& name) {
  ReplyBuilder b(size);
  b.Str(4, name);
  return b.bytes();
}

const wyntest::Layout& LayoutOf(int32_t type) {
  static const wyntest::Layouts layouts = wyntest::ReadLayouts(WYN_TEST_DATA_DIR);
  return layouts.at(type);
}

TypeCheck Check(const std::vector<uint8_t>& reply, int32_t type) {
  return CheckReplyType(reply.data(), reply.size(), type);
}

TEST(ReplyType, ANameIsTheReplysOwnAnotherTypesOrNoTypes) {
  const struct {
    const char* what;
    int32_t type;
    std::string name;
    TypeFit fit;
    int32_t otherType;
  } kCases[] = {
      {"own name, spaces and its zero byte", 6, std::string("AV_RESPTIME_REP\0", 16),
       TypeFit::kFits, 0},
      {"own name, spaces to the field's end", 4, "RELABL_REPORT   ", TypeFit::kFits, 0},
      {"own name ended by its zero byte", 4, std::string("RELABL_REPORT\0", 14), TypeFit::kFits, 0},
      {"type 14's reply decoded as 13: one name", 13, "AVA_LOC_REPORT ", TypeFit::kFits, 0},
      {"type 4's name on a type 6 reply", 6, "RELABL_REPORT  ", TypeFit::kOtherTypesName, 4},
      {"type 17's name: a layout without a name of its own", 6, "OVERVIEW_REPORT",
       TypeFit::kOtherTypesName, 17},
      {"removal's name on an addition", 10, "WYNH_REM_URLS  ", TypeFit::kOtherTypesName, 11},
      {"type 13's name on type 21", 21, "AVA_LOC_REPORT ", TypeFit::kOtherTypesName, 13},
      {"type 6's name on type 1", 1, "AV_RESPTIME_REP", TypeFit::kOtherTypesName, 6},
      {"a name with a letter more", 6, "AV_RESPTIME_REPX", TypeFit::kUnknownName, 0},
      {"another type's name with a letter after it", 6, "RELABL_REPORT X", TypeFit::kUnknownName,
       0},
      {"a name cut short", 6, "AV_RESP", TypeFit::kUnknownName, 0},
      {"lower case", 6, "av_resptime_rep", TypeFit::kUnknownName, 0},
      {"no name at all", 6, "", TypeFit::kUnknownName, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const TypeCheck check = Check(Named(1000, c.name), c.type);
    EXPECT_EQ(c.fit, check.fit);
    EXPECT_EQ(c.otherType, check.otherType);
    EXPECT_EQ(c.fit == TypeFit::kOtherTypesName, check.Refuses());
  }
}

// The replies that MapData answers alike for every type are not checked:
// the decoder never sees them.
TEST(ReplyType, RepliesNoDecoderSeesAreNotChecked) {
  const std::string other = "RELABL_REPORT  ";
  std::vector<uint8_t> status = Named(28, other);
  EXPECT_EQ(TypeFit::kFits, Check(status, 6).fit) << "a status reply";
  EXPECT_EQ(TypeFit::kFits, Check(status, 17).fit) << "a status reply of a type without a name";

  std::vector<uint8_t> longWord = Named(1000, other);
  StoreInt32LE(longWord.data(), 1001);
  EXPECT_EQ(TypeFit::kFits, Check(longWord, 6).fit) << "a length word beyond the array";
  StoreInt32LE(longWord.data(), 0);
  EXPECT_EQ(TypeFit::kFits, Check(longWord, 6).fit) << "an empty reply";
  StoreInt32LE(longWord.data(), -5);
  EXPECT_EQ(TypeFit::kFits, Check(longWord, 17).fit) << "a negative length word";

  EXPECT_EQ(TypeFit::kFits, Check(Named(19, "RELABL_REP"), 6).fit) << "too short for the name";
  EXPECT_EQ(TypeFit::kFits, CheckReplyType(nullptr, 0, 6).fit) << "no array";
  const std::vector<uint8_t> three = {3, 0, 0};
  EXPECT_EQ(TypeFit::kFits, Check(three, 17).fit) << "no length word";
  EXPECT_EQ(TypeFit::kFits, Check(Named(1000, other), 2).fit) << "type 2 is never read";
  EXPECT_EQ(TypeFit::kFits, Check(Named(1000, other), 19).fit) << "type 19 has no decoder";
  EXPECT_EQ(TypeFit::kFits, Check(Named(1000, other), 0).fit) << "no such type";
  EXPECT_EQ(TypeFit::kFits, Check(Named(1000, other), 22).fit) << "no such type";
}

// The layouts without a name: a record of one size, or a header and whole
// entries; the sizes are those of tests/data/layouts.txt.
TEST(ReplyType, ALayoutWithoutANameHasTheLengthsOfItsRecords) {
  for (const int32_t type : {15, 16, 17, 20}) {
    const wyntest::Layout& l = LayoutOf(type);
    SCOPED_TRACE(l.decoder);
    const int32_t first = l.firstEntry;
    const int32_t entry = l.entrySize;
    std::vector<int32_t> fit = {first};
    std::vector<int32_t> refused = {first - 1, first + 1, 4, 28 + 1};
    if (l.HasEntries()) {
      fit.insert(fit.end(), {first + entry, first + 7 * entry});
      refused.insert(refused.end(), {first + entry - 1, first + entry + 1, first + 7 * entry + 4});
    } else {
      refused.push_back(2 * first);
    }
    for (const int32_t size : fit) {
      EXPECT_EQ(TypeFit::kFits, Check(Named(static_cast<size_t>(size), "ANY NAME"), type).fit)
          << size << " bytes";
    }
    for (const int32_t size : refused) {
      const TypeCheck check = Check(Named(static_cast<size_t>(size), ""), type);
      EXPECT_EQ(TypeFit::kNotOfTypesLength, check.fit) << size << " bytes";
      EXPECT_EQ(first, check.size);
      EXPECT_EQ(l.HasEntries() ? entry : 0, check.entrySize);
    }
  }
}

// A reply is checked by the length word it announces, not by the array.
TEST(ReplyType, TheLengthCheckedIsTheLengthWords) {
  std::vector<uint8_t> overview = Named(200, "");
  StoreInt32LE(overview.data(), 80);
  EXPECT_EQ(TypeFit::kFits, Check(overview, 17).fit);
  StoreInt32LE(overview.data(), 81);
  EXPECT_EQ(TypeFit::kNotOfTypesLength, Check(overview, 17).fit);
}

}  // namespace
}  // namespace wyn::test
