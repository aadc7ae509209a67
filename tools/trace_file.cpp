#include "trace_file.h"

#include <cstdlib>
#include <map>

namespace wyn::view {

namespace {

// The lines this reader goes by, as the library writes them (src/request,
// src/reports/intake.cpp, src/trace/hex_dump.cpp).
const char kRequestEntry[] = "Java_WYNservlet_buildWYNRequest Entry: ";
const char kRequestTexts[] = "location ";
const char kSysadmin[] = "SYSADMIN request";
const char kRequestExit[] = "Java_WYNservlet_buildWYNRequest Exit: msgLen=";
const char kMapEntry[] = "Java_WYNreport_mapData Entry: rep_type<";
const char kBuflen[] = "buflen<";
const char kStatus[] = "WYN Reported status=";
const char kDumpEntry[] = "PrintDump Entry: ";
const char kError[] = "Error: ";
const char kMapExit[] = "Java_WYNreport_mapData Exit: status=";
// The last line of a closed trace file, written without a line end.
const char kDetach[] = "DLL_PROCESS_DETACH: closing trace file.";

// A dump row after its offset: " |", 48 characters of hex, "| |", 16
// characters, "|".
constexpr size_t kRowTail = 2 + 48 + 3 + 16 + 1;

bool StartsWith(const std::string& s, const char* prefix, size_t* after = nullptr) {
  size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= s.size() || s[i] != prefix[i]) return false;
  }
  if (after != nullptr) *after = i;
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A decimal integer at `pos`, moving `pos` past it.
bool ReadInt(const std::string& s, size_t* pos, int32_t* out) {
  size_t i = *pos;
  bool negative = false;
  if (i < s.size() && s[i] == '-') {
    negative = true;
    ++i;
  }
  const size_t first = i;
  long long value = 0;
  while (i < s.size() && IsDigit(s[i]) && i - first < 11) value = value * 10 + (s[i++] - '0');
  if (i == first || (i < s.size() && IsDigit(s[i]))) return false;
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  *out = static_cast<int32_t>(value);
  *pos = i;
  return true;
}

// The integer in "name<N>" somewhere in `s`.
bool IntIn(const std::string& s, const char* name, int32_t* out) {
  const std::string key = std::string(name) + "<";
  const size_t at = s.find(key);
  if (at == std::string::npos) return false;
  size_t pos = at + key.size();
  return ReadInt(s, &pos, out) && pos < s.size() && s[pos] == '>';
}

// "[hh:mm:ss 0xtid] ": the time, the thread and where the line's text begins.
bool ReadStamp(const std::string& line, std::string* time, std::string* thread, size_t* text) {
  if (line.size() < 15 || line[0] != '[') return false;
  static const size_t kDigits[] = {1, 2, 4, 5, 7, 8};
  for (const size_t i : kDigits) {
    if (!IsDigit(line[i])) return false;
  }
  if (line[3] != ':' || line[6] != ':' || line[9] != ' ' || line[10] != '0' || line[11] != 'x') {
    return false;
  }
  size_t i = 12;
  while (i < line.size() && HexValue(line[i]) >= 0) ++i;
  if (i == 12 || i + 1 >= line.size() || line[i] != ']' || line[i + 1] != ' ') return false;
  *time = line.substr(1, 8);
  *thread = line.substr(10, i - 10);
  *text = i + 2;
  return true;
}

// A dump row: its offset and its bytes (1 to 16).
bool ReadDumpRow(const std::string& s, uint32_t* offset, std::vector<uint8_t>* bytes) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  const size_t digits = i;
  uint64_t value = 0;
  while (i < s.size() && HexValue(s[i]) >= 0 && i - digits < 8) value = value * 16 + HexValue(s[i++]);
  if (i == digits || i < 4 || s.size() - i != kRowTail) return false;
  if (s.compare(i, 2, " |") != 0 || s.compare(i + 50, 3, "| |") != 0 || s.back() != '|') {
    return false;
  }
  bytes->clear();
  const size_t hex = i + 2;
  bool ended = false;
  for (size_t b = 0; b < 16; ++b) {
    const char* col = s.data() + hex + 3 * b;
    if (col[2] != ' ') return false;
    if (col[0] == ' ' && col[1] == ' ') {
      ended = true;
      continue;
    }
    const int hi = HexValue(col[0]);
    const int lo = HexValue(col[1]);
    if (ended || hi < 0 || lo < 0) return false;
    bytes->push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  if (bytes->empty()) return false;
  *offset = static_cast<uint32_t>(value);
  return true;
}

// "location N<...> url N<...> user<...>": each text by its length where it
// fits, else up to the next field's name.
void ReadRequestTexts(const std::string& s, TracedRequest* r) {
  size_t pos = sizeof kRequestTexts - 1;
  auto text = [&](const char* next, std::string* out) -> bool {
    int32_t n = -1;
    if (!ReadInt(s, &pos, &n) || pos >= s.size() || s[pos] != '<') return false;
    ++pos;
    const std::string follow = std::string("> ") + next;
    size_t end = std::string::npos;
    if (n >= 0 && pos + static_cast<size_t>(n) <= s.size() &&
        s.compare(pos + static_cast<size_t>(n), follow.size(), follow) == 0) {
      end = pos + static_cast<size_t>(n);
    } else {
      end = s.find(follow, pos);
    }
    if (end == std::string::npos) return false;
    *out = s.substr(pos, end - pos);
    pos = end + follow.size();
    return true;
  };
  if (!text("url ", &r->location) || !text("user<", &r->url)) return;
  // The user's length is not traced: the text runs to the line's last '>'.
  const size_t close = s.rfind('>');
  if (close == std::string::npos || close < pos) return;
  r->user = s.substr(pos, close - pos);
  r->haveTexts = true;
}

struct ThreadState {
  long openReply = -1;  // index into the replies, or -1
  bool dumping = false;
  bool requestOpen = false;
  TracedRequest request;
  bool haveLast = false;
  TracedRequest last;
};

class Reader {
 public:
  explicit Reader(TraceFileContents* out) : out_(out) {}

  // One write's text: a stamped line and the lines without a stamp that
  // continue it.
  // `last`: the file ends with it, without a line end.
  void Take(const std::string& time, const std::string& thread, std::string text, bool last) {
    ThreadState& st = threads_[thread];
    // Entry and Exit lines begin with a line break: their stamp stands alone.
    if (!text.empty() && text[0] == '\n') text.erase(0, 1);
    TracedReply* reply = st.openReply >= 0 ? &out_->replies[static_cast<size_t>(st.openReply)] : nullptr;

    if (reply != nullptr && st.dumping) {
      uint32_t offset = 0;
      if (ReadDumpRow(text, &offset, &row_)) {
        if (!reply->dumpBroken && offset == reply->bytes.size() &&
            reply->bytes.size() + row_.size() <= static_cast<size_t>(reply->dumpLength)) {
          reply->bytes.insert(reply->bytes.end(), row_.begin(), row_.end());
        } else {
          reply->dumpBroken = true;
        }
        if (offset + row_.size() >= static_cast<size_t>(reply->dumpLength)) st.dumping = false;
        return;
      }
      // The file ends in a row: the rest of the dump is not in it.
      if (last) return;
      // Any other line of the thread ends the dump: rows it lacks are lost.
      st.dumping = false;
      if (reply->bytes.size() < static_cast<size_t>(reply->dumpLength)) reply->dumpBroken = true;
    }

    size_t at = 0;
    if (StartsWith(text, kRequestEntry)) {
      st.openReply = -1;
      st.requestOpen = true;
      st.request = TracedRequest();
      st.request.time = time;
      IntIn(text, "type", &st.request.type);
      IntIn(text, "continueIdx", &st.request.continueIdx);
      IntIn(text, "scrollAmount", &st.request.scrollAmount);
    } else if (st.requestOpen && StartsWith(text, kRequestTexts)) {
      ReadRequestTexts(text, &st.request);
    } else if (st.requestOpen && text == kSysadmin) {
      st.request.sysadmin = true;
    } else if (StartsWith(text, kRequestExit, &at)) {
      if (st.requestOpen) {
        ReadInt(text, &at, &st.request.msgLen);
        st.last = st.request;
        st.haveLast = true;
        st.requestOpen = false;
      }
    } else if (StartsWith(text, kMapEntry, &at)) {
      // A request whose Exit line was lost, and which refused nothing, was sent.
      if (st.requestOpen && st.request.errors.empty()) {
        st.last = st.request;
        st.haveLast = true;
      }
      st.requestOpen = false;
      TracedReply next;
      next.index = static_cast<int>(out_->replies.size()) + 1;
      next.time = time;
      next.thread = thread;
      ReadInt(text, &at, &next.type);
      if (st.haveLast) {
        next.haveRequest = true;
        next.request = st.last;
      }
      out_->replies.push_back(std::move(next));
      st.openReply = static_cast<long>(out_->replies.size()) - 1;
    } else if (reply != nullptr && StartsWith(text, kBuflen, &at)) {
      ReadInt(text, &at, &reply->buflen);
    } else if (reply != nullptr && StartsWith(text, kStatus)) {
      reply->statusReply = true;
      reply->statusLine = text;
    } else if (reply != nullptr && !reply->dumped && StartsWith(text, kDumpEntry)) {
      int32_t start = 0;
      int32_t end = 0;
      reply->dumped = true;
      if (IntIn(text, "start", &start) && IntIn(text, "end", &end) && end > start) {
        reply->dumpLength = end - start;
        st.dumping = true;
      }
    } else if (StartsWith(text, kError, &at)) {
      std::string why = text.substr(at);
      if (!why.empty() && why.back() == '\n') why.pop_back();
      if (reply != nullptr) {
        reply->errors.push_back(why);
      } else if (st.requestOpen) {
        st.request.errors.push_back(why);
      }
    } else if (reply != nullptr && StartsWith(text, kMapExit, &at)) {
      reply->exited = ReadInt(text, &at, &reply->result);
      st.openReply = -1;
    }
  }

 private:
  TraceFileContents* out_;
  std::map<std::string, ThreadState> threads_;
  std::vector<uint8_t> row_;
};

}  // namespace

TraceFileContents ParseTraceFile(const std::string& text) {
  TraceFileContents out;
  Reader reader(&out);
  bool open = false;
  std::string time, thread, pending;
  // Whether the file ends without a line end, and its last line is no
  // detach line: then that line may be cut short.
  const bool unterminated = !text.empty() && text.back() != '\n';
  auto flush = [&](bool last) {
    if (open) reader.Take(time, thread, pending, last);
    open = false;
  };
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++out.lines;
    std::string lineTime, lineThread;
    size_t at = 0;
    if (ReadStamp(line, &lineTime, &lineThread, &at)) {
      flush(false);
      open = true;
      time = lineTime;
      thread = lineThread;
      pending = line.substr(at);
      if (end == text.size()) out.endsMidLine = unterminated && pending != kDetach;
    } else if (line.empty()) {
      // The library writes no empty line; one ends the text of no line.
    } else if (line[0] == '[') {
      // A stamp cut short: a full disk took the rest of its write.
      flush(false);
      ++out.unreadLines;
      if (end == text.size()) out.endsMidLine = unterminated;
    } else if (open) {
      pending += '\n';
      pending += line;
      if (end == text.size()) out.endsMidLine = unterminated;
    } else {
      ++out.unreadLines;
      if (end == text.size()) out.endsMidLine = unterminated;
    }
    start = end + 1;
  }
  flush(out.endsMidLine);
  return out;
}

}  // namespace wyn::view
