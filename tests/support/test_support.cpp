/*
 * Gives the unit tests recorded callbacks, reply bytes built to order and the trace text a test
 * produced, and reports data-file failures to GoogleTest. A global environment opens one temporary
 * trace file before the first test, and captures share it through g_tracePath. A capture flushes,
 * notes the file's end as its start and later reads from there on, so it must exist before the
 * traced code runs. The sink needs Bind before Call, because Call checks its arguments against the
 * signature Bind stored.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>

#include <unistd.h>

#include "support/jni_signature.h"
#include "reports/java_text.h"
#include "test_data.h"
#include "trace/trace.h"

namespace wyn::test {

// Each lookup is recorded before missingMethod is tested, so a failed one still shows in bound. A
// missing header method ends the binding before the entry method is looked up.
bool RecordingSink::Bind(const Method& header, const Method* entry) {
  bound.push_back(std::string(header.name) + " " + header.signature);
  if (missingMethod == header.name) return false;
  headerName_ = header.name;
  headerSig_ = header.signature;
  if (entry != nullptr) {
    bound.push_back(std::string(entry->name) + " " + entry->signature);
    if (missingMethod == entry->name) return false;
    entryName_ = entry->name;
    entrySig_ = entry->signature;
  }
  return true;
}

bool RecordingSink::Call(Slot slot, std::initializer_list<Arg> args) {
  const std::string& name = slot == Slot::kHeader ? headerName_ : entryName_;
  const std::string& sig = slot == Slot::kHeader ? headerSig_ : entrySig_;
  EXPECT_FALSE(name.empty()) << "call on a method that was not bound";
  // The arguments must match the signature that was looked up, as the JVM
  // would require.
  std::vector<bool> kinds;
  EXPECT_TRUE(ParseCallbackSignature(sig.c_str(), &kinds)) << name << sig;
  EXPECT_EQ(kinds.size(), args.size()) << name << sig;
  std::string line = name + "(";
  size_t i = 0;
  for (const Arg& arg : args) {
    // A wrong argument count is a non-fatal failure and the loop goes on, so kinds must not be
    // indexed past its end.
    if (i < kinds.size()) {
      EXPECT_EQ(kinds[i], arg.is_text()) << name << " argument " << i + 1;
    }
    if (i > 0) line += ",";
    if (arg.is_text()) {
      line += "\"" + std::string(arg.text().c_str(), arg.text().size()) + "\"";
    } else {
      line += std::to_string(arg.value());
    }
    ++i;
  }
  line += ")";
  calls.push_back(line);
  // The failing call is already recorded: with failAtCall 2, calls holds two lines when false is
  // returned, and a third call would succeed again.
  return failAtCall == 0 || static_cast<int>(calls.size()) != failAtCall;
}

ReplyBuilder& ReplyBuilder::Int(size_t offset, int32_t value) {
  // Writing past the end grows the reply but leaves its length word alone: Int(12, v) on a 12-byte
  // reply makes 16 bytes that still claim 12.
  if (offset + 4 > bytes_.size()) bytes_.resize(offset + 4, 0);
  StoreInt32LE(bytes_.data() + offset, value);
  return *this;
}

ReplyBuilder& ReplyBuilder::Str(size_t offset, const std::string& text) {
  if (offset + text.size() > bytes_.size()) bytes_.resize(offset + text.size(), 0);
  std::memcpy(bytes_.data() + offset, text.data(), text.size());
  return *this;
}

ReplyBuilder& ReplyBuilder::Fill(size_t offset, size_t count, uint8_t byte) {
  if (offset + count > bytes_.size()) bytes_.resize(offset + count, 0);
  std::memset(bytes_.data() + offset, byte, count);
  return *this;
}

ReplyBuilder& ReplyBuilder::Resize(size_t size) {
  bytes_.resize(size, 0);
  return *this;
}

ReplyBuilder JunkReply(size_t size) {
  ReplyBuilder b(size);
  // Size must be at least 4, as the subtraction is unsigned; the length word in bytes 0 to 3 is
  // kept.
  b.Fill(4, size - 4, kJunk);
  return b;
}

std::string Z(const std::string& text) { return text + std::string(1, '\0'); }

std::string Pad(std::string text, size_t width, char fill) {
  // A longer text is cut: Pad("abcdef", 4, 'x') gives "abcd".
  text.resize(width, fill);
  return text;
}

std::string Q(const std::string& text) { return "\"" + text + "\""; }
std::string N(int32_t value) { return std::to_string(value); }

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

int CountPrefixed(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : lines) n += line.compare(0, prefix.size(), prefix) == 0;
  return n;
}

void ExpectRefusedWhole(const std::string& decoder, const MapOutcome& outcome,
                        const RecordingSink& sink, const TraceCapture& capture) {
  EXPECT_EQ(MapOutcome::kRefused, outcome.kind);
  EXPECT_EQ(1, outcome.result);
  EXPECT_TRUE(sink.bound.empty());
  EXPECT_TRUE(sink.calls.empty());
  const std::vector<std::string> lines = capture.Lines();
  // Fatal, so that the indexing below is not reached with fewer lines.
  ASSERT_EQ(3u, lines.size());
  // Searching backwards from position 0 can match only at the start, so 0 means the line begins
  // with this text.
  EXPECT_EQ(0u, lines[0].rfind(decoder + " Entry: buflen=", 0)) << lines[0];
  EXPECT_EQ(0u, lines[1].rfind("Error: ", 0)) << lines[1];
  EXPECT_EQ(decoder + " Exit: status=1", lines[2]);
}

TracingOff::TracingOff() {
  TraceFlush();
  traceEnabled.store(0);
}
// Stores 1 whatever the value was before, so the inner of two nested objects already turns tracing
// on again.
TracingOff::~TracingOff() { traceEnabled.store(1); }

namespace {

std::string g_tracePath;

std::string ReadFrom(long offset) {
  std::FILE* file = std::fopen(g_tracePath.c_str(), "rb");
  if (file == nullptr) return "";
  std::fseek(file, offset, SEEK_SET);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) out.append(buf, n);
  std::fclose(file);
  return out;
}

long FileEnd() {
  std::FILE* file = std::fopen(g_tracePath.c_str(), "rb");
  if (file == nullptr) return 0;
  std::fseek(file, 0, SEEK_END);
  const long end = std::ftell(file);
  std::fclose(file);
  return end;
}

// Tracing on for the whole run, into a file of its own.
class TraceEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // A writable array, because mkstemp replaces the X's in place; the descriptor is closed since
    // the trace opens the file by name.
    char path[] = "/tmp/wyn_unit_trace_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    g_tracePath = path;
    TraceOpen(path);
    TraceEnable();
  }
  void TearDown() override {
    TraceFlush();
    TraceClose();
    std::remove(g_tracePath.c_str());
  }
};

// Registered during static initialization, before the tests run. GoogleTest owns the object and
// deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TraceEnvironment);

}  // namespace

// The lines a test traced wait in its thread's buffer until handed over.
TraceCapture::TraceCapture() : start_((TraceFlush(), FileEnd())) {}

std::string TraceCapture::Text() const {
  TraceFlush();
  return StripStamps(ReadFrom(start_));
}

std::string TraceCapture::TextInFile() const { return StripStamps(ReadFrom(start_)); }

// Flushes first, so that waiting lines reach the file they were traced for. g_tracePath is
// unchanged, so captures go on reading the run's own file.
OtherTraceFile::OtherTraceFile(const std::string& path) {
  TraceFlush();
  TraceClose();
  TraceOpen(path.c_str());
}

OtherTraceFile::~OtherTraceFile() {
  TraceFlush();
  TraceClose();
  TraceOpen(g_tracePath.c_str());
}

std::vector<std::string> TraceCapture::Lines() const {
  std::vector<std::string> lines;
  const std::string text = Text();
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    // Empty lines are dropped and an unfinished last line is kept: "a\n\nb" gives "a" and "b".
    if (end > begin) lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

std::string StripStamps(const std::string& raw) {
  static const std::regex kStamp(R"(\[\d\d:\d\d:\d\d 0x[0-9a-f]{3,}\] )");
  return std::regex_replace(raw, kStamp, "");
}

std::vector<uint16_t> JavaString(JavaTextKind kind, const std::string& bytes) {
  std::vector<uint16_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  switch (kind) {
    case JavaTextKind::kLatin1:
      out.assign(p, p + bytes.size());
      break;
    case JavaTextKind::kUtf8:
      // Decoded as the standard says. Java replaces what is not well-formed
      // (an overlong form, a surrogate, a stray or missing continuation
      // byte, anything above U+10FFFF): that reads as U+FFFD here.
      for (size_t i = 0; i < bytes.size();) {
        // Indexed by sequence length, the least code point that needs that many bytes. C0 80
        // decodes to 0, below 0x80, and is refused as overlong.
        static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        uint32_t cp = p[i];
        const size_t n = cp < 0x80   ? 1
                         : cp < 0xC0 ? 0
                         : cp < 0xE0 ? 2
                         : cp < 0xF0 ? 3
                         : cp < 0xF8 ? 4
                                     : 0;
        bool formed = n != 0 && i + n <= bytes.size();
        // Strips the length bits of the lead byte. For C3 A9, n is 2 and the mask 0x1F, leaving 3;
        // the loop then makes 3 << 6 | 0x29 = 0xE9.
        if (n > 1) cp &= 0x3Fu >> (n - 1);
        for (size_t k = 1; formed && k < n; ++k) {
          formed = (p[i + k] & 0xC0) == 0x80;
          cp = cp << 6 | (p[i + k] & 0x3F);
        }
        if (!formed || cp < kLeast[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
          return {0xFFFD};
        }
        if (cp >= 0x10000) {
          // U+1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
          out.push_back(static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
          out.push_back(static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
          out.push_back(static_cast<uint16_t>(cp));
        }
        i += n;
      }
      break;
    case JavaTextKind::kNative:
      // Makes room for one unit per byte, which the conversion must not exceed, then cuts to the
      // count it returns.
      out.resize(bytes.size());
      out.resize(ConvertToUtf16(bytes.data(), bytes.size(), out.data()));
      break;
  }
  return out;
}

}  // namespace wyn::test

// What the data files' reader and its sample replies find wrong (test_data.h)
// fails the test that asked for them.
namespace wyntest {

namespace {
// Atomic because Fail may be called from several threads; it counts over the whole run.
std::atomic<int> failures{0};
}  // namespace

void ReportFailure(const std::string& message) {
  ++failures;
  ADD_FAILURE() << message;
}

int FailureCount() { return failures.load(); }

}  // namespace wyntest
