#include "reports/reply_type.h"

#include <cstring>

#include "reports/intake.h"
#include "request/request.h"
#include "wire/little_endian.h"

namespace wyn {

namespace {

constexpr size_t kReportName = 4;  // text[16]
constexpr size_t kNameWidth = 16;

// What a reply of each type shows of its type. The sizes are the decoders'
// (segments.cpp, summary.cpp).
struct Shape {
  bool named;         // carries its report name at offset 4
  int32_t size;       // a layout without a name: its record, or where its first entry starts
  int32_t entrySize;  // and its entry size; 0 for one record
};

const Shape kShapes[] = {
    {false, 0, 0},    // 0
    {true, 0, 0},     // 1
    {false, 0, 0},    // 2: never read
    {true, 0, 0},     // 3
    {true, 0, 0},     // 4
    {true, 0, 0},     // 5
    {true, 0, 0},     // 6
    {true, 0, 0},     // 7
    {true, 0, 0},     // 8
    {true, 0, 0},     // 9
    {true, 0, 0},     // 10
    {true, 0, 0},     // 11
    {true, 0, 0},     // 12
    {true, 0, 0},     // 13
    {true, 0, 0},     // 14
    {false, 396, 528},  // 15 ProcessSegmentByLocs
    {false, 908, 84},   // 16 ProcessSegmentData
    {false, 80, 0},     // 17 ProcessOverviewData
    {true, 0, 0},       // 18
    {false, 0, 0},      // 19: no decoder
    {false, 92, 0},     // 20 ProcessCollectorInfo
    {true, 0, 0},       // 21
};
constexpr int32_t kLastType = static_cast<int32_t>(sizeof kShapes / sizeof kShapes[0]) - 1;

// Whether the name field holds `name` (15 characters, spaces on the right):
// its characters, then spaces up to a zero byte or the field's end. The
// field as the server fills it (the 15 characters and a zero byte) is
// compared first, in one go.
bool NamedAs(const uint8_t* field, const char* name) {
  if (field[kNameWidth - 1] == 0 && std::memcmp(field, name, kNameWidth - 1) == 0) return true;
  size_t n = std::strlen(name);
  while (n > 0 && name[n - 1] == ' ') --n;
  if (std::memcmp(field, name, n) != 0) return false;
  for (size_t i = n; i < kNameWidth; ++i) {
    if (field[i] == 0) return true;
    if (field[i] != ' ') return false;
  }
  return true;
}

TypeCheck CheckName(const uint8_t* data, int32_t reportType) {
  TypeCheck check;
  const uint8_t* field = data + kReportName;
  const char* own = ReportNameOf(reportType);
  if (NamedAs(field, own)) return check;
  for (int32_t type = 1; type <= kLastType; ++type) {
    const char* name = ReportNameOf(type);
    if (name != nullptr && NamedAs(field, name)) {
      check.fit = TypeFit::kOtherTypesName;
      check.otherType = type;
      return check;
    }
  }
  check.fit = TypeFit::kUnknownName;
  return check;
}

TypeCheck CheckLength(int32_t reportLen, const Shape& shape) {
  TypeCheck check;
  const bool fits = shape.entrySize == 0 ? reportLen == shape.size
                                         : reportLen >= shape.size &&
                                               (reportLen - shape.size) % shape.entrySize == 0;
  if (!fits) {
    check.fit = TypeFit::kNotOfTypesLength;
    check.size = shape.size;
    check.entrySize = shape.entrySize;
  }
  return check;
}

}  // namespace

TypeCheck CheckReplyType(const uint8_t* data, size_t arrayLength, int32_t reportType) {
  if (data == nullptr || arrayLength < 4 || reportType < 1 || reportType > kLastType) return {};
  const int32_t reportLen = LoadInt32LE(data);
  // The replies MapData answers alike for every type.
  if (reportLen <= 0 || static_cast<uint64_t>(reportLen) > arrayLength ||
      reportLen == kStatusReplyLen) {
    return {};
  }
  const Shape& shape = kShapes[reportType];
  if (shape.named) {
    if (static_cast<size_t>(reportLen) < kReportName + kNameWidth) return {};
    return CheckName(data, reportType);
  }
  if (shape.size > 0) return CheckLength(reportLen, shape);
  return {};
}

}  // namespace wyn
