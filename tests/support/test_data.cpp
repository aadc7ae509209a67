#include "test_data.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wyntest {

namespace {

[[noreturn]] void BadData(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "FAIL: %s: %s\n", where.c_str(), what.c_str());
  std::exit(2);
}

bool IsHex(char c) { return std::strchr("0123456789abcdefABCDEF", c) != nullptr && c != '\0'; }

}  // namespace

void Fail(const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  ReportFailure(buffer);
}

const std::string& Line::Word(size_t i) const {
  if (i >= words.size() || isText[i]) BadData(where, "word expected at token " + std::to_string(i));
  return words[i];
}

Text Line::TextAt(size_t i) const {
  if (i < words.size() && isText[i]) return texts[i];
  if (i < words.size() && words[i] == "null") return Text{true, {}};
  BadData(where, "text expected at token " + std::to_string(i));
}

int32_t Line::Int(size_t i) const { return ParseInt(Word(i)); }

int32_t ParseInt(const std::string& word) {
  const bool negative = !word.empty() && word[0] == '-';
  const std::string digits = negative ? word.substr(1) : word;
  char* end = nullptr;
  const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
  const long long v = std::strtoll(hex ? digits.c_str() + 2 : digits.c_str(), &end, hex ? 16 : 10);
  if (digits.empty() || end == nullptr || *end != '\0') BadData(word, "not a number");
  return static_cast<int32_t>(static_cast<uint32_t>(negative ? -v : v));
}

Bytes ParseHex(const std::string& word) {
  const size_t star = word.find('*');
  const std::string digits = word.substr(0, star);
  const int times = star == std::string::npos ? 1 : std::atoi(word.c_str() + star + 1);
  if (digits.size() % 2 != 0) BadData(word, "odd number of hex digits");
  Bytes one;
  for (size_t i = 0; i < digits.size(); i += 2) {
    if (!IsHex(digits[i]) || !IsHex(digits[i + 1])) BadData(word, "not hex");
    one.push_back(static_cast<uint8_t>(std::strtoul(digits.substr(i, 2).c_str(), nullptr, 16)));
  }
  Bytes out;
  for (int t = 0; t < times; ++t) out.insert(out.end(), one.begin(), one.end());
  return out;
}

int32_t Int32At(const Bytes& b, size_t at) {
  const uint32_t v = static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
                     static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
  return static_cast<int32_t>(v);
}

void PutInt32(Bytes* b, size_t at, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

namespace {

// A quoted text: "piece"[*N] joined by +, \uXXXX, \n, \" and \\ inside.
Text ParseText(const std::string& where, const std::string& s, size_t* i) {
  Text out;
  while (true) {
    if (*i >= s.size() || s[*i] != '"') BadData(where, "text expected");
    std::u16string piece;
    ++*i;
    while (true) {
      if (*i >= s.size()) BadData(where, "unterminated text");
      const char c = s[*i];
      if (c == '"') {
        ++*i;
        break;
      }
      if (c == '\\') {
        const char e = *i + 1 < s.size() ? s[*i + 1] : '\0';
        if (e == 'n') {
          piece += u'\n';
          *i += 2;
        } else if (e == '"' || e == '\\') {
          piece += static_cast<char16_t>(e);
          *i += 2;
        } else if (e == 'u' && *i + 6 <= s.size()) {
          piece += static_cast<char16_t>(std::strtoul(s.substr(*i + 2, 4).c_str(), nullptr, 16));
          *i += 6;
        } else {
          BadData(where, "unknown escape");
        }
        continue;
      }
      if (static_cast<unsigned char>(c) >= 0x80) BadData(where, "data files are ASCII");
      piece += static_cast<char16_t>(c);
      ++*i;
    }
    int times = 1;
    if (*i < s.size() && s[*i] == '*') {
      size_t end = *i + 1;
      while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
      times = std::atoi(s.substr(*i + 1, end - *i - 1).c_str());
      *i = end;
    }
    for (int t = 0; t < times; ++t) out.units += piece;
    if (*i < s.size() && s[*i] == '+') {
      ++*i;
      continue;
    }
    break;
  }
  if (*i < s.size() && s[*i] != ' ') BadData(where, "junk after a text");
  return out;
}

}  // namespace

std::vector<Line> ReadLines(const std::string& dir, const std::string& name) {
  const std::string path = dir + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) BadData(path, "cannot be read");
  std::string content;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
  std::fclose(f);

  std::vector<Line> lines;
  size_t start = 0;
  for (int number = 1; start <= content.size(); ++number) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string s = content.substr(start, end - start);
    start = end + 1;
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos || s[i] == '#') continue;
    Line line;
    line.where = name + ":" + std::to_string(number);
    while (i < s.size()) {
      if (s[i] == ' ') {
        ++i;
        continue;
      }
      if (s[i] == '"') {
        line.texts.push_back(ParseText(line.where, s, &i));
        line.words.emplace_back();
        line.isText.push_back(true);
        continue;
      }
      size_t e = s.find(' ', i);
      if (e == std::string::npos) e = s.size();
      line.words.push_back(s.substr(i, e - i));
      line.texts.emplace_back();
      line.isText.push_back(false);
      i = e;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

namespace {

// "record SIZE @OFFSET ..." from token `at` on.
Bytes ParseRecord(const Line& line, size_t at) {
  if (line.Word(at) != "record") BadData(line.where, "record expected");
  const int32_t size = line.Int(at + 1);
  Bytes r(static_cast<size_t>(size), 0);
  PutInt32(&r, 0, size);
  size_t i = at + 2;
  while (i < line.size()) {
    const std::string& place = line.Word(i);
    if (place.empty() || place[0] != '@') BadData(line.where, "@OFFSET expected");
    const size_t offset = static_cast<size_t>(std::atoi(place.c_str() + 1));
    Bytes bytes;
    if (line.isText[i + 1]) {
      for (char16_t c : line.TextAt(i + 1).units) {
        if (c >= 0x80) BadData(line.where, "record texts are ASCII; use hex");
        bytes.push_back(static_cast<uint8_t>(c));
      }
      i += 2;
    } else if (line.Word(i + 1) == "hex") {
      bytes = ParseHex(line.Word(i + 2));
      i += 3;
    } else if (line.Word(i + 1) == "i32") {
      bytes.assign(4, 0);
      PutInt32(&bytes, 0, line.Int(i + 2));
      i += 3;
    } else {
      BadData(line.where, "a text, hex or i32 expected");
    }
    if (offset + bytes.size() > r.size()) BadData(line.where, "field beyond the record");
    std::memcpy(&r[offset], bytes.data(), bytes.size());
  }
  return r;
}

}  // namespace

std::vector<RequestCase> ReadRequests(const std::string& dir) {
  const std::vector<Line> lines = ReadLines(dir, "requests.txt");
  std::vector<RequestCase> out;
  for (size_t i = 0; i < lines.size(); i += 2) {
    const Line& l = lines[i];
    if (l.Word(0) != "request" || i + 1 >= lines.size()) {
      BadData(l.where, "a request line and its record or refused line expected");
    }
    RequestCase c;
    c.where = l.where;
    c.type = l.Int(1);
    c.continueIdx = l.Int(2);
    c.scrollAmount = l.Int(3);
    c.reportParam = l.Int(4);
    c.location = l.TextAt(5);
    c.url = l.TextAt(6);
    c.user = l.TextAt(7);
    const Line& e = lines[i + 1];
    c.refused = e.Word(0) == "refused";
    if (!c.refused) c.record = ParseRecord(e, 0);
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<TextCase> ReadTexts(const std::string& dir) {
  std::vector<TextCase> out;
  for (const Line& l : ReadLines(dir, "texts.txt")) {
    out.push_back({l.Word(1), ParseHex(l.Word(2)), l.TextAt(3).units});
  }
  return out;
}

std::vector<StatusCase> ReadStatuses(const std::string& dir) {
  std::vector<StatusCase> out;
  for (const Line& l : ReadLines(dir, "status.txt")) {
    out.push_back({l.where, l.TextAt(1).units, l.Int(2), l.Int(3)});
  }
  return out;
}

std::vector<Field> Layout::Fields(bool ofEntry) const {
  std::vector<Field> out = ofEntry ? entryArgs : headerArgs;
  for (const TraceLine& line : ofEntry ? entryLines : headerLines) {
    out.insert(out.end(), line.values.begin(), line.values.end());
  }
  if (ofEntry && urlLenAt >= 0) out.push_back({'I', urlLenAt, 4});
  return out;
}

std::string Signature(const std::vector<Field>& args) {
  std::string s = "(";
  for (const Field& f : args) s += (f.kind == 'I' || f.kind == 'F' || f.kind == 'K') ? "I" : "Ljava/lang/String;";
  return s + ")V";
}

namespace {

std::vector<Field> ParseFields(const Line& line, size_t from) {
  std::vector<Field> out;
  for (size_t i = from; i < line.size(); ++i) {
    const std::string& w = line.Word(i);
    if (w == "K" || w == "N") {
      out.push_back({w[0], 0, 0});
      continue;
    }
    const size_t dot = w.find('.');
    Field f{w[0], std::atoi(w.substr(1, dot - 1).c_str()), 4};
    if (dot != std::string::npos) f.width = ParseInt(w.substr(dot + 1));
    if (std::strchr("ITDF", f.kind) == nullptr || (f.kind == 'I') != (dot == std::string::npos)) {
      BadData(line.where, "bad field " + w);
    }
    out.push_back(f);
  }
  return out;
}

}  // namespace

Layouts ReadLayouts(const std::string& dir) {
  Layouts layouts;
  std::vector<int32_t> current;
  for (const Line& line : ReadLines(dir, "layouts.txt")) {
    const std::string& keyword = line.Word(0);
    if (keyword == "layout") {
      Layout l;
      l.decoder = line.Word(1);
      l.firstEntry = line.Int(3);
      l.entrySize = line.Int(4);
      l.countAt = line.Int(5);
      current.clear();
      const std::string& types = line.Word(2);
      for (size_t start = 0; start < types.size();) {
        size_t comma = types.find(',', start);
        if (comma == std::string::npos) comma = types.size();
        current.push_back(ParseInt(types.substr(start, comma - start)));
        start = comma + 1;
      }
      for (int32_t t : current) layouts[t] = l;
      continue;
    }
    if (current.empty()) BadData(line.where, keyword + " before the first layout");
    for (int32_t t : current) {
      Layout& l = layouts[t];
      if (keyword == "header") {
        l.header = line.Word(1);
        l.headerArgs = ParseFields(line, 2);
      } else if (keyword == "entry") {
        l.entry = line.Word(1);
        l.entryArgs = ParseFields(line, 2);
      } else if (keyword == "headerline" || keyword == "entryline") {
        TraceLine tl{Utf8(line.TextAt(1).units), ParseFields(line, 2)};
        (keyword == "headerline" ? l.headerLines : l.entryLines).push_back(tl);
      } else if (keyword == "urllen") {
        l.urlLenAt = line.Int(1);
      } else if (keyword == "result") {
        l.resultAt = line.Int(1);
      } else if (keyword == "headerint") {
        l.headerInts[line.Int(1)] = line.Int(2);
      } else if (keyword == "entryint") {
        std::vector<int32_t> values;
        for (size_t i = 2; i < line.size(); ++i) values.push_back(line.Int(i));
        l.entryInts[line.Int(1)] = values;
      } else {
        BadData(line.where, "unknown keyword " + keyword);
      }
    }
  }
  return layouts;
}

std::string Utf8(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string Latin1(const std::string& bytes) {
  std::u16string out;
  for (char c : bytes) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

std::string Quote(const std::u16string& s) {
  std::string q = "\"";
  for (char16_t c : s) {
    if (c == u'"' || c == u'\\') {
      q += '\\';
      q += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      q += static_cast<char>(c);
    } else if (c == u'\n') {
      q += "\\n";
    } else {
      char u[8];
      std::snprintf(u, sizeof u, "\\u%04x", static_cast<unsigned>(c));
      q += u;
    }
  }
  return q + "\"";
}

namespace {

template <class S>
bool StartsWithIgnoringCase(const S& s, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    auto c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<decltype(c)>(c - 'A' + 'a');
    if (c != static_cast<decltype(c)>(prefix[i])) return false;
  }
  return true;
}

// The display text: prefix dropped, at most 256 characters, segments of
// about 35 joined by "<br>", cut just before a '.', '/', '=' or '?' where
// there is one.
template <class S>
S Display(const S& in) {
  S s = in;
  if (StartsWithIgnoringCase(in, "http://www.")) s = in.substr(11);
  else if (StartsWithIgnoringCase(in, "http://")) s = in.substr(7);
  else if (StartsWithIgnoringCase(in, "www.")) s = in.substr(4);
  if (s.size() > 256) s = s.substr(0, 256);
  const size_t n = s.size();
  if (n <= 35) return s;
  const S br = {'<', 'b', 'r', '>'};
  S out;
  size_t start = 0, end = 34, remaining;
  auto isBreak = [](auto c) { return c == '.' || c == '/' || c == '=' || c == '?'; };
  do {
    if (end > n) {
      Fail("display text: window end %zu beyond the text: not a case for these tests", end);
      return out;
    }
    size_t cut = end;
    for (size_t i = end < n - 1 ? end : n - 1; i >= start + 1; --i) {
      if (isBreak(s[i])) {
        cut = i;
        break;
      }
    }
    out += s.substr(start, cut - start);
    out += br;
    start = cut;
    end += 35;
    remaining = n - start;
  } while (remaining > 35);
  if (remaining != 0) out += s.substr(start);
  else out.resize(out.size() - 4);
  return out;
}

// A value of a trace line: an int or a text (bytes as written).
struct Value {
  bool isText;
  int32_t number;
  std::string text;
};

// Formats `format` (conversions %d and %s with flags, width and precision)
// with the values, as the decoders' printf does.
std::string FormatLine(const std::string& format, const std::vector<Value>& values) {
  std::string out;
  size_t v = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    if (format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < format.size() && std::strchr("-+ #0123456789.", format[end]) != nullptr) ++end;
    const std::string conversion = format.substr(i, end - i + 1);
    char buffer[2048];
    if (v >= values.size()) {
      Fail("trace line \"%s\": too few values", format.c_str());
      return out;
    }
    if (format[end] == 'd') {
      std::snprintf(buffer, sizeof buffer, conversion.c_str(), values[v].number);
    } else {
      std::snprintf(buffer, sizeof buffer, conversion.c_str(), values[v].text.c_str());
    }
    out += buffer;
    ++v;
    i = end;
  }
  return out;
}

const uint8_t kBadBytes[] = {'a', 0xE9, 'b', 0xE2, 0x82, 'c', 0xF0, 0x9F, 0x98, 0x80};
const char16_t kBadString[] = u"a\u00e9b\u00e2\u0082c\U0001F600";

}  // namespace

std::u16string DisplayUrl(const std::u16string& in) { return Display(in); }

Sample MakeSample(const Layouts& layouts, int32_t type, int entries, int count, Texts texts,
                  bool junk) {
  const auto found = layouts.find(type);
  if (found == layouts.end()) {
    std::fprintf(stderr, "FAIL: no layout for report type %d\n", type);
    std::exit(2);
  }
  const Layout& l = found->second;
  const int32_t size = l.Size(entries);
  Bytes r(static_cast<size_t>(size), junk ? kJunkByte : 0);
  PutInt32(&r, 0, size);
  std::map<int32_t, std::u16string> javaText;
  std::map<int32_t, std::string> traceText;

  auto fill = [&](const Field& f, int32_t base, int k) {
    const int32_t at = base + f.offset;
    if (f.kind == 'I') {
      if (base == 0 && (f.offset == 0 || f.offset == l.countAt)) return;  // reportLen, count
      int32_t v;
      if (base == 0) {
        const auto h = l.headerInts.find(f.offset);
        v = h != l.headerInts.end() ? h->second : 10000 + f.offset;
      } else {
        const auto e = l.entryInts.find(f.offset);
        v = e != l.entryInts.end() ? e->second[static_cast<size_t>(k - 1) % e->second.size()]
                                   : 1000 * k + f.offset;
      }
      PutInt32(&r, static_cast<size_t>(at), v);
      return;
    }
    if (f.kind != 'T' && f.kind != 'D') return;
    if (javaText.count(at) != 0) return;
    const std::string tag =
        base == 0 ? "h" + std::to_string(f.offset) : "e" + std::to_string(k) + "_" + std::to_string(f.offset);
    std::string bytes;
    std::u16string java;
    switch (texts) {
      case Texts::kFullWidth: {
        std::string b = tag;
        while (b.size() < static_cast<size_t>(f.width)) b += static_cast<char>('a' + b.size() % 26);
        bytes = b.substr(0, static_cast<size_t>(f.width));
        java = Latin1(bytes);
        break;
      }
      case Texts::kBadUtf8:
        if (f.width >= 16) {
          bytes = tag + std::string(reinterpret_cast<const char*>(kBadBytes), sizeof kBadBytes);
          java = Latin1(tag) + kBadString;
        } else {
          bytes = std::string("\xE9") + static_cast<char>('0' + k % 10);
          java = {u'\u00e9', static_cast<char16_t>('0' + k % 10)};
        }
        break;
      case Texts::kPlain:
        bytes = tag.size() < static_cast<size_t>(f.width) ? tag : tag.substr(0, static_cast<size_t>(f.width - 1));
        java = Latin1(bytes);
        break;
    }
    std::memcpy(&r[static_cast<size_t>(at)], bytes.data(), bytes.size());
    if (junk && bytes.size() < static_cast<size_t>(f.width)) r[static_cast<size_t>(at) + bytes.size()] = 0;
    javaText[at] = java;
    traceText[at] = bytes;
  };

  for (const Field& f : l.Fields(false)) fill(f, 0, 0);
  if (l.HasEntries()) {
    for (int k = 1; k <= entries; ++k) {
      for (const Field& f : l.Fields(true)) fill(f, l.firstEntry + (k - 1) * l.entrySize, k);
    }
    PutInt32(&r, static_cast<size_t>(l.countAt), count);
  }

  Sample s;
  s.type = type;
  s.layout = &l;
  s.reply = r;
  const bool refused = l.HasEntries() && count > entries;
  const int delivered = l.HasEntries() && count > 0 ? count : 0;
  s.result = refused ? 1 : l.resultAt >= 0 ? Int32At(r, static_cast<size_t>(l.resultAt)) : 0;

  auto call = [&](const std::string& method, const std::vector<Field>& args, int32_t base, int k) {
    std::string c = method + "(";
    for (size_t i = 0; i < args.size(); ++i) {
      const Field& f = args[i];
      if (i > 0) c += ",";
      switch (f.kind) {
        case 'I': c += std::to_string(Int32At(r, static_cast<size_t>(base + f.offset))); break;
        case 'T': c += Quote(javaText[base + f.offset]); break;
        case 'D': c += Quote(Display(javaText[base + f.offset])); break;
        case 'F': {
          const int32_t v = Int32At(r, static_cast<size_t>(base + f.offset));
          c += (v & f.width) == f.width ? "1" : "0";
          break;
        }
        case 'K': c += std::to_string(k); break;
        case 'N': c += "\"<time>\""; break;
      }
    }
    return c + ")";
  };
  if (!refused) {
    if (!l.header.empty()) s.calls.push_back(call(l.header, l.headerArgs, 0, 0));
    for (int k = 1; k <= delivered; ++k) {
      s.calls.push_back(call(l.entry, l.entryArgs, l.firstEntry + (k - 1) * l.entrySize, k));
    }
  }

  // A page URL that fills its field makes the formatter write lines of its own.
  bool formatsPageUrl = false;
  for (const Field& f : l.Fields(true)) formatsPageUrl = formatsPageUrl || f.kind == 'D';
  if (texts == Texts::kPlain || (texts == Texts::kFullWidth && !formatsPageUrl)) {
    auto line = [&](const TraceLine& tl, int32_t base, int k) {
      std::vector<Value> values;
      for (const Field& f : tl.values) {
        switch (f.kind) {
          case 'I': values.push_back({false, Int32At(r, static_cast<size_t>(base + f.offset)), {}}); break;
          case 'T': values.push_back({true, 0, traceText[base + f.offset]}); break;
          case 'D': values.push_back({true, 0, Display(traceText[base + f.offset])}); break;
          case 'K': values.push_back({false, k, {}}); break;
          default: Fail("%s: field %c in a trace line", l.decoder.c_str(), f.kind);
        }
      }
      return Expect::Exact(FormatLine(tl.format, values));
    };
    s.decoderTrace.push_back(Expect::Exact("\n" + l.decoder + " Entry: buflen=" + std::to_string(size) + "\n"));
    if (refused) {
      s.decoderTrace.push_back(Expect::Error());
    } else {
      for (const TraceLine& tl : l.headerLines) s.decoderTrace.push_back(line(tl, 0, 0));
      for (int k = 1; k <= delivered; ++k) {
        for (const TraceLine& tl : l.entryLines) {
          s.decoderTrace.push_back(line(tl, l.firstEntry + (k - 1) * l.entrySize, k));
        }
      }
    }
    s.decoderTrace.push_back(
        Expect::Exact("\n" + l.decoder + " Exit: status=" + std::to_string(s.result) + "\n"));
  }
  return s;
}

std::vector<Expect> MapDataRecords(int32_t type, const Bytes& reply,
                                   const std::vector<Expect>& decoder, int32_t result) {
  const int32_t length = Int32At(reply, 0);
  std::vector<Expect> out;
  out.push_back(Expect::Exact("\nJava_WYNreport_mapData Entry: rep_type<" + std::to_string(type) + ">\n"));
  out.push_back(Expect::Exact("buflen<" + std::to_string(length) + ">\n"));
  out.push_back(Expect::Pattern("PrintDump Entry: ptr<@{ptr}> start<0> end<" + std::to_string(length) + ">\n"));
  for (int32_t row = 0; row < length; row += 16) {
    std::string hex, chars;
    for (int32_t i = row; i < length && i < row + 16; ++i) {
      const uint8_t b = reply[static_cast<size_t>(i)];
      char h[4];
      std::snprintf(h, sizeof h, "%02x ", b);
      hex += h;
      chars += (b >= 0x21 && b <= 0x7E) ? static_cast<char>(b) : '.';
    }
    char line[256];
    std::snprintf(line, sizeof line, "%4x |%-48.48s| |%-16.16s|\n", static_cast<unsigned>(row), hex.c_str(),
                  chars.c_str());
    out.push_back(Expect::Exact(line));
  }
  out.insert(out.end(), decoder.begin(), decoder.end());
  out.push_back(Expect::Exact("\nJava_WYNreport_mapData Exit: status=" + std::to_string(result) + "\n"));
  return out;
}

namespace {

bool MatchFrom(const std::string& p, size_t pi, const std::string& s, size_t si) {
  while (pi < p.size()) {
    if (p.compare(pi, 5, "{ptr}") == 0) {
      // (0x)?[0-9a-fA-F]+
      size_t j = si;
      if (s.compare(j, 2, "0x") == 0) j += 2;
      size_t k = j;
      while (k < s.size() && IsHex(s[k])) ++k;
      if (k == j) return false;
      // Greedy is enough: what follows a pointer is never a hex digit.
      return MatchFrom(p, pi + 5, s, k);
    }
    if (p.compare(pi, 6, "{null}") == 0) {
      // (nil), or zeros with an optional 0x
      if (s.compare(si, 5, "(nil)") == 0) return MatchFrom(p, pi + 6, s, si + 5);
      size_t j = si;
      if (s.compare(j, 2, "0x") == 0) j += 2;
      size_t k = j;
      while (k < s.size() && s[k] == '0') ++k;
      return k > j && MatchFrom(p, pi + 6, s, k);
    }
    if (p.compare(pi, 6, "{line}") == 0) {
      const size_t nl = s.find('\n', si);
      if (nl == std::string::npos || nl == si) return false;
      return MatchFrom(p, pi + 6, s, nl);
    }
    if (si >= s.size() || p[pi] != s[si]) return false;
    ++pi;
    ++si;
  }
  return si == s.size();
}

int StampEnd(const std::string& s, size_t at) {
  const char* shape = "[00:00:00 0x";
  const size_t n = std::strlen(shape);
  if (at + n + 5 > s.size()) return -1;
  for (size_t i = 0; i < n; ++i) {
    const char c = s[at + i];
    if (shape[i] == '0' ? (c < '0' || c > '9') : c != shape[i]) return -1;
  }
  size_t i = at + n;
  const size_t digits = i;
  while (i < s.size() && std::strchr("0123456789abcdef", s[i]) != nullptr && s[i] != '\0') ++i;
  if (i - digits < 3 || i + 2 > s.size() || s[i] != ']' || s[i + 1] != ' ') return -1;
  return static_cast<int>(i + 2);
}

}  // namespace

bool Expect::Matches(const std::string& actual) const {
  return pattern ? MatchFrom(text, 0, actual, 0) : text == actual;
}

bool ParseTrace(const std::string& content, std::vector<Record>* records) {
  records->clear();
  if (content.empty()) return true;
  if (StampEnd(content, 0) < 0) {
    Fail("trace file does not start with a stamp: %s", Quote(Latin1(content.substr(0, 80))).c_str());
    return false;
  }
  size_t start = 0;
  while (start < content.size()) {
    const int textStart = StampEnd(content, start);
    if (textStart < 0) {
      Fail("no stamp at offset %zu of the trace file", start);
      return false;
    }
    Record rec;
    rec.hour = std::atoi(content.substr(start + 1, 2).c_str());
    rec.minute = std::atoi(content.substr(start + 4, 2).c_str());
    rec.second = std::atoi(content.substr(start + 7, 2).c_str());
    rec.thread = content.substr(start + 12, static_cast<size_t>(textStart) - 2 - (start + 12));
    if (rec.hour > 23 || rec.minute > 59 || rec.second > 60) {
      Fail("trace stamp out of range: %s", content.substr(start, static_cast<size_t>(textStart) - start).c_str());
      return false;
    }
    size_t next = content.size();
    for (size_t nl = content.find('\n', static_cast<size_t>(textStart)); nl != std::string::npos && nl + 1 < content.size();
         nl = content.find('\n', nl + 1)) {
      if (StampEnd(content, nl + 1) >= 0) {
        next = nl + 1;
        break;
      }
    }
    rec.text = content.substr(static_cast<size_t>(textStart), next - static_cast<size_t>(textStart));
    for (size_t b = rec.text.find('['); b != std::string::npos; b = rec.text.find('[', b + 1)) {
      if (StampEnd(rec.text, b) >= 0) {
        Fail("a stamp inside a trace record (lines cut into each other): %s", Quote(Latin1(rec.text)).c_str());
        return false;
      }
    }
    records->push_back(rec);
    start = next;
  }
  return true;
}

bool CheckRecords(const std::string& what, const std::vector<Expect>& expected,
                  const std::vector<std::string>& actual) {
  const size_t n = expected.size() < actual.size() ? expected.size() : actual.size();
  size_t at = n;
  for (size_t i = 0; i < n; ++i) {
    if (!expected[i].Matches(actual[i])) {
      at = i;
      break;
    }
  }
  if (at == n && expected.size() == actual.size()) return true;
  std::string s = what + ": trace records differ at record " + std::to_string(at) + " (expected " +
                  std::to_string(expected.size()) + ", got " + std::to_string(actual.size()) + ")";
  const size_t last = std::max(expected.size(), actual.size());
  for (size_t i = at >= 2 ? at - 2 : 0; i < last && i < at + 3; ++i) {
    const std::string want = i >= expected.size() ? std::string("(nothing)")
                             : expected[i].pattern ? "/" + Quote(Latin1(expected[i].text)) + "/"
                                                   : Quote(Latin1(expected[i].text));
    s += "\n  " + std::to_string(i) + " expected " + want;
    s += "\n  " + std::to_string(i) + "      got " +
         (i < actual.size() ? Quote(Latin1(actual[i])) : std::string("(nothing)"));
  }
  Fail("%s", s.c_str());
  return false;
}

}  // namespace wyntest
