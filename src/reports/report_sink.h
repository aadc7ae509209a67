// What a decoder calls: the report object's header and add-entry methods.
// The JNI sink turns these into Java calls; the unit tests record them.
#ifndef WYNJNI_REPORTS_REPORT_SINK_H_
#define WYNJNI_REPORTS_REPORT_SINK_H_

#include <cstdint>
#include <initializer_list>

#include "reports/reply.h"

namespace wyn {

// A method of the report object, by name and JNI signature string.
struct Method {
  const char* name;
  const char* signature;
};

// A callback argument: a Java int, or a text that becomes a Java String.
class Arg {
 public:
  Arg(int32_t value) : text_(nullptr), int_(value) {}  // NOLINT: implicit on purpose
  Arg(const Text& text) : text_(&text), int_(0) {}     // NOLINT: implicit on purpose
  Arg(const char* text) = delete;                      // texts come from the reply

  bool is_text() const { return text_ != nullptr; }
  const Text& text() const { return *text_; }
  int32_t value() const { return int_; }

 private:
  const Text* text_;
  int32_t int_;
};

enum class Slot { kHeader, kEntry };

class ReportSink {
 public:
  virtual ~ReportSink() = default;
  // Looks both methods up; `entry` is null for a report without entries.
  // False when one is missing: the sink has written the "Error: " line and
  // no further call may be made.
  virtual bool Bind(const Method& header, const Method* entry) = 0;
  // Calls the bound method with the arguments in order. False when a string
  // could not be made or the method threw: the sink has written the
  // "Error: " line and no further call may be made.
  virtual bool Call(Slot slot, std::initializer_list<Arg> args) = 0;
  // The list ends at entry k, whose URL length is below 10, after the calls
  // made so far. Writes the "Error: " line that says so (TraceBadUrl); a
  // sink whose calls are made later writes it once they have been.
  virtual void EndList(int32_t k, int32_t urlLen);
};

// The "Error: " line of a list that ends at entry k.
void TraceBadUrl(int32_t k, int32_t urlLen);

}  // namespace wyn

#endif  // WYNJNI_REPORTS_REPORT_SINK_H_
