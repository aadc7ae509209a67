// The expectations the native tests (the unit tests and the Windows test
// program) share with the Java tests: the files of tests/data, and the sample
// replies made from the layouts the way tests/java-support/wyntest/
// TestLayouts.java makes them (keep the two in step).
#ifndef WYNJNI_TESTS_SUPPORT_TEST_DATA_H_
#define WYNJNI_TESTS_SUPPORT_TEST_DATA_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace wyntest {

#ifdef __MINGW32__
#define WYNTEST_PRINTF_FORMAT gnu_printf
#else
#define WYNTEST_PRINTF_FORMAT printf
#endif

// Records a failure with its message; the program's exit status reports
// whether any occurred. Thread-safe.
void Fail(const char* format, ...) __attribute__((format(WYNTEST_PRINTF_FORMAT, 1, 2)));
int FailureCount();
// What Fail hands its message to; each harness has its own: the Windows test
// program counts and prints failures, the unit tests report them to
// GoogleTest. FailureCount is the harness's too.
void ReportFailure(const std::string& message);

using Bytes = std::vector<uint8_t>;

// A text of a data file: UTF-16 units, or none for the word null.
struct Text {
  bool isNull = false;
  std::u16string units;
};

// One line of a data file: words and texts.
struct Line {
  std::string where;  // "file:line"
  std::vector<std::string> words;  // texts appear as "" here
  std::vector<bool> isText;
  std::vector<Text> texts;
  size_t size() const { return words.size(); }
  const std::string& Word(size_t i) const;
  Text TextAt(size_t i) const;  // a quoted text, or null for the word null
  int32_t Int(size_t i) const;
};

// The lines of DIR/NAME; a file that cannot be read is a failure.
std::vector<Line> ReadLines(const std::string& dir, const std::string& name);

int32_t ParseInt(const std::string& word);
Bytes ParseHex(const std::string& word);  // "C3A9", "C3A9*16"
int32_t Int32At(const Bytes& bytes, size_t offset);
void PutInt32(Bytes* bytes, size_t offset, int32_t value);

// requests.txt
struct RequestCase {
  std::string where;
  int32_t type, continueIdx, scrollAmount, reportParam;
  Text location, url, user;
  bool refused = false;
  Bytes record;
};
std::vector<RequestCase> ReadRequests(const std::string& dir);

// texts.txt
struct TextCase {
  std::string name;
  Bytes bytes;
  std::u16string java;
};
std::vector<TextCase> ReadTexts(const std::string& dir);

// status.txt
struct StatusCase {
  std::string where;
  std::u16string code;  // Latin-1
  int32_t type, result;
};
std::vector<StatusCase> ReadStatuses(const std::string& dir);

// layouts.txt
struct Field {
  char kind;  // I int32, T text, D display URL, F flag bits, K entry number, N time text
  int32_t offset = 0;
  int32_t width = 0;  // text width, or the mask of F
};

struct TraceLine {
  std::string format;
  std::vector<Field> values;
};

struct Layout {
  std::string decoder;
  int32_t firstEntry = 0, entrySize = 0, countAt = -1;
  std::string header, entry;
  std::vector<Field> headerArgs, entryArgs;
  std::vector<TraceLine> headerLines, entryLines;
  int32_t urlLenAt = -1, resultAt = -1;
  std::map<int32_t, int32_t> headerInts;
  std::map<int32_t, std::vector<int32_t>> entryInts;

  bool HasEntries() const { return countAt >= 0; }
  int32_t Size(int entries) const { return firstEntry + (HasEntries() ? entries * entrySize : 0); }
  std::vector<Field> Fields(bool ofEntry) const;
};

// The JNI signature of a method with these arguments: "(ILjava/lang/String;)V".
std::string Signature(const std::vector<Field>& args);

// Report type -> layout, for the types that have a decoder.
using Layouts = std::map<int32_t, Layout>;
Layouts ReadLayouts(const std::string& dir);

// One trace record as expected: exact, or a pattern in which "{ptr}" is a
// pointer as "%p" shows it, "{null}" a null one and "{line}" any text
// without a line end.
struct Expect {
  std::string text;
  bool pattern = false;
  static Expect Exact(std::string t) { return {std::move(t), false}; }
  static Expect Pattern(std::string t) { return {std::move(t), true}; }
  static Expect Error() { return Pattern("Error: {line}\n"); }
  bool Matches(const std::string& actual) const;
};

enum class Texts { kPlain, kFullWidth, kBadUtf8 };

// A reply of one layout and what its decoder must make of it.
struct Sample {
  int32_t type;
  const Layout* layout;
  Bytes reply;
  int32_t result;
  std::vector<std::string> calls;
  std::vector<Expect> decoderTrace;  // Texts::kPlain; kFullWidth but for the page report
};

// A reply holding `entries` entries whose count field says `count`. With
// `junk`, every byte that no field of the layout covers holds kJunkByte
// instead of 0, and each text is written with its NUL, so that a read at a
// wrong offset shows.
constexpr uint8_t kJunkByte = 0xEE;
Sample MakeSample(const Layouts& layouts, int32_t type, int entries, int count, Texts texts,
                  bool junk = false);

// A call as the report objects record it: name("text",1,2), texts quoted
// with \uXXXX for anything but printable ASCII.
std::string Quote(const std::u16string& s);

// The page report's display text of a URL.
std::u16string DisplayUrl(const std::u16string& in);

// Trace records of mapData for a reply that is neither empty nor a status
// reply: entry line, length, dump, the decoder's records, exit line.
std::vector<Expect> MapDataRecords(int32_t type, const Bytes& reply,
                                   const std::vector<Expect>& decoder, int32_t result);

// The trace file as records: "[hh:mm:ss 0xtid] " then one writer's text.
struct Record {
  int hour, minute, second;
  std::string thread;
  std::string text;
};
// False (and a failure) when the file is not a run of whole records.
bool ParseTrace(const std::string& content, std::vector<Record>* records);

// Compares record texts with expectations; one failure naming the first
// difference.
bool CheckRecords(const std::string& what, const std::vector<Expect>& expected,
                  const std::vector<std::string>& actual);

std::string Utf8(const std::u16string& s);  // for messages
std::u16string Latin1(const std::string& bytes);

}  // namespace wyntest

#endif  // WYNJNI_TESTS_SUPPORT_TEST_DATA_H_
