// Shared fixtures of the unit tests: a sink that records callbacks as
// readable lines, a reply builder, and a view of the trace lines a test wrote.
#ifndef WYNJNI_TESTS_UNIT_TEST_SUPPORT_H_
#define WYNJNI_TESTS_UNIT_TEST_SUPPORT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "reports/reply.h"
#include "reports/report_sink.h"

namespace wyn::test {

// Records `setData("a",1,2)` per call. Can be told to lack a method or to
// fail (as a Java exception would) at the n-th call.
class RecordingSink : public ReportSink {
 public:
  bool Bind(const Method& header, const Method* entry) override;
  bool Call(Slot slot, std::initializer_list<Arg> args) override;

  std::vector<std::string> calls;
  std::vector<std::string> bound;  // "name signature" per looked-up method
  std::string missingMethod;       // Bind fails when a method has this name
  int failAtCall = 0;              // 1-based; 0: never

 private:
  std::string headerName_, entryName_;
  std::string headerSig_, entrySig_;
};

// Counts the arguments a JNI signature takes ("(ILjava/lang/String;)V" -> 2)
// and whether argument i is a String.
std::vector<bool> SignatureTextArgs(const std::string& signature);

// Builds a reply of a given size, zero-filled, with fields at offsets.
class ReplyBuilder {
 public:
  explicit ReplyBuilder(size_t size) : bytes_(size, 0) { Int(0, static_cast<int32_t>(size)); }
  ReplyBuilder& Int(size_t offset, int32_t value);
  // Writes the text's bytes; the zero fill supplies the NUL unless the text
  // fills the field.
  ReplyBuilder& Str(size_t offset, const std::string& text);
  ReplyBuilder& Fill(size_t offset, size_t count, uint8_t byte);
  ReplyBuilder& Resize(size_t size);  // keeps reportLen as it is
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  Reply reply() const { return Reply(bytes_.data(), bytes_.size()); }

 private:
  std::vector<uint8_t> bytes_;
};

// Tracing is on for the whole unit test run, into a temporary file. A
// capture reads back what was written since it was made.
class TraceCapture {
 public:
  TraceCapture();
  // The text written since construction, stamps removed.
  std::string Text() const;
  // Lines as written, stamps removed ("Error: " kept).
  std::vector<std::string> Lines() const;

 private:
  long start_;
};

// Removes the "[hh:mm:ss 0xtid] " stamp from every line of a trace text.
std::string StripStamps(const std::string& raw);

}  // namespace wyn::test

#endif  // WYNJNI_TESTS_UNIT_TEST_SUPPORT_H_
