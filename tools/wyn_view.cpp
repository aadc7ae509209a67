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
    "\n"
    "--type N      decode the reply in FILE (standard input when FILE is absent\n"
    "              or \"-\") as report type N and print the calls a report object\n"
    "              would receive, one per line, and mapData's result; a reply\n"
    "              that cannot be of type N (the name of another type, a length\n"
    "              no reply of the type has) is refused, as Wyn.decode does\n"
    "--no-type-check  decode such a reply all the same, as mapData does\n"
    "--request T   compose the request of report type T and print it as a hex dump\n"
    "--json        print the same as one JSON object\n"
    "--trace       print the trace lines the library writes for it instead (with\n"
    "              --json: as the member \"trace\")\n"
    "--version     print the library's version\n"
    "\n"
    "Exit status: 0 decoded (types 10 and 11: whatever reportrc the server sent)\n"
    "or composed; 1 refused, with the reason on standard error (a status reply\n"
    "counts as refused); 2 usage error or unreadable input.\n";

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
    "  From a trace file (logs/WYNjni.trc, tracing on): every reply is dumped\n"
    "  after a \"PrintDump Entry:\" line, its bytes in hex between the first two\n"
    "  '|' of each row. The first reply in the file:\n"
    "    awk -F'|' '/PrintDump Entry/ {if (n++) exit; next}\n"
    "               n && NF >= 5 && $3 == \" \" {printf \"%s\", $2}' logs/WYNjni.trc |\n"
    "      xxd -r -p > reply.bin\n"
    "  (with several threads tracing at once, keep the lines of one thread id).\n"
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

  // Everything written so far, this thread's gathered lines included.
  std::string Read() const {
    wyn::TraceFlush();
    std::string text;
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (f == nullptr) return text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
  }

  // The texts of the "Error: " lines, stamps removed.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    const std::string text = Read();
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
  const wyn::Method* method;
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
    ::Call call{slot == wyn::Slot::kHeader ? &header_ : &entry_, {}};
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
  enum class Mode { kNone, kDecode, kRequest } mode = Mode::kNone;
  int32_t type = 0;
  bool json = false;
  bool trace = false;
  bool typeCheck = true;
  bool typeCheckGiven = false;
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

std::string AboutType(int32_t type) {
  std::string name = wyn::ReportNameOf(type);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return "report type " + std::to_string(type) + " (" + name + ")";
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

int Decode(const Options& opt) {
  std::vector<uint8_t> reply;
  bool tooLarge = false;
  if (opt.file == nullptr || std::strcmp(opt.file, "-") == 0) {
    if (!ReadAll(stdin, &reply, &tooLarge)) {
      std::fprintf(stderr, "wyn-view: cannot read standard input\n");
      return kExitUsage;
    }
  } else {
    std::FILE* f = std::fopen(opt.file, "rb");
    if (f == nullptr) {
      std::fprintf(stderr, "wyn-view: cannot open %s: %s\n", opt.file, std::strerror(errno));
      return kExitUsage;
    }
    const bool ok = ReadAll(f, &reply, &tooLarge);
    std::fclose(f);
    if (!ok) {
      std::fprintf(stderr, "wyn-view: cannot read %s\n", opt.file);
      return kExitUsage;
    }
  }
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
  // A reply of another type is refused before it is decoded, as the
  // packaged API refuses it: mapData would make nonsense calls of it.
  const wyn::TypeCheck check =
      opt.typeCheck ? wyn::CheckReplyType(reply.data(), reply.size(), opt.type) : wyn::TypeCheck();
  if (check.Refuses()) {
    const std::string why = NotOfTypeReason(check, reply.data());
    if (opt.json) {
      const std::string out = "{\n  \"type\": " + std::to_string(opt.type) +
                              ",\n  \"result\": 1,\n  \"decoded\": false,\n  \"notOfType\": " +
                              Quote(FromBytes(why)) + ",\n  \"calls\": []";
      PrintJson(out, {}, opt.trace ? &trace : nullptr);
    } else if (opt.trace) {
      PrintTrace(trace);
    } else {
      std::printf("result 1\n");
    }
    std::fprintf(stderr, "wyn-view: refused: not of the type: %s (--no-type-check decodes it all the same)\n",
                 why.c_str());
    return kExitRefused;
  }
  PrintingSink sink;
  // An empty input is an array of no bytes; the library refuses it like a
  // null one, without reading.
  static const uint8_t kNoBytes[1] = {0};
  const wyn::MapOutcome outcome =
      wyn::MapData(reply.empty() ? kNoBytes : reply.data(), reply.size(), opt.type, sink);
  const int result = outcome.result;
  const bool decoded = outcome.kind == wyn::MapOutcome::kDecoded;
  const bool statusReply = outcome.kind == wyn::MapOutcome::kStatusReply;
  const std::vector<std::string> errors = trace.Errors();
  const std::string status = statusReply ? wyn::StatusMessageOf(reply.data()).c_str() : "";

  if (opt.json) {
    std::string out = "{\n  \"type\": " + std::to_string(opt.type) +
                      ",\n  \"result\": " + std::to_string(result) +
                      ",\n  \"decoded\": " + (decoded ? "true" : "false");
    if (statusReply) out += ",\n  \"status\": " + Quote(FromBytes(status));
    out += ",\n  \"calls\": [";
    for (size_t i = 0; i < sink.calls().size(); ++i) {
      const Call& c = sink.calls()[i];
      out += i > 0 ? ",\n" : "\n";
      out += "    {\"method\": " + Quote(FromBytes(c.method->name)) +
             ", \"signature\": " + Quote(FromBytes(c.method->signature)) + ", \"args\": [" +
             FormatArgs(c.args, ", ") + "]}";
    }
    out += sink.calls().empty() ? "]" : "\n  ]";
    PrintJson(out, errors, opt.trace ? &trace : nullptr);
  } else if (opt.trace) {
    PrintTrace(trace);
  } else {
    for (const Call& c : sink.calls()) {
      std::printf("%s(%s)\n", c.method->name, FormatArgs(c.args, ", ").c_str());
    }
    if (statusReply) {
      std::printf("status reply %s: result %d\n", Quote(FromBytes(status)).c_str(), result);
    } else if (decoded && (opt.type == 10 || opt.type == 11)) {
      std::printf("result %d (the server's reportrc)\n", result);
    } else {
      std::printf("result %d\n", result);
    }
  }

  PrintErrors(errors);
  if (!decoded) {
    if (statusReply) {
      std::fprintf(stderr, "wyn-view: refused: status reply %s, mapData result %d\n",
                   Quote(FromBytes(status)).c_str(), result);
    } else if (errors.empty()) {
      std::fprintf(stderr, "wyn-view: refused: mapData result %d\n", result);
    }
    return kExitRefused;
  }
  return kExitDecoded;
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
    } else if (arg == "--type" || arg == "--request") {
      if (opt.mode != Options::Mode::kNone)
        return UsageError("give --type or --request once", nullptr);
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

  switch (opt.mode) {
    case Options::Mode::kNone:
      return UsageError("give --type N or --request TYPE", nullptr);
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
