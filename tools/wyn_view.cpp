// wyn-view: shows what the library makes of one server reply, or which
// bytes it sends for one request, without a Java virtual machine. The
// decoding and the composing are the library's own (the same core that the
// JNI library links); only the report object is replaced by one that prints.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "reports/intake.h"
#include "reports/java_text.h"
#include "reports/reply_type.h"
#include "reports/report_sink.h"
#include "request/request.h"
#include "trace/hex_dump.h"
#include "trace/trace.h"
#include "trace_file.h"
#include "wire/little_endian.h"

namespace {

constexpr int kExitDecoded = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

// No reply of the protocol comes near this; a larger input is not a reply.
constexpr size_t kMaxInput = 64u << 20;

const char kUsage[] =
    "usage: wyn-view --type N [--no-type-check] [--json] [--trace] [FILE]\n"
    "       wyn-view --request TYPE [--user U] [--location L] [--url X]\n"
    "                   [--continue N] [--scroll N] [--param N] [--json] [--trace]\n"
    "       wyn-view --trace-file FILE [--reply N | --all] [--no-type-check] [--json]\n"
    "\n"
    "--type N      decode the reply in FILE (standard input when FILE is absent\n"
    "              or \"-\") as report type N and print the calls a report object\n"
    "              would receive, one per line, and mapData's result; a reply\n"
    "              that cannot be of type N (the name of another type, a length\n"
    "              no reply of the type has) is refused, as Wyn.decode does\n"
    "--no-type-check  decode such a reply all the same, as mapData does\n"
    "--request T   compose the request of report type T and print it as a hex dump\n"
    "--trace-file F  list every reply the trace file F holds (logs/WYNjni.trc,\n"
    "              written with tracing on): its time, thread, report type, the\n"
    "              request it answered, its length, and whether it decodes or\n"
    "              why not (interleaved threads and cut lines are read)\n"
    "--reply N     with --trace-file: decode reply N of the list as --type does\n"
    "--all         with --trace-file: decode every reply of the list\n"
    "--json        print the same as one JSON object\n"
    "--trace       print the trace lines the library writes for it instead (with\n"
    "              --json: as the member \"trace\")\n"
    "--version     print the library's version\n"
    "\n"
    "Exit status: 0 decoded (types 10 and 11: whatever reportrc the server sent)\n"
    "or composed, or the trace file listed; 1 refused, with the reason on\n"
    "standard error (a status reply counts as refused; with --reply or --all:\n"
    "a reply not decoded); 2 usage error or unreadable input.\n";

// What --help adds to the usage: the report types, and where a reply to
// view comes from.
const char* const kTypeTopics[] = {
    nullptr,
    "page performance",
    "audio (its reply is accepted and not read)",
    "streams",
    "reliability of a URL from a location",
    "availability of a URL",
    "response times of a URL",
    "down periods of a URL",
    "the monitoring locations",
    "the URLs a user monitors",
    "add a URL (result: the server's return code)",
    "remove a URL (result: the server's return code)",
    "availability alerts of a user",
    "availability of a URL by location",
    "the same request and reply as 13",
    "network segments of a URL by location",
    "network segments of a URL from a location",
    "overview of a user's monitoring",
    "statistics of each of a user's URLs",
    "remove a user (a request only: no reply is decoded)",
    "the collector's settings and counts",
    "consensus alerts of a user",
};
constexpr int kLastType = 21;
static_assert(sizeof kTypeTopics / sizeof kTypeTopics[0] == kLastType + 1, "one topic per type");

const char kCapture[] =
    "\n"
    "Capturing a reply to view:\n"
    "  From a monitoring server (or the sample one: scripts/sample-server.sh\n"
    "  --port 4711), send it the request and keep what comes back, in bash:\n"
    "    exec 3<>/dev/tcp/127.0.0.1/4711\n"
    "    wyn-view --request 6 --user alice --location \"Frankfurt, DE\" \\\n"
    "        --url http://www.example.com/ --json |\n"
    "      sed -n 's/^  \"bytes\": \"\\(.*\\)\",$/\\1/p' | xxd -r -p >&3\n"
    "    timeout 2 cat <&3 > reply.bin; exec 3>&-\n"
    "    wyn-view --type 6 reply.bin\n"
    "  From a trace file (logs/WYNjni.trc, tracing on), which dumps every reply:\n"
    "    wyn-view --trace-file logs/WYNjni.trc             # the list\n"
    "    wyn-view --trace-file logs/WYNjni.trc --reply 3   # reply 3 decoded\n"
    "  make_sample_replies DIR writes a valid reply of every type.\n";

void PrintHelp() {
  std::fputs(kUsage, stdout);
  std::fputs("\nReport types (N):\n", stdout);
  for (int type = 1; type <= kLastType; ++type) {
    std::string name = wyn::ReportNameOf(type);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::printf("  %2d  %-16s %s\n", type, name.c_str(), kTypeTopics[type]);
  }
  std::fputs(kCapture, stdout);
}

int UsageError(const char* what, const char* arg) {
  std::fprintf(stderr, "wyn-view: %s%s%s\n%s", what, arg ? " " : "", arg ? arg : "", kUsage);
  return kExitUsage;
}

bool ParseInt32(const char* text, int32_t* out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

// ---------------------------------------------------------------------------
// Texts as Java sees them.

// The Java string a reply text becomes: the library hands valid modified
// UTF-8 to NewStringUTF and converts anything else byte by byte.
std::u16string JavaString(const wyn::Text& text) {
  std::u16string out(text.size(), u'\0');
  const size_t n =
      wyn::ConvertToUtf16(text.c_str(), text.size(), reinterpret_cast<uint16_t*>(&out[0]));
  out.resize(n);
  return out;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A quoted string literal, valid in JSON and readable in a terminal: UTF-8
// for every character, escapes for quotes, backslashes, control characters
// and lone surrogates.
std::string Quote(const std::u16string& s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    switch (c) {
      case u'"':
        out += "\\\"";
        continue;
      case u'\\':
        out += "\\\\";
        continue;
      case u'\n':
        out += "\\n";
        continue;
      case u'\r':
        out += "\\r";
        continue;
      case u'\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    char escape[8];
    if (c < 0x20 || c == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
               s[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) +
                          (static_cast<uint32_t>(s[i + 1]) - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else {
      AppendUtf8(out, c);
    }
  }
  return out + "\"";
}

// Bytes of any kind (trace lines, status codes) as characters: UTF-8 where
// the bytes are UTF-8, each other byte as its Latin-1 character.
std::u16string FromBytes(const std::string& s) {
  std::u16string out(s.size(), u'\0');
  const size_t n =
      s.empty() ? 0 : wyn::ConvertToUtf16(s.data(), s.size(), reinterpret_cast<uint16_t*>(&out[0]));
  out.resize(n);
  return out;
}

// A command-line argument as the JVM would hand it to the library: modified
// UTF-8, so a 4-byte UTF-8 character becomes its two surrogates of 3 bytes.
std::string ToModifiedUtf8(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (c >= 0xF0 && c <= 0xF4 && i + 3 < in.size() && (in[i + 1] & 0xC0) == 0x80 &&
        (in[i + 2] & 0xC0) == 0x80 && (in[i + 3] & 0xC0) == 0x80) {
      const uint32_t cp = (static_cast<uint32_t>(c & 0x07) << 18) |
                          (static_cast<uint32_t>(in[i + 1] & 0x3F) << 12) |
                          (static_cast<uint32_t>(in[i + 2] & 0x3F) << 6) |
                          static_cast<uint32_t>(in[i + 3] & 0x3F);
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        AppendUtf8(out, 0xD800 + ((cp - 0x10000) >> 10));
        AppendUtf8(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        i += 3;
        continue;
      }
    }
    out += static_cast<char>(c);
  }
  return out;
}

// ---------------------------------------------------------------------------
// The trace file, kept in a temporary file for the run.

class TempTrace {
 public:
  // Opens the library's trace file at a temporary path. TraceError lines
  // are written from now on; TraceWrite lines only when `enable`.
  bool Open(bool enable) {
#ifdef _WIN32
    char dir[MAX_PATH];
    char path[MAX_PATH];
    if (GetTempPathA(MAX_PATH, dir) == 0 || GetTempFileNameA(dir, "wyn", 0, path) == 0) {
      return false;
    }
    path_ = path;
#else
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/wyn-view-XXXXXX";
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return false;
    close(fd);
    path_ = name.data();
#endif
    wyn::TraceOpen(path_.c_str());
    if (!wyn::TraceErrorOn()) return false;
    if (enable) wyn::TraceEnable();
    return true;
  }

  ~TempTrace() {
    if (path_.empty()) return;
    wyn::TraceFlush();
    wyn::TraceClose();
    std::remove(path_.c_str());
  }

  // Everything written from byte `from` on, this thread's gathered lines
  // included.
  std::string Read(size_t from = 0) const {
    wyn::TraceFlush();
    std::string text;
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (f == nullptr) return text;
    if (from > 0 && std::fseek(f, static_cast<long>(from), SEEK_SET) != 0) {
      std::fclose(f);
      return text;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
  }

  // How many bytes have been written so far.
  size_t Size() const {
    wyn::TraceFlush();
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (f == nullptr) return 0;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::fclose(f);
    return size > 0 ? static_cast<size_t>(size) : 0;
  }

  // The texts of the "Error: " lines written from byte `from` on, stamps
  // removed.
  std::vector<std::string> Errors(size_t from = 0) const {
    std::vector<std::string> errors;
    const std::string text = Read(from);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(start, end - start);
      const size_t stamp = line.find("] ");
      if (!line.empty() && line[0] == '[' && stamp != std::string::npos &&
          line.compare(stamp + 2, 7, "Error: ") == 0) {
        errors.push_back(line.substr(stamp + 9));
      }
      start = end + 1;
    }
    return errors;
  }

 private:
  std::string path_;
};

// ---------------------------------------------------------------------------
// The report object: records each call for printing.

struct Value {
  bool isText;
  int32_t number;
  std::u16string text;
};

struct Call {
  wyn::Method method;
  std::vector<Value> args;
};

class PrintingSink : public wyn::ReportSink {
 public:
  bool Bind(const wyn::Method& header, const wyn::Method* entry) override {
    header_ = header;
    hasEntry_ = entry != nullptr;
    if (hasEntry_) entry_ = *entry;
    return true;
  }

  bool Call(wyn::Slot slot, std::initializer_list<wyn::Arg> args) override {
    ::Call call{slot == wyn::Slot::kHeader ? header_ : entry_, {}};
    if (slot == wyn::Slot::kEntry && !hasEntry_) return false;
    for (const wyn::Arg& arg : args) {
      if (arg.is_text()) {
        call.args.push_back({true, 0, JavaString(arg.text())});
      } else {
        call.args.push_back({false, arg.value(), {}});
      }
    }
    calls_.push_back(std::move(call));
    return true;
  }

  const std::vector<::Call>& calls() const { return calls_; }

 private:
  wyn::Method header_{"", ""};
  wyn::Method entry_{"", ""};
  bool hasEntry_ = false;
  std::vector<::Call> calls_;
};

std::string FormatArgs(const std::vector<Value>& args, const char* separator) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += separator;
    out += args[i].isText ? Quote(args[i].text) : std::to_string(args[i].number);
  }
  return out;
}

// ---------------------------------------------------------------------------

struct Options {
  enum class Mode { kNone, kDecode, kRequest, kTraceFile } mode = Mode::kNone;
  int32_t type = 0;
  bool json = false;
  bool trace = false;
  bool typeCheck = true;
  bool typeCheckGiven = false;
  int32_t reply = 0;  // --reply N; 0: none
  bool all = false;
  const char* file = nullptr;
  std::string user, location, url;
  int32_t continueIdx = 0, scrollAmount = 0, reportParam = 0;
  bool requestFieldGiven = false;
};

bool ReadAll(std::FILE* f, std::vector<uint8_t>* out, bool* tooLarge) {
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (out->size() + n > kMaxInput) {
      *tooLarge = true;
      return true;
    }
    out->insert(out->end(), buf, buf + n);
  }
  return std::ferror(f) == 0;
}

// A type's report name without the spaces that fill its field.
std::string TrimmedName(int32_t type) {
  const char* name = wyn::ReportNameOf(type);
  std::string s = name != nullptr ? name : "no such type";
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string AboutType(int32_t type) {
  return "report type " + std::to_string(type) + " (" + TrimmedName(type) + ")";
}

// Why a reply cannot be of the type it is decoded as, in the words of
// Wyn.decode (MapResult.notOfType()).
std::string NotOfTypeReason(const wyn::TypeCheck& check, const uint8_t* reply) {
  if (check.fit == wyn::TypeFit::kOtherTypesName) {
    // The name field as Java reads it: up to its first zero byte, each
    // byte a character, printed with escapes.
    std::string name;
    char escape[8];
    for (size_t i = 4; i < 20 && reply[i] != 0; ++i) {
      const unsigned char c = reply[i];
      if (c == '\\' || c == '"') {
        name += '\\';
        name += static_cast<char>(c);
      } else if (c >= 0x20 && c < 0x7F) {
        name += static_cast<char>(c);
      } else {
        std::snprintf(escape, sizeof escape, "\\x%02x", c);
        name += escape;
      }
    }
    return "it is named \"" + name + "\", the name of " + AboutType(check.otherType);
  }
  const std::string lengths =
      check.entrySize == 0 ? std::to_string(check.size) + " bytes"
                           : std::to_string(check.size) + " bytes and " +
                                 std::to_string(check.entrySize) + " per entry";
  return "no reply of this type is " + std::to_string(wyn::LoadInt32LE(reply)) +
         " bytes long (its replies are " + lengths + ")";
}

void PrintErrors(const std::vector<std::string>& errors) {
  for (const std::string& e : errors) std::fprintf(stderr, "wyn-view: %s\n", e.c_str());
}

std::string JsonErrors(const std::vector<std::string>& errors) {
  std::string out = "[";
  for (size_t i = 0; i < errors.size(); ++i) {
    if (i > 0) out += ", ";
    out += Quote(FromBytes(errors[i]));
  }
  return out + "]";
}

// Prints a JSON object begun in `out` with its errors and, when asked for,
// the trace.
void PrintJson(std::string out, const std::vector<std::string>& errors, const TempTrace* trace) {
  out += ",\n  \"errors\": " + JsonErrors(errors);
  if (trace != nullptr) out += ",\n  \"trace\": " + Quote(FromBytes(trace->Read()));
  out += "\n}\n";
  std::fputs(out.c_str(), stdout);
}

void PrintTrace(const TempTrace& trace) {
  std::fputs(trace.Read().c_str(), stdout);
  std::fputc('\n', stdout);
}

// What became of one reply.
struct Decoding {
  int32_t type = 0;
  int result = 1;
  bool decoded = false;
  bool statusReply = false;
  std::string status;     // a status reply's code
  std::string notOfType;  // why it cannot be of the type; empty: it can
  std::vector<Call> calls;
  std::vector<std::string> errors;  // the library's "Error: " lines
};

// Decodes one reply as the library does, after the type check unless it is
// switched off. The trace's "Error: " lines written meanwhile are its errors.
Decoding DecodeReply(const std::vector<uint8_t>& reply, int32_t type, bool typeCheck,
                     const TempTrace& trace) {
  Decoding d;
  d.type = type;
  // A reply of another type is refused before it is decoded, as the
  // packaged API refuses it: mapData would make nonsense calls of it.
  const wyn::TypeCheck check =
      typeCheck ? wyn::CheckReplyType(reply.data(), reply.size(), type) : wyn::TypeCheck();
  if (check.Refuses()) {
    d.notOfType = NotOfTypeReason(check, reply.data());
    return d;
  }
  const size_t mark = trace.Size();
  PrintingSink sink;
  // An empty input is an array of no bytes; the library refuses it like a
  // null one, without reading.
  static const uint8_t kNoBytes[1] = {0};
  const wyn::MapOutcome outcome =
      wyn::MapData(reply.empty() ? kNoBytes : reply.data(), reply.size(), type, sink);
  d.result = outcome.result;
  d.decoded = outcome.kind == wyn::MapOutcome::kDecoded;
  d.statusReply = outcome.kind == wyn::MapOutcome::kStatusReply;
  if (d.statusReply) d.status = wyn::StatusMessageOf(reply.data()).c_str();
  d.calls = sink.calls();
  d.errors = trace.Errors(mark);
  return d;
}

// The members of a JSON object that say what became of a reply, each on its
// own line after `indent`, without the errors.
std::string DecodingJson(const Decoding& d, const std::string& indent) {
  std::string out = indent + "\"type\": " + std::to_string(d.type) + ",\n" + indent +
                    "\"result\": " + std::to_string(d.result) + ",\n" + indent +
                    "\"decoded\": " + (d.decoded ? "true" : "false");
  if (d.statusReply) out += ",\n" + indent + "\"status\": " + Quote(FromBytes(d.status));
  if (!d.notOfType.empty()) out += ",\n" + indent + "\"notOfType\": " + Quote(FromBytes(d.notOfType));
  out += ",\n" + indent + "\"calls\": [";
  for (size_t i = 0; i < d.calls.size(); ++i) {
    const Call& c = d.calls[i];
    out += i > 0 ? ",\n" : "\n";
    out += indent + "  {\"method\": " + Quote(FromBytes(c.method.name)) +
           ", \"signature\": " + Quote(FromBytes(c.method.signature)) + ", \"args\": [" +
           FormatArgs(c.args, ", ") + "]}";
  }
  out += d.calls.empty() ? "]" : "\n" + indent + "]";
  return out;
}

// The calls, one a line, and the result.
void PrintDecodingText(const Decoding& d) {
  for (const Call& c : d.calls) {
    std::printf("%s(%s)\n", c.method.name, FormatArgs(c.args, ", ").c_str());
  }
  if (d.statusReply) {
    std::printf("status reply %s: result %d\n", Quote(FromBytes(d.status)).c_str(), d.result);
  } else if (d.decoded && (d.type == 10 || d.type == 11)) {
    std::printf("result %d (the server's reportrc)\n", d.result);
  } else {
    std::printf("result %d\n", d.result);
  }
}

// Why it was refused, on standard error; the exit status.
int ReportRefusal(const Decoding& d) {
  if (!d.notOfType.empty()) {
    std::fprintf(stderr,
                 "wyn-view: refused: not of the type: %s (--no-type-check decodes it all the "
                 "same)\n",
                 d.notOfType.c_str());
    return kExitRefused;
  }
  PrintErrors(d.errors);
  if (d.decoded) return kExitDecoded;
  if (d.statusReply) {
    std::fprintf(stderr, "wyn-view: refused: status reply %s, mapData result %d\n",
                 Quote(FromBytes(d.status)).c_str(), d.result);
  } else if (d.errors.empty()) {
    std::fprintf(stderr, "wyn-view: refused: mapData result %d\n", d.result);
  }
  return kExitRefused;
}

bool ReadInput(const char* file, std::vector<uint8_t>* bytes, bool* tooLarge) {
  if (file == nullptr || std::strcmp(file, "-") == 0) {
    if (!ReadAll(stdin, bytes, tooLarge)) {
      std::fprintf(stderr, "wyn-view: cannot read standard input\n");
      return false;
    }
    return true;
  }
  std::FILE* f = std::fopen(file, "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "wyn-view: cannot open %s: %s\n", file, std::strerror(errno));
    return false;
  }
  const bool ok = ReadAll(f, bytes, tooLarge);
  std::fclose(f);
  if (!ok) std::fprintf(stderr, "wyn-view: cannot read %s\n", file);
  return ok;
}

int Decode(const Options& opt) {
  std::vector<uint8_t> reply;
  bool tooLarge = false;
  if (!ReadInput(opt.file, &reply, &tooLarge)) return kExitUsage;
  if (tooLarge) {
    std::fprintf(stderr, "wyn-view: refused: input larger than %zu bytes is no reply\n",
                 kMaxInput);
    return kExitRefused;
  }

  TempTrace trace;
  if (!trace.Open(opt.trace)) {
    std::fprintf(stderr, "wyn-view: cannot create a temporary trace file\n");
    return kExitUsage;
  }
  const Decoding d = DecodeReply(reply, opt.type, opt.typeCheck, trace);
  if (opt.json) {
    PrintJson("{\n" + DecodingJson(d, "  "), d.errors, opt.trace ? &trace : nullptr);
  } else if (opt.trace) {
    PrintTrace(trace);
  } else {
    PrintDecodingText(d);
  }
  return ReportRefusal(d);
}

// ---------------------------------------------------------------------------
// A trace file: the replies dumped in it.

// Why a traced reply cannot be decoded (it is a status reply, was not
// dumped, or is not all in the file), or an empty text when it can.
std::string NotDecodable(const wyn::view::TracedReply& r) {
  std::string why;
  if (r.statusReply) return r.statusLine;
  if (!r.dumped) {
    for (const std::string& e : r.errors) why += (why.empty() ? "the library refused it: " : "; ") + e;
    if (r.errors.empty()) why = "the trace holds no more of this call";
    return why;
  }
  if (!r.Complete()) {
    return std::to_string(r.bytes.size()) + " of " +
           std::to_string(r.dumpLength) + " bytes in the file (" +
           (r.dumpBroken ? "a dump row cut short or lost" : "the file ends inside the dump") + ")";
  }
  return why;
}

std::string RequestText(const wyn::view::TracedRequest& q) {
  std::string out = "request type " + std::to_string(q.type) + " (" + TrimmedName(q.type) +
                    ") at " + q.time;
  if (q.haveTexts) {
    out += ", user " + Quote(FromBytes(q.user)) + ", location " + Quote(FromBytes(q.location)) +
           ", url " + Quote(FromBytes(q.url));
  }
  out += ", continueIdx " + std::to_string(q.continueIdx) + ", scrollAmount " +
         std::to_string(q.scrollAmount);
  if (q.sysadmin) out += ", SYSADMIN";
  return out;
}

std::string RequestJson(const wyn::view::TracedRequest& q) {
  std::string out = "{\"type\": " + std::to_string(q.type) + ", \"time\": " +
                    Quote(FromBytes(q.time)) + ", \"continueIdx\": " +
                    std::to_string(q.continueIdx) + ", \"scrollAmount\": " +
                    std::to_string(q.scrollAmount);
  if (q.haveTexts) {
    out += ", \"user\": " + Quote(FromBytes(q.user)) + ", \"location\": " +
           Quote(FromBytes(q.location)) + ", \"url\": " + Quote(FromBytes(q.url));
  }
  return out + "}";
}

// One reply of the file: what the trace says of it, and what decoding its
// bytes gives.
struct Listed {
  const wyn::view::TracedReply* traced;
  std::string notDecodable;  // empty: its bytes were decoded
  Decoding decoding;
  // decoded, refused, not of the type, status reply, incomplete, not dumped
  std::string Verdict() const {
    if (!notDecodable.empty()) {
      if (traced->statusReply) return "status reply";
      return traced->dumped ? "incomplete" : "not dumped";
    }
    if (!decoding.notOfType.empty()) return "not of the type";
    return decoding.decoded ? "decoded" : "refused";
  }
  // Why it is not decoded; empty when it is.
  std::string Why() const {
    if (!notDecodable.empty()) return notDecodable;
    if (!decoding.notOfType.empty()) return decoding.notOfType;
    if (decoding.decoded) return "";
    std::string why;
    for (const std::string& e : decoding.errors) why += (why.empty() ? "" : "; ") + e;
    return why.empty() ? "mapData result " + std::to_string(decoding.result) : why;
  }
};

std::string ListedLine(const Listed& l) {
  const wyn::view::TracedReply& r = *l.traced;
  std::string out = "reply " + std::to_string(r.index) + "  " + r.time + "  thread " + r.thread +
                    "  type " + std::to_string(r.type) + " (" + TrimmedName(r.type) + ")  ";
  out += r.buflen >= 0 ? std::to_string(r.buflen) + " bytes  " : "length unknown  ";
  out += l.Verdict();
  if (l.Verdict() == "decoded") {
    out += ", " + std::to_string(l.decoding.calls.size()) + " calls, result " +
           std::to_string(l.decoding.result);
  } else {
    out += ": " + l.Why();
  }
  out += "\n    answering ";
  out += r.haveRequest ? RequestText(r.request) : "no request traced before it on this thread";
  if (r.exited) out += "\n    the library's mapData gave " + std::to_string(r.result);
  return out + "\n";
}

std::string ListedJson(const Listed& l, bool withDecoding) {
  const wyn::view::TracedReply& r = *l.traced;
  const std::string in = "      ";
  std::string out = "    {\n" + in + "\"reply\": " + std::to_string(r.index) + ",\n" + in +
                    "\"time\": " + Quote(FromBytes(r.time)) + ",\n" + in + "\"thread\": " +
                    Quote(FromBytes(r.thread)) + ",\n" + in + "\"reportName\": " +
                    Quote(FromBytes(TrimmedName(r.type))) + ",\n" + in +
                    "\"length\": " + std::to_string(r.buflen) + ",\n" + in +
                    "\"bytesInFile\": " + std::to_string(r.bytes.size()) + ",\n" + in +
                    "\"verdict\": " + Quote(FromBytes(l.Verdict())) + ",\n" + in +
                    "\"why\": " + Quote(FromBytes(l.Why())) + ",\n" + in + "\"request\": " +
                    (r.haveRequest ? RequestJson(r.request) : "null") + ",\n" + in +
                    "\"tracedResult\": " + (r.exited ? std::to_string(r.result) : "null") +
                    ",\n" + in + "\"tracedErrors\": " + JsonErrors(r.errors);
  if (withDecoding) {
    Decoding d = l.decoding;
    if (!l.notDecodable.empty()) d.type = r.type;
    out += ",\n" + DecodingJson(d, in) + ",\n" + in + "\"errors\": " + JsonErrors(d.errors);
  } else {
    out += ",\n" + in + "\"type\": " + std::to_string(r.type);
  }
  return out + "\n    }";
}

int ViewTraceFile(const Options& opt) {
  std::FILE* f = std::fopen(opt.file, "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "wyn-view: cannot open %s: %s\n", opt.file, std::strerror(errno));
    return kExitUsage;
  }
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) {
    std::fprintf(stderr, "wyn-view: cannot read %s\n", opt.file);
    return kExitUsage;
  }
  const wyn::view::TraceFileContents contents = wyn::view::ParseTraceFile(text);
  if (opt.reply > 0 && static_cast<size_t>(opt.reply) > contents.replies.size()) {
    std::fprintf(stderr, "wyn-view: %s holds %zu replies, no reply %d\n", opt.file,
                 contents.replies.size(), opt.reply);
    return kExitUsage;
  }

  TempTrace trace;
  if (!trace.Open(false)) {
    std::fprintf(stderr, "wyn-view: cannot create a temporary trace file\n");
    return kExitUsage;
  }
  std::vector<Listed> listed;
  for (const wyn::view::TracedReply& r : contents.replies) {
    Listed l{&r, NotDecodable(r), {}};
    l.decoding.type = r.type;
    if (l.notDecodable.empty()) l.decoding = DecodeReply(r.bytes, r.type, opt.typeCheck, trace);
    listed.push_back(std::move(l));
  }

  const bool decodeSome = opt.reply > 0 || opt.all;
  int exitStatus = kExitDecoded;
  std::string json = "{\n  \"file\": " + Quote(FromBytes(opt.file)) +
                     ",\n  \"lines\": " + std::to_string(contents.lines) +
                     ",\n  \"unreadLines\": " + std::to_string(contents.unreadLines) +
                     ",\n  \"replies\": [";
  bool first = true;
  if (!opt.json) {
    std::printf("%s: %zu replies in %zu lines", opt.file, contents.replies.size(), contents.lines);
    if (contents.unreadLines > 0) {
      std::printf(", %zu lines cut short or not of the trace", contents.unreadLines);
    }
    std::printf("%s\n", contents.endsMidLine ? "; the file ends inside a line" : "");
  }
  for (const Listed& l : listed) {
    if (opt.reply > 0 && l.traced->index != opt.reply) continue;
    if (decodeSome && l.Verdict() != "decoded") exitStatus = kExitRefused;
    if (opt.json) {
      json += (first ? "\n" : ",\n") + ListedJson(l, decodeSome);
      first = false;
      continue;
    }
    std::printf("%s", ListedLine(l).c_str());
    if (decodeSome) {
      if (l.notDecodable.empty()) PrintDecodingText(l.decoding);
      std::printf("\n");
    }
  }
  if (opt.json) {
    json += first ? "]\n}\n" : "\n  ]\n}\n";
    std::fputs(json.c_str(), stdout);
  }
  // A single reply asked for: why it is not decoded, as --type says it.
  if (opt.reply > 0) {
    const Listed& l = listed[static_cast<size_t>(opt.reply - 1)];
    if (!l.notDecodable.empty()) {
      std::fprintf(stderr, "wyn-view: reply %d: %s: %s\n", opt.reply, l.Verdict().c_str(),
                   l.notDecodable.c_str());
    } else {
      ReportRefusal(l.decoding);
    }
  }
  return exitStatus;
}

// The request's texts from the command line, and its message kept.
class viewerCaller final : public wyn::RequestCaller {
 public:
  explicit viewerCaller(const Options& opt)
      : texts_{ToModifiedUtf8(opt.location), ToModifiedUtf8(opt.url), ToModifiedUtf8(opt.user)} {}

  const void* Argument(TextArg arg) const override { return TextOf(arg).c_str(); }
  bool Obtain(TextArg arg, wyn::RequestText* text) override {
    *text = {TextOf(arg).c_str(), TextOf(arg).size()};
    return true;
  }
  bool Take(const uint8_t* message, int32_t msgLen) override {
    message_.assign(message, message + msgLen);
    return true;
  }

  const std::vector<uint8_t>& message() const { return message_; }

 private:
  const std::string& TextOf(TextArg arg) const { return texts_[static_cast<size_t>(arg)]; }

  const std::string texts_[3];
  std::vector<uint8_t> message_;
};

int Request(const Options& opt) {
  TempTrace trace;
  if (!trace.Open(opt.trace)) {
    std::fprintf(stderr, "wyn-view: cannot create a temporary trace file\n");
    return kExitUsage;
  }
  viewerCaller caller(opt);
  const int rc = wyn::BuildRequest(opt.type, opt.continueIdx, opt.scrollAmount, opt.reportParam,
                                   opt.trace, caller);
  const std::vector<uint8_t>& message = caller.message();
  const int32_t msgLen = static_cast<int32_t>(message.size());
  const std::vector<std::string> errors = trace.Errors();
  const char* name = wyn::ReportNameOf(opt.type);

  if (opt.json) {
    std::string out = "{\n  \"type\": " + std::to_string(opt.type) +
                      ",\n  \"composed\": " + (rc == 0 ? "true" : "false");
    if (rc == 0) {
      out += ",\n  \"reportName\": " + Quote(FromBytes(name)) +
             ",\n  \"msgLen\": " + std::to_string(msgLen) + ",\n  \"bytes\": \"";
      static const char kHex[] = "0123456789abcdef";
      for (int32_t i = 0; i < msgLen; ++i) {
        out += kHex[message[static_cast<size_t>(i)] >> 4];
        out += kHex[message[static_cast<size_t>(i)] & 0x0F];
      }
      out += "\"";
    }
    PrintJson(out, errors, opt.trace ? &trace : nullptr);
  } else if (opt.trace) {
    PrintTrace(trace);
  } else if (rc == 0) {
    std::printf("request type %d \"%s\", msgLen %d\n", opt.type, name, msgLen);
    char line[256];
    for (int32_t row = 0; row < msgLen; row += 16) {
      const size_t count = static_cast<size_t>(msgLen - row < 16 ? msgLen - row : 16);
      wyn::FormatDumpRow(line, sizeof line, static_cast<uint32_t>(row), message.data() + row,
                         count);
      std::fputs(line, stdout);
    }
  }
  PrintErrors(errors);
  if (rc != 0) {
    if (errors.empty()) std::fprintf(stderr, "wyn-view: refused: request not composed\n");
    return kExitRefused;
  }
  return kExitDecoded;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const char* value = nullptr;
    // --name=value as well as --name value
    const size_t eq = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
      value = argv[i] + eq + 1;
      arg.resize(eq);
    }
    auto takeValue = [&]() -> const char* {
      if (value != nullptr) return value;
      if (i + 1 < argc) return argv[++i];
      return nullptr;
    };
    auto takeText = [&](std::string* out) -> bool {
      const char* v = takeValue();
      if (v == nullptr) return false;
      *out = v;
      opt.requestFieldGiven = true;
      return true;
    };
    auto takeInt = [&](int32_t* out) -> bool {
      const char* v = takeValue();
      opt.requestFieldGiven = true;
      return ParseInt32(v, out);
    };

    if (arg == "-h" || arg == "--help") {
      PrintHelp();
      return 0;
    } else if (arg == "--version") {
      std::printf("wyn-view %s\n", WYN_VERSION);
      return 0;
    } else if (arg == "--trace-file") {
      if (opt.mode != Options::Mode::kNone)
        return UsageError("give --type, --request or --trace-file once", nullptr);
      opt.mode = Options::Mode::kTraceFile;
      opt.file = takeValue();
      if (opt.file == nullptr) return UsageError("--trace-file needs a file", nullptr);
    } else if (arg == "--reply") {
      const char* v = takeValue();
      if (!ParseInt32(v, &opt.reply) || opt.reply < 1)
        return UsageError("--reply needs a reply's number (1, 2, ...):", v ? v : "(none)");
    } else if (arg == "--all" && value == nullptr) {
      opt.all = true;
    } else if (arg == "--type" || arg == "--request") {
      if (opt.mode != Options::Mode::kNone)
        return UsageError("give --type, --request or --trace-file once", nullptr);
      opt.mode = arg == "--type" ? Options::Mode::kDecode : Options::Mode::kRequest;
      const char* v = takeValue();
      if (!ParseInt32(v, &opt.type)) return UsageError("not a report type:", v ? v : "(none)");
    } else if (arg == "--json" && value == nullptr) {
      opt.json = true;
    } else if (arg == "--trace" && value == nullptr) {
      opt.trace = true;
    } else if (arg == "--no-type-check" && value == nullptr) {
      opt.typeCheck = false;
      opt.typeCheckGiven = true;
    } else if (arg == "--user") {
      if (!takeText(&opt.user)) return UsageError("--user needs a value", nullptr);
    } else if (arg == "--location") {
      if (!takeText(&opt.location)) return UsageError("--location needs a value", nullptr);
    } else if (arg == "--url") {
      if (!takeText(&opt.url)) return UsageError("--url needs a value", nullptr);
    } else if (arg == "--continue") {
      if (!takeInt(&opt.continueIdx)) return UsageError("--continue needs an integer", nullptr);
    } else if (arg == "--scroll") {
      if (!takeInt(&opt.scrollAmount)) return UsageError("--scroll needs an integer", nullptr);
    } else if (arg == "--param") {
      if (!takeInt(&opt.reportParam)) return UsageError("--param needs an integer", nullptr);
    } else if (arg != "-" && arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option", argv[i]);
    } else if (opt.file == nullptr) {
      opt.file = argv[i];
    } else {
      return UsageError("more than one file:", argv[i]);
    }
  }

  if ((opt.reply > 0 || opt.all) && opt.mode != Options::Mode::kTraceFile)
    return UsageError("--reply and --all go with --trace-file", nullptr);
  switch (opt.mode) {
    case Options::Mode::kNone:
      return UsageError("give --type N, --request TYPE or --trace-file FILE", nullptr);
    case Options::Mode::kTraceFile:
      if (opt.requestFieldGiven) return UsageError("request fields go with --request", nullptr);
      if (opt.trace) return UsageError("--trace goes with --type or --request", nullptr);
      if (opt.reply > 0 && opt.all) return UsageError("give --reply N or --all, not both", nullptr);
      return ViewTraceFile(opt);
    case Options::Mode::kDecode:
      if (opt.requestFieldGiven) return UsageError("request fields go with --request", nullptr);
      return Decode(opt);
    case Options::Mode::kRequest:
      if (opt.file != nullptr) return UsageError("--request reads no file:", opt.file);
      if (opt.typeCheckGiven) return UsageError("--no-type-check goes with --type", nullptr);
      return Request(opt);
  }
  return kExitUsage;
}
