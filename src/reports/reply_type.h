// Whether a reply can be of the report type it is decoded for. The decoders
// go by the type alone; the packaged API asks first, from what the reply's
// layout shows of its type: the report name at offset 4 where the layout
// carries one, the length where it carries none.
#ifndef WYNJNI_REPORTS_REPLY_TYPE_H_
#define WYNJNI_REPORTS_REPLY_TYPE_H_

#include <cstddef>
#include <cstdint>

namespace wyn {

enum class TypeFit : int32_t {
  kFits = 0,               // nothing says otherwise, or nothing to check
  kUnknownName = 1,        // a name that no report type has: decoded all the same
  kOtherTypesName = 2,     // the name of another report type: refused
  kNotOfTypesLength = 3,   // a length that no reply of the type has: refused
};

struct TypeCheck {
  TypeFit fit = TypeFit::kFits;
  // kOtherTypesName: the type whose name the reply carries.
  int32_t otherType = 0;
  // kNotOfTypesLength: the layout's record size, or where its first entry
  // starts, and its entry size (0 for a one-record layout).
  int32_t size = 0;
  int32_t entrySize = 0;

  bool Refuses() const {
    return fit == TypeFit::kOtherTypesName || fit == TypeFit::kNotOfTypesLength;
  }
};

// Checks a reply that the intake would hand to the decoder of `reportType`:
// not empty, not a status reply, no longer than the array. Any other reply
// fits, as MapData answers it alike for every type. Writes no trace line.
//   - Layouts with a report name (types 1, 3 to 14, 18, 21): refused when
//     the 16 bytes at offset 4 hold the name of another type (the name,
//     then spaces up to a zero byte or the field's end). A name of no type
//     is kUnknownName. A reply too short for the field is not checked.
//   - Layouts without one: type 17 is 80 bytes and type 20 is 92, exactly;
//     type 15 is 396 bytes plus a whole number of 528-byte entries, type 16
//     908 plus a whole number of 84-byte entries.
//   - Type 2 (never read) and 19 (no decoder) are not checked.
TypeCheck CheckReplyType(const uint8_t* data, size_t arrayLength, int32_t reportType);

}  // namespace wyn

#endif  // WYNJNI_REPORTS_REPLY_TYPE_H_
