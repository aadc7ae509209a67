// Request records: the report request, its 32-byte short form and the
// management request, and the catalogue of the 21 report types.
#ifndef WYNJNI_REQUEST_REQUEST_H_
#define WYNJNI_REQUEST_REQUEST_H_

#include <cstddef>
#include <cstdint>

namespace wyn {

// The largest request record (the report request).
constexpr size_t kRequestRecordSize = 580;
constexpr size_t kShortRequestSize = 32;
constexpr size_t kManagementRequestSize = 368;

// A text as GetStringUTFChars gives it: modified UTF-8, `length` bytes.
struct RequestText {
  const char* bytes;
  size_t length;
};

struct RequestRecord {
  uint8_t bytes[kRequestRecordSize];
  // The message is the record's first msgLen bytes.
  int32_t MsgLen() const;
};

struct RequestArgs {
  int32_t type;
  int32_t continueIdx;
  int32_t scrollAmount;
  int32_t reportParam;
  RequestText location;
  RequestText url;
  RequestText user;
};

// Writes the location line, checks the type and the texts' lengths, and
// composes the record. Returns 0, or 1 after an "Error: " line (invalid
// type, or a text longer than its field: cutting it would ask the server
// about another URL or user).
int ComposeRequest(const RequestArgs& args, RequestRecord* record);

// The 15-character report name of a type (1 to 21), or null.
const char* ReportNameOf(int32_t type);

}  // namespace wyn

#endif  // WYNJNI_REQUEST_REQUEST_H_
