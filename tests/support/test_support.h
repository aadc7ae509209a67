// Shared fixtures of the unit tests: a sink that records callbacks as
// readable lines, a reply builder, and a view of the trace lines a test wrote.
#ifndef WYNJNI_TESTS_SUPPORT_TEST_SUPPORT_H_
#define WYNJNI_TESTS_SUPPORT_TEST_SUPPORT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "reports/decoder.h"
#include "reports/java_text.h"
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

// Bytes the decoders must never take for a field: a reply builder fills
// what a test does not set with them, so that a wrong offset or stride shows.
constexpr uint8_t kJunk = 0xEE;

// A reply of `size` bytes, junk after its length word.
ReplyBuilder JunkReply(size_t size);

// A text written with its NUL, so that the junk after it stays unread.
std::string Z(const std::string& text);
// A text of exactly `width` bytes, so that the field holds no NUL.
std::string Pad(std::string text, size_t width, char fill);

// Arguments as the recording sink writes them: "text" and 42.
std::string Q(const std::string& text);
std::string N(int32_t value);

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b);
// The first `n` entries of a table.
template <typename Entry>
std::vector<Entry> First(const std::vector<Entry>& all, int n) {
  return std::vector<Entry>(all.begin(), all.begin() + n);
}
// call(entry) for each entry: the add-entry calls of a table.
template <typename Entry, typename CallFn>
std::vector<std::string> Calls(const std::vector<Entry>& entries, CallFn call) {
  std::vector<std::string> out;
  for (const Entry& e : entries) out.push_back(call(e));
  return out;
}
// line(k, entry) for entries k = 1, 2, ...: the entry lines of a trace.
template <typename Entry, typename LineFn>
std::string Lines(const std::vector<Entry>& entries, LineFn line) {
  std::string out;
  int k = 1;
  for (const Entry& e : entries) out += line(k++, e);
  return out;
}
// How many lines begin with `prefix`.
int CountPrefixed(const std::vector<std::string>& lines, const std::string& prefix);

// Tracing is on for the whole unit test run, into a temporary file. A
// capture reads back what was written since it was made.
class TraceCapture {
 public:
  TraceCapture();
  // The text written since construction, stamps removed.
  std::string Text() const;
  // Lines as written, stamps removed ("Error: " kept).
  std::vector<std::string> Lines() const;
  // What the file holds now, stamps removed, without handing over the lines
  // that wait in this thread's buffer.
  std::string TextInFile() const;

 private:
  long start_;
};

// The trace goes to the file at `path` for the object's lifetime (tracing
// stays on); the run's own file is opened again, emptied, afterwards.
class OtherTraceFile {
 public:
  explicit OtherTraceFile(const std::string& path);
  ~OtherTraceFile();
  OtherTraceFile(const OtherTraceFile&) = delete;
  OtherTraceFile& operator=(const OtherTraceFile&) = delete;
};

// What Java makes of a text's bytes with the String constructor of the
// text's kind (JavaTextKind); for kNative, what the native side makes (the
// rules of NewJavaString). Java's UTF-8 decoder replaces what is not
// well-formed: such a text reads as U+FFFD alone here.
std::vector<uint16_t> JavaString(JavaTextKind kind, const std::string& bytes);

// Removes the "[hh:mm:ss 0xtid] " stamp from every line of a trace text.
std::string StripStamps(const std::string& raw);

// A reply that `decoder` refused whole: nothing looked up or called, result
// 1, and no trace line but its entry line, one "Error: " line and its exit
// line.
void ExpectRefusedWhole(const std::string& decoder, const MapOutcome& outcome,
                        const RecordingSink& sink, const TraceCapture& capture);

// Switches tracing off for its lifetime: only "Error: " lines are written.
class TracingOff {
 public:
  TracingOff();
  ~TracingOff();
  TracingOff(const TracingOff&) = delete;
  TracingOff& operator=(const TracingOff&) = delete;
};

}  // namespace wyn::test

#endif  // WYNJNI_TESTS_SUPPORT_TEST_SUPPORT_H_
