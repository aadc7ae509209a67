// make_sample_replies: writes one valid server reply per report type, for
// trying out wyn-inspect, for tests, and as seeds for fuzzing.
//
//   make_sample_replies OUTDIR
//       OUTDIR/type01.bin ... OUTDIR/type21.bin, one reply each, laid out as
//       the monitoring server sends it (little-endian, fixed offsets). Type
//       19 has no reply layout and gets no file. Every list reply holds three
//       entries; the page reply has a URL long enough to need breaks.
//
//   make_sample_replies --edge OUTDIR
//       edge cases, named for the report type they are meant for:
//         bad_type06_count.bin     announces more entries than it holds
//         bad_type20_short.bin     shorter than the collector record
//         bad_type08_overlong.bin  reportLen beyond the end of the file
//         bad_type04_zero.bin      reportLen 0
//       which the library must refuse; the status replies status_1.bin to
//       status_5.bin (28 bytes; mapData gives the number in the name, 1 for
//       an unknown code); and rc7_type11.bin, a URL removal reply whose
//       server return code is 7.
//
// OUTDIR must exist. Exit status 0 on success, 1 when a file cannot be
// written, 2 on a usage error. Uses nothing but the standard library.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A zero-filled record; fields are written at their offsets.
class Record {
 public:
  explicit Record(size_t size) : bytes_(size, 0) { Int(0, static_cast<int32_t>(size)); }

  Record& Int(size_t offset, int32_t value) {
    Need(offset, 4);
    uint32_t v;
    std::memcpy(&v, &value, sizeof v);
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    return *this;
  }

  // A text[width] field: the text and at least one NUL must fit.
  Record& Text(size_t offset, size_t width, const std::string& text) {
    if (text.size() >= width) {
      std::fprintf(stderr, "make_sample_replies: \"%s\" does not fit text[%zu]\n", text.c_str(),
                   width);
      std::exit(1);
    }
    Need(offset, width);
    std::memcpy(&bytes_[offset], text.data(), text.size());
    return *this;
  }

  // Raw bytes, for the status code (15 bytes, no NUL of its own).
  Record& Bytes(size_t offset, const char* bytes, size_t count) {
    Need(offset, count);
    std::memcpy(&bytes_[offset], bytes, count);
    return *this;
  }

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  void Need(size_t offset, size_t size) const {
    if (offset + size > bytes_.size()) {
      std::fprintf(stderr, "make_sample_replies: field at %zu+%zu beyond %zu bytes\n", offset, size,
                   bytes_.size());
      std::exit(1);
    }
  }
  std::vector<uint8_t> bytes_;
};

struct Sample {
  std::string file;
  Record record;
};

const char* const kLocations[] = {"London, UK", "S\xc3\xa3o Paulo, BR", "Tokyo, JP"};
const char* const kIsps[] = {"Example Telecom", "Transit One", "Rhein Carrier"};
const char* const kUrls[] = {"http://www.example.com/", "https://shop.example.com/cart",
                             "https://api.example.net/v2/status"};

// Type 1: page report, entries of 296 bytes from 116.
Record PageReply() {
  const char* pages[] = {
      "http://www.example.com/index.html",
      "http://www.example.com/catalogue/outdoor/tents/family-size/index.html?ref=home",
      "https://shop.example.com/cart"};
  Record r(116 + 3 * 296);
  r.Text(4, 16, "POP_PAGE_REPORT").Int(20, 3);
  r.Int(96, 100).Int(100, 250).Int(104, 500).Int(108, 1000);
  for (int k = 0; k < 3; ++k) {
    const size_t at = 116 + static_cast<size_t>(k) * 296;
    r.Text(at, 260, pages[k]).Int(at + 260, static_cast<int32_t>(std::strlen(pages[k])));
    r.Int(at + 264, 120 - 30 * k).Int(at + 268, 48000 + 1000 * k);
    for (int b = 0; b < 5; ++b) r.Int(at + 272 + 4 * static_cast<size_t>(b), 40 - 8 * b + k);
  }
  return r;
}

// Type 2: the audio report; its reply is never read.
Record AudioReply() {
  Record r(32);
  r.Text(4, 16, "POP_AUDIOREPORT");
  return r;
}

// Type 3: stream report, entries of 320 bytes from 116.
Record StreamReply() {
  const char* streams[] = {"rtsp://media.example.com/live/news",
                           "rtsp://media.example.com/vod/trailer",
                           "http://radio.example.org/stream.mp3"};
  const char* tags[] = {"HD", "SD", "AUD"};
  Record r(116 + 3 * 320);
  r.Text(4, 16, "POP_VIDEOREPORT").Int(20, 3).Int(24, 0);
  r.Text(28, 32, "2024-05-01 00:00:00").Text(60, 32, "2024-05-02 00:00:00");
  r.Int(92, 3600).Int(96, 500).Int(100, 1000).Int(104, 2000).Int(108, 4000);
  for (int k = 0; k < 3; ++k) {
    const size_t at = 116 + static_cast<size_t>(k) * 320;
    r.Text(at, 256, streams[k]).Text(at + 256, 4, tags[k]);
    r.Int(at + 260, static_cast<int32_t>(std::strlen(streams[k])));
    for (int v = 0; v < 13; ++v) r.Int(at + 264 + 4 * static_cast<size_t>(v), 100 * (k + 1) + v);
  }
  return r;
}

// Types 4 to 7 share a header up to offset 312.
void TimeSeriesHeader(Record& r, const char* name, int32_t count) {
  r.Text(4, 16, name).Text(52, 256, kLocations[0]).Int(308, count);
}

Record ReliabilityReply() {
  Record r(912 + 3 * 76);
  TimeSeriesHeader(r, "RELABL_REPORT  ", 3);
  r.Int(312, 3).Int(316, 0).Int(320, 300);
  r.Text(324, 33, "2024-05-01 00:00:00").Text(357, 33, "2024-05-01 00:15:00");
  r.Text(390, 256, kUrls[0]).Int(648, static_cast<int32_t>(std::strlen(kUrls[0])));
  const char* intervals[] = {"2024-05-01 00:00:00", "2024-05-01 00:05:00", "2024-05-01 00:10:00"};
  const char* samples[] = {"2024-05-01 00:01:12", "2024-05-01 00:06:40", "2024-05-01 00:11:05"};
  const int32_t codes[] = {200, 200, 503};
  for (int k = 0; k < 3; ++k) {
    const size_t at = 912 + static_cast<size_t>(k) * 76;
    r.Text(at, 33, intervals[k]).Text(at + 33, 33, samples[k]).Int(at + 68, codes[k]);
  }
  return r;
}

// Types 5 and 6: one layout, entries of 92 bytes from 908.
Record AvailabilityReply(const char* name) {
  Record r(908 + 3 * 92);
  TimeSeriesHeader(r, name, 3);
  r.Int(312, 0).Text(316, 33, "2024-05-01 00:00:00").Text(349, 33, "2024-05-01 03:00:00");
  r.Int(384, 300).Text(388, 256, kUrls[0]).Int(644, static_cast<int32_t>(std::strlen(kUrls[0])));
  for (int k = 0; k < 3; ++k) {
    const size_t at = 908 + static_cast<size_t>(k) * 92;
    r.Text(at, 33, "2024-05-01 0" + std::to_string(k) + ":00:00");
    r.Int(at + 68, 110 + k).Int(at + 72, 900 - 50 * k).Int(at + 76, 240 + 10 * k);
    r.Int(at + 80, 12).Int(at + 84, 12 - k);
  }
  return r;
}

Record ServiceabilityReply() {
  Record r(912 + 3 * 80);
  TimeSeriesHeader(r, "SVCABL_REPORT  ", 3);
  r.Int(312, 9970).Int(316, 0);
  r.Text(320, 33, "2024-04-01 00:00:00").Text(353, 33, "2024-05-01 00:00:00");
  r.Int(388, 300).Text(392, 256, kUrls[2]).Int(648, static_cast<int32_t>(std::strlen(kUrls[2])));
  const char* starts[] = {"2024-04-03 02:10:00", "2024-04-19 23:55:00", "2024-04-28 12:00:00"};
  const char* ends[] = {"2024-04-03 02:25:00", "2024-04-20 00:05:00", "2024-04-28 12:05:00"};
  const int32_t downTimes[] = {900, 600, 300};
  for (int k = 0; k < 3; ++k) {
    const size_t at = 912 + static_cast<size_t>(k) * 80;
    r.Text(at, 33, starts[k]).Text(at + 33, 33, ends[k]);
    r.Int(at + 68, downTimes[k]).Int(at + 72, downTimes[k] / 300);
  }
  return r;
}

// Type 8: locations, entries of 260 bytes from 32.
Record LocationsReply() {
  Record r(32 + 3 * 260);
  r.Text(4, 16, "WYNH_GETALLLOCS").Int(20, 3).Int(24, 0);
  for (int k = 0; k < 3; ++k) r.Text(32 + static_cast<size_t>(k) * 260, 256, kLocations[k]);
  return r;
}

// Type 9: a user's URLs, entries of 300 bytes from 68.
Record UrlsReply() {
  const char* aliases[] = {"home", "", "api"};
  Record r(68 + 3 * 300);
  r.Text(4, 16, "WYNH_GETALLURLS").Text(20, 32, "alice").Int(52, 3).Int(56, 3600).Int(60, 0);
  for (int k = 0; k < 3; ++k) {
    const size_t at = 68 + static_cast<size_t>(k) * 300;
    r.Text(at, 256, kUrls[k]).Text(at + 256, 32, aliases[k]).Int(at + 288, 300 * (k + 1));
    r.Int(at + 292, 0);
  }
  return r;
}

// Types 10 and 11: the URL add and remove reply.
Record UrlManageReply(const char* name) {
  Record r(64);
  r.Text(4, 16, name).Text(20, 32, "alice").Int(52, 1).Int(60, 0);
  return r;
}

// Types 12 and 21: alert entries of 828 bytes.
void AlertEntries(Record& r, size_t first) {
  const char* starts[] = {"2024-05-01 10:15:00", "2024-05-01 11:00:00", "2024-05-01 11:30:00"};
  const int32_t flags[] = {0x80, 0x240, 0x140};
  for (int k = 0; k < 3; ++k) {
    const size_t at = first + static_cast<size_t>(k) * 828;
    r.Text(at, 260, kUrls[k]).Text(at + 260, 256, kIsps[k]).Text(at + 516, 256, kLocations[k]);
    r.Text(at + 772, 33, starts[k]).Int(at + 808, 300).Int(at + 812, k == 1 ? 0 : 503);
    r.Int(at + 816, 1200 - 300 * k).Int(at + 820, 4 - k).Int(at + 824, flags[k]);
  }
}

Record AlertsReply() {
  Record r(72 + 3 * 828);
  r.Text(4, 16, "ALERT_REPORT   ").Text(20, 32, "alice").Int(52, 3).Int(56, 0).Int(60, 3);
  r.Int(64, 2);
  AlertEntries(r, 72);
  return r;
}

Record ConsensusAlertsReply() {
  Record r(76 + 3 * 828);
  r.Text(4, 16, "BUS_ALERTS_REP ").Text(20, 32, "alice").Int(52, 3).Int(56, 0).Int(60, 3);
  r.Int(64, 1714557600).Int(68, 2).Int(72, 0x40);
  AlertEntries(r, 76);
  return r;
}

// Types 13 and 14: availability by location, entries of 536 bytes from 400.
Record ByLocationReply() {
  Record r(400 + 3 * 536);
  r.Text(4, 16, "AVA_LOC_REPORT ").Text(20, 32, "alice").Int(52, 3).Int(56, 0).Int(60, 97);
  r.Text(64, 33, "2024-05-01 00:00:00").Text(97, 33, "2024-05-02 00:00:00").Int(132, 86400);
  r.Text(136, 260, kUrls[0]);
  for (int k = 0; k < 3; ++k) {
    const size_t at = 400 + static_cast<size_t>(k) * 536;
    r.Text(at, 256, kLocations[k]).Text(at + 256, 256, kIsps[k]);
    r.Int(at + 512, 90 + 20 * k).Int(at + 516, 800 + 100 * k).Int(at + 520, 210 + 40 * k);
    r.Int(at + 524, 288).Int(at + 528, 285 - k);
  }
  return r;
}

// Type 15: segments by location, entries of 528 bytes from 396.
Record SegmentsByLocationReply() {
  Record r(396 + 3 * 528);
  r.Text(4, 16, "SEG_RT_LOC_REP ").Int(52, 3).Int(56, 0);
  r.Text(60, 33, "2024-05-01 00:00:00").Text(93, 33, "2024-05-02 00:00:00").Int(128, 3600);
  r.Text(132, 260, kUrls[0]);
  for (int k = 0; k < 3; ++k) {
    const size_t at = 396 + static_cast<size_t>(k) * 528;
    r.Text(at, 256, kLocations[k]).Text(at + 256, 256, kIsps[k]);
    r.Int(at + 512, 120 + 5 * k).Int(at + 516, 80 + 60 * k).Int(at + 520, 200 + 65 * k);
  }
  return r;
}

// Type 16: segments of one location, entries of 84 bytes from 908.
Record SegmentsReply() {
  Record r(908 + 3 * 84);
  r.Text(4, 16, "SEG_RT_REP     ").Int(52, 3).Int(56, 0);
  r.Text(60, 33, "2024-05-01 00:00:00").Text(93, 33, "2024-05-01 03:00:00");
  r.Text(126, 260, kUrls[0]).Int(388, 3600).Text(392, 256, kLocations[2]);
  r.Text(648, 256, kIsps[2]);
  for (int k = 0; k < 3; ++k) {
    const size_t at = 908 + static_cast<size_t>(k) * 84;
    r.Text(at, 33, "2024-05-01 0" + std::to_string(k) + ":00:00");
    r.Text(at + 33, 33, "2024-05-01 0" + std::to_string(k + 1) + ":00:00");
    r.Int(at + 68, 110 + k).Int(at + 72, 60 + 7 * k).Int(at + 76, 170 + 8 * k);
  }
  return r;
}

// Type 17: overview, one record.
Record OverviewReply() {
  Record r(80);
  r.Text(4, 16, "OVERVIEW_REPORT").Text(20, 32, "alice");
  r.Int(52, 1).Int(56, 3).Int(60, 0).Int(64, 2).Int(68, 3).Int(72, 1).Int(76, 87);
  return r;
}

// Type 18: by URL, entries of 288 bytes from 400.
Record ByUrlReply() {
  Record r(400 + 3 * 288);
  r.Text(4, 16, "USER_URLS_REPRT").Text(20, 32, "alice").Int(308, 3).Int(312, 0);
  r.Text(324, 33, "2024-05-01 00:00:00").Text(357, 33, "2024-05-02 00:00:00").Int(392, 86400);
  for (int k = 0; k < 3; ++k) {
    const size_t at = 400 + static_cast<size_t>(k) * 288;
    r.Text(at, 260, kUrls[k]).Int(at + 260, 90 + 10 * k).Int(at + 264, 900 + 100 * k);
    r.Int(at + 268, 240 + 30 * k).Int(at + 272, 288).Int(at + 276, 288 - 2 * k);
    r.Int(at + 280, 100 - k);
  }
  return r;
}

// Type 20: collector information, one record.
Record CollectorReply() {
  Record r(92);
  r.Text(4, 16, "COLLECTOR_INFO ").Text(20, 16, "collector-01").Text(36, 16, "4.2.1");
  r.Text(52, 16, "2.0").Int(68, 300).Int(72, 3600).Int(76, 2592000).Int(80, 2).Int(84, 3);
  r.Int(88, 3);
  return r;
}

Record StatusReply(const char* code15) {
  Record r(28);
  r.Bytes(4, code15, 15);
  return r;
}

std::vector<Sample> ValidSamples() {
  std::vector<Sample> s;
  s.push_back({"type01.bin", PageReply()});
  s.push_back({"type02.bin", AudioReply()});
  s.push_back({"type03.bin", StreamReply()});
  s.push_back({"type04.bin", ReliabilityReply()});
  s.push_back({"type05.bin", AvailabilityReply("AVALBL_REPORT  ")});
  s.push_back({"type06.bin", AvailabilityReply("AV_RESPTIME_REP")});
  s.push_back({"type07.bin", ServiceabilityReply()});
  s.push_back({"type08.bin", LocationsReply()});
  s.push_back({"type09.bin", UrlsReply()});
  s.push_back({"type10.bin", UrlManageReply("WYNH_ADD_URLS  ")});
  s.push_back({"type11.bin", UrlManageReply("WYNH_REM_URLS  ")});
  s.push_back({"type12.bin", AlertsReply()});
  s.push_back({"type13.bin", ByLocationReply()});
  s.push_back({"type14.bin", ByLocationReply()});
  s.push_back({"type15.bin", SegmentsByLocationReply()});
  s.push_back({"type16.bin", SegmentsReply()});
  s.push_back({"type17.bin", OverviewReply()});
  s.push_back({"type18.bin", ByUrlReply()});
  s.push_back({"type20.bin", CollectorReply()});
  s.push_back({"type21.bin", ConsensusAlertsReply()});
  return s;
}

std::vector<Sample> EdgeSamples() {
  std::vector<Sample> s;
  // Three entries announced, two held: the length word tells the truth
  // about the bytes, the count does not.
  Record count = AvailabilityReply("AV_RESPTIME_REP");
  count.bytes().resize(908 + 2 * 92);
  count.Int(0, 908 + 2 * 92);
  s.push_back({"bad_type06_count.bin", count});

  Record shortRecord = CollectorReply();
  shortRecord.bytes().resize(40);
  shortRecord.Int(0, 40);
  s.push_back({"bad_type20_short.bin", shortRecord});

  // The length word claims more than the file holds.
  Record overlong = LocationsReply();
  overlong.Int(0, static_cast<int32_t>(overlong.bytes().size() + 260));
  s.push_back({"bad_type08_overlong.bin", overlong});

  Record zero = ReliabilityReply();
  zero.Int(0, 0);
  s.push_back({"bad_type04_zero.bin", zero});

  s.push_back({"status_1.bin", StatusReply("SERVER_BUSY    ")});
  s.push_back({"status_2.bin", StatusReply("URL_NOT_FOUND  ")});
  s.push_back({"status_3.bin", StatusReply("FAIL_BAD_CONTIX")});
  s.push_back({"status_4.bin", StatusReply("LOC_NOT_FOUND  ")});
  s.push_back({"status_5.bin", StatusReply("USER_NOT_FOUND ")});

  Record rc7 = UrlManageReply("WYNH_REM_URLS  ");
  rc7.Int(60, 7);
  s.push_back({"rc7_type11.bin", rc7});
  return s;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

int Usage() {
  std::fprintf(stderr,
               "usage: make_sample_replies OUTDIR\n"
               "       make_sample_replies --edge OUTDIR\n"
               "Writes OUTDIR/type01.bin ... type21.bin (valid replies, none for type 19),\n"
               "or with --edge replies that must be refused (bad_typeNN_*.bin), status\n"
               "replies (status_N.bin) and a URL removal reply with reportrc 7.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool edge = false;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--edge") {
      edge = true;
    } else if (arg == "-h" || arg == "--help") {
      Usage();
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (dir.empty()) {
      dir = arg;
    } else {
      return Usage();
    }
  }
  if (dir.empty()) return Usage();
  const std::vector<Sample> samples = edge ? EdgeSamples() : ValidSamples();
  for (const Sample& sample : samples) {
    const std::string path = dir + "/" + sample.file;
    if (!WriteFile(path, sample.record.bytes())) {
      std::fprintf(stderr, "make_sample_replies: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
