#include "layouts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "format/url_breaks.h"
#include "wire/little_endian.h"

namespace wyn::test {

namespace {

LayoutField ParseField(const std::string& word) {
  LayoutField f;
  f.kind = word[0];
  if (f.kind == 'N' || f.kind == 'K') return f;
  const size_t dot = word.find('.');
  f.offset = std::stoul(word.substr(1, dot == std::string::npos ? std::string::npos : dot - 1));
  if (dot != std::string::npos) f.width = static_cast<uint32_t>(std::stoul(word.substr(dot + 1), nullptr, 0));
  return f;
}

std::vector<LayoutField> ParseFields(std::istringstream& in) {
  std::vector<LayoutField> out;
  std::string word;
  while (in >> word) out.push_back(ParseField(word));
  return out;
}

std::vector<Layout> Read() {
  std::vector<Layout> layouts;
  std::ifstream file(std::string(WYN_TEST_DATA_DIR) + "/layouts.txt");
  EXPECT_TRUE(file.good()) << "tests/data/layouts.txt cannot be read";
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream in(line);
    std::string keyword;
    if (!(in >> keyword) || keyword[0] == '#') continue;
    if (keyword == "layout") {
      Layout l;
      std::string types;
      in >> l.decoder >> types >> l.firstEntry >> l.entrySize >> l.countAt;
      std::istringstream t(types);
      for (std::string type; std::getline(t, type, ',');) l.types.push_back(std::stoi(type));
      layouts.push_back(l);
      continue;
    }
    Layout& l = layouts.back();
    if (keyword == "header") {
      in >> l.header;
      l.headerArgs = ParseFields(in);
    } else if (keyword == "entry") {
      in >> l.entry;
      l.entryArgs = ParseFields(in);
    } else if (keyword == "urllen") {
      in >> l.urlLenAt;
    } else if (keyword == "result") {
      in >> l.resultAt;
    } else if (keyword == "headerint") {
      size_t at;
      int32_t value;
      in >> at >> value;
      l.headerInts[at] = value;
    } else if (keyword == "entryint") {
      size_t at;
      in >> at;
      for (std::string v; in >> v;) {
        l.entryInts[at].push_back(static_cast<int32_t>(std::stol(v, nullptr, 0)));
      }
    }
  }
  return layouts;
}

// A text of the sample's kind that fits `width` with its NUL.
std::string SampleText(const std::string& tag, uint32_t width, SampleTexts texts) {
  std::string text = tag;
  switch (texts) {
    case SampleTexts::kAscii: break;
    case SampleTexts::kUtf8: text += "\xC3\xA9\xF0\x9F\x98\x80"; break;
    case SampleTexts::kLatin1: text += "\xE9"; break;
    case SampleTexts::kNative: text += "\xC0\x80\xC3\xA9\xE9"; break;
  }
  if (text.size() >= width) text = tag.substr(0, width - 1);
  return text;
}

}  // namespace

const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> layouts = Read();
  return layouts;
}

const Layout& LayoutOf(int32_t type) {
  for (const Layout& l : Layouts()) {
    for (int32_t t : l.types) {
      if (t == type) return l;
    }
  }
  ADD_FAILURE() << "no layout of type " << type;
  std::abort();
}

Sample MakeSample(int32_t type, int entries, SampleTexts texts) {
  const Layout& l = LayoutOf(type);
  Sample s;
  const size_t size = l.firstEntry + (l.HasEntries() ? static_cast<size_t>(entries) * l.entrySize : 0);
  s.reply.assign(size, 0);
  StoreInt32LE(s.reply.data(), static_cast<int32_t>(size));
  if (l.HasEntries()) StoreInt32LE(s.reply.data() + l.countAt, entries);
  const auto fill = [&](const std::vector<LayoutField>& args, size_t base, int k, bool entry,
                        const std::string& method) {
    ExpectedCall call{method, entry, {}};
    for (const LayoutField& f : args) {
      ExpectedArg a{f, 0, "", base + f.offset};
      uint8_t* at = s.reply.data() + base + f.offset;
      const std::string tag = (entry ? "e" + std::to_string(k) + "_" : "h") + std::to_string(f.offset);
      switch (f.kind) {
        case 'I': {
          if (!entry && (f.offset == 0 || static_cast<long>(f.offset) == l.countAt)) {
            a.value = LoadInt32LE(at);  // the length word, the count
            break;
          }
          const auto ints = entry ? l.entryInts.find(f.offset) : l.entryInts.end();
          const auto header = l.headerInts.find(f.offset);
          a.value = ints != l.entryInts.end() ? ints->second[(k - 1) % ints->second.size()]
                    : !entry && header != l.headerInts.end() ? header->second
                    : entry ? 1000 * k + static_cast<int32_t>(f.offset)
                            : 10000 + static_cast<int32_t>(f.offset);
          StoreInt32LE(at, a.value);
          break;
        }
        case 'F': {
          const std::vector<int32_t>& flags = l.entryInts.at(f.offset);
          const int32_t word = flags[(k - 1) % flags.size()];
          StoreInt32LE(at, word);
          a.value = (static_cast<uint32_t>(word) & f.width) == f.width ? 1 : 0;
          break;
        }
        case 'T':
          a.text = SampleText(tag, f.width, texts);
          std::copy(a.text.begin(), a.text.end(), at);
          break;
        case 'D': {
          const std::string url = "http://www.example.com/" + tag;
          std::copy(url.begin(), url.end(), at);
          char display[512];
          EXPECT_EQ(0, FormatURLBreaks(url.c_str(), 256, 35, display, sizeof display));
          a.text = display;
          break;
        }
        default: break;  // N: the time of decoding
      }
      call.args.push_back(a);
    }
    return call;
  };
  if (!l.header.empty()) s.calls.push_back(fill(l.headerArgs, 0, 0, false, l.header));
  for (int k = 1; k <= entries && l.HasEntries(); ++k) {
    const size_t base = l.firstEntry + static_cast<size_t>(k - 1) * l.entrySize;
    if (l.urlLenAt >= 0) StoreInt32LE(s.reply.data() + base + l.urlLenAt, 40);
    s.calls.push_back(fill(l.entryArgs, base, k, true, l.entry));
  }
  for (const auto& [at, value] : l.headerInts) StoreInt32LE(s.reply.data() + at, value);
  if (l.resultAt >= 0) s.result = LoadInt32LE(s.reply.data() + l.resultAt);
  return s;
}

}  // namespace wyn::test
