// Request records: the report request, its 32-byte short form and the
// management request, the catalogue of the 21 report types, and the
// contract of one buildWYNRequest call.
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

// What a request needs from its caller: the three texts, handed over one by
// one, and a taker for the message. The JNI export implements it over the
// Java strings and a new byte array, wyn-view over its command line.
class RequestCaller {
 public:
  enum class TextArg { kLocation, kUrl, kUser };

  virtual ~RequestCaller() = default;
  // The argument as the caller passed it, for the trace: null when it
  // passed none.
  virtual const void* Argument(TextArg arg) const = 0;
  // The argument's bytes, which stay valid until the caller is gone. False,
  // with `text` untouched, when they cannot be had: the caller's own error
  // (an OutOfMemoryError) stays pending, and nothing more may be asked of it.
  virtual bool Obtain(TextArg arg, RequestText* text) = 0;
  // Takes the message (the record's first msgLen bytes). False, after its
  // own "Error: " line, when it cannot keep it.
  virtual bool Take(const uint8_t* message, int32_t msgLen) = 0;
};

// One buildWYNRequest call: switches tracing on and writes the entry line
// when `trace` asks for it, refuses null texts, obtains the texts in the
// order location, url, user, composes the record, hands the message to the
// caller and writes the exit line. Returns 0 when the caller took the
// message, 1 otherwise, after an "Error: " line.
int BuildRequest(int32_t type, int32_t continueIdx, int32_t scrollAmount, int32_t reportParam,
                 bool trace, RequestCaller& caller);

}  // namespace wyn

#endif  // WYNJNI_REQUEST_REQUEST_H_
