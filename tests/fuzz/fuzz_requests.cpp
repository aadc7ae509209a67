// Fuzzes the request composer with any report type, integers and texts, with
// tracing on. Each text is a NUL-terminated byte string in a buffer of
// exactly its size, as GetStringUTFChars hands it over: any bytes, and
// longer than any field. The same request then goes through the call's
// contract (BuildRequest), with a caller that may pass null texts, fail to
// hand one over or fail to take the message, as the control byte says.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_trace.h"
#include "reports/reply.h"
#include "request/request.h"

namespace {

[[noreturn]] void Violation(const char* what) {
  std::fprintf(stderr, "request property violated: %s\n", what);
  std::abort();
}

#define FUZZ_CHECK(cond)           \
  do {                             \
    if (!(cond)) Violation(#cond); \
  } while (0)

// A text's bytes up to its first NUL, in a buffer that ends at its own NUL.
class OwnedText {
 public:
  explicit OwnedText(const std::string& s) {
    const size_t n = std::strlen(s.c_str());
    bytes_.reset(new char[n + 1]);
    std::memcpy(bytes_.get(), s.c_str(), n + 1);
    length_ = n;
  }
  wyn::RequestText text() const { return {bytes_.get(), length_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t length_;
};

int32_t TypeOf(FuzzedDataProvider& in) {
  static const int32_t kOdd[] = {-1, INT_MIN, INT_MAX, 257, -19, 65536 + 4};
  const uint8_t selector = in.ConsumeIntegral<uint8_t>();
  return selector < 24 ? selector : kOdd[selector % (sizeof kOdd / sizeof kOdd[0])];
}

// A caller that records what it was asked. Control bits: 0-2 pass a null
// location, url, user; 3-4 fail to hand over the location (1), url (2) or
// user (3); 5 fail to take the message.
class FuzzCaller final : public wyn::RequestCaller {
 public:
  FuzzCaller(uint8_t control, const wyn::RequestText (&texts)[3])
      : control_(control), texts_(texts) {}

  const void* Argument(TextArg arg) const override {
    return (control_ >> Index(arg) & 1) != 0 ? nullptr : texts_[Index(arg)].bytes;
  }
  bool Obtain(TextArg arg, wyn::RequestText* text) override {
    FUZZ_CHECK(!refused_ && Argument(arg) != nullptr);
    FUZZ_CHECK(Index(arg) == obtained_);  // location, url, user, in this order
    if (static_cast<size_t>(control_ >> 3 & 3) == Index(arg) + 1) {
      refused_ = true;
      return false;
    }
    ++obtained_;
    *text = texts_[Index(arg)];
    return true;
  }
  bool Take(const uint8_t* message, int32_t msgLen) override {
    FUZZ_CHECK(!refused_ && obtained_ == 3 && message_.empty());
    if ((control_ & 0x20) != 0) return false;
    message_.assign(message, message + msgLen);
    return true;
  }

  bool Refuses() const { return (control_ & 0x07) != 0 || (control_ & 0x18) != 0; }
  bool RefusesMessage() const { return (control_ & 0x20) != 0; }
  const std::vector<uint8_t>& message() const { return message_; }

 private:
  static size_t Index(TextArg arg) { return static_cast<size_t>(arg); }

  uint8_t control_;
  const wyn::RequestText (&texts_)[3];
  bool refused_ = false;
  size_t obtained_ = 0;
  std::vector<uint8_t> message_;
};

int32_t MsgLenOf(int32_t type) {
  if (type >= 1 && type <= 3) return 32;
  if ((type >= 8 && type <= 11) || type == 19) return 368;
  return 580;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wyn::fuzz::KeepTraceOn();
  FuzzedDataProvider in(data, size);
  const int32_t type = TypeOf(in);
  const int32_t continueIdx = in.ConsumeIntegral<int32_t>();
  const int32_t scrollAmount = in.ConsumeIntegral<int32_t>();
  const int32_t reportParam = in.ConsumeIntegral<int32_t>();
  const OwnedText location(in.ConsumeRandomLengthString(600));
  const OwnedText url(in.ConsumeRandomLengthString(600));
  const OwnedText user(in.ConsumeRandomLengthString(600));
  // Last, so that an input without it (0: a caller that fails nowhere)
  // reads as before.
  const uint8_t control = in.ConsumeIntegral<uint8_t>();
  const wyn::RequestArgs args = {type, continueIdx, scrollAmount, reportParam,
                                 location.text(), url.text(), user.text()};

  wyn::RequestRecord record;
  std::memset(record.bytes, 0xA5, sizeof record.bytes);
  const int rc = wyn::ComposeRequest(args, &record);

  const wyn::RequestText texts[3] = {location.text(), url.text(), user.text()};
  FuzzCaller caller(control, texts);
  const int built = wyn::BuildRequest(type, continueIdx, scrollAmount, reportParam,
                                      (control & 0x40) != 0, caller);
  const bool delivered = rc == 0 && !caller.Refuses() && !caller.RefusesMessage();
  FUZZ_CHECK((built == 0) == delivered);
  if (delivered) {
    FUZZ_CHECK(caller.message().size() == static_cast<size_t>(record.MsgLen()));
    FUZZ_CHECK(std::memcmp(caller.message().data(), record.bytes, caller.message().size()) == 0);
  }

  const bool validType = type >= 1 && type <= 21;
  if (!validType) FUZZ_CHECK(rc != 0);
  // A text that fits the narrowest field of every layout never makes a
  // valid type fail.
  if (validType && args.location.length <= 32 && args.url.length <= 32 &&
      args.user.length <= 32) {
    FUZZ_CHECK(rc == 0);
  }
  if (rc != 0) return 0;

  const int32_t msgLen = record.MsgLen();
  FUZZ_CHECK(msgLen == MsgLenOf(type));
  const char* name = wyn::ReportNameOf(type);
  FUZZ_CHECK(name != nullptr && std::strlen(name) == 15);
  FUZZ_CHECK(std::memcmp(record.bytes + 4, name, 15) == 0 && record.bytes[19] == 0);
  // The record is zero-filled first, and nothing is composed past the
  // message: whatever stood in the caller's record before is gone.
  for (size_t i = static_cast<size_t>(msgLen); i < sizeof record.bytes; ++i) {
    FUZZ_CHECK(record.bytes[i] == 0);
  }
  return 0;
}
