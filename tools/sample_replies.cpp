#include "sample_replies.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wyn::samples {

namespace {

// A zero-filled record; fields are written at their offsets.
class Record {
 public:
  explicit Record(size_t size) : bytes_(size, 0) { Int(0, static_cast<int32_t>(size)); }

  Record& Int(size_t offset, int32_t value) {
    Need(offset, 4);
    uint32_t v;
    std::memcpy(&v, &value, sizeof v);
    for (size_t i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    return *this;
  }

  // A text[width] field: the text and at least one NUL must fit.
  Record& Text(size_t offset, size_t width, const std::string& text) {
    if (text.size() >= width) {
      std::fprintf(stderr, "sample replies: \"%s\" does not fit text[%zu]\n", text.c_str(), width);
      std::abort();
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

  // Cuts or extends the record; the length word stays as it is.
  Record& Resize(size_t size) {
    bytes_.resize(size, 0);
    return *this;
  }

  samples::Bytes Take() { return std::move(bytes_); }

 private:
  void Need(size_t offset, size_t size) const {
    if (offset + size > bytes_.size()) {
      std::fprintf(stderr, "sample replies: field at %zu+%zu beyond %zu bytes\n", offset, size,
                   bytes_.size());
      std::abort();
    }
  }
  samples::Bytes bytes_;
};

// A list reply of `n` entries of `entrySize` bytes from `first`, with its
// report name, and the offset of each entry.
Record List(size_t first, size_t entrySize, int n, const char* name) {
  Record r(first + entrySize * static_cast<size_t>(n));
  r.Text(4, 16, name);
  return r;
}

size_t At(size_t first, size_t entrySize, int k) {
  return first + entrySize * static_cast<size_t>(k);
}

using Three = const char* const[3];

const char* const kLocations[] = {"London, UK", "S\xc3\xa3o Paulo, BR", "Tokyo, JP"};
const char* const kIsps[] = {"Example Telecom", "Transit One", "Rhein Carrier"};
const char* const kUrls[] = {"http://www.example.com/", "https://shop.example.com/cart",
                             "https://api.example.net/v2/status"};

// Entry k's text: the first three as listed, later ones numbered so that no
// two entries read alike.
std::string Nth(Three& texts, int k) {
  if (k < 3) return texts[k];
  return std::string(texts[k % 3]) + " " + std::to_string(k + 1);
}

// The same for a URL: numbered in its query.
std::string NthUrl(Three& urls, int k) {
  if (k < 3) return urls[k];
  const std::string url = urls[k % 3];
  return url + (url.find('?') == std::string::npos ? "?item=" : "&item=") + std::to_string(k + 1);
}

// A time stamp `seconds` after 2024-05-01 00:00:00, within May.
std::string Stamp(long seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "2024-05-%02ld %02ld:%02ld:%02ld", 1 + seconds / 86400 % 28,
                seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
  return text;
}

// Entry k's time stamp: the first three as listed, later ones `step` seconds apart.
std::string NthStamp(Three& stamps, int k, long step) {
  return k < 3 ? std::string(stamps[k]) : Stamp(step * k);
}

int32_t Len(const std::string& text) { return static_cast<int32_t>(text.size()); }

// Type 1: page report, entries of 296 bytes from 116.
Record PageReply(int n) {
  static Three pages = {
      "http://www.example.com/index.html",
      "http://www.example.com/catalogue/outdoor/tents/family-size/index.html?ref=home",
      "https://shop.example.com/cart"};
  Record r = List(116, 296, n, "POP_PAGE_REPORT");
  r.Int(20, n).Int(96, 100).Int(100, 250).Int(104, 500).Int(108, 1000);
  for (int k = 0; k < n; ++k) {
    const size_t at = At(116, 296, k);
    // Later pages are all deep in the catalogue: long enough to need breaks.
    const std::string page =
        k < 3 ? std::string(pages[k]) : std::string(pages[1]) + "&item=" + std::to_string(k + 1);
    r.Text(at, 260, page).Int(at + 260, Len(page));
    r.Int(at + 264, 120 - 30 * (k % 3)).Int(at + 268, 48000 + 1000 * k);
    for (int b = 0; b < 5; ++b) r.Int(at + 272 + 4 * static_cast<size_t>(b), 40 - 8 * b + k % 3);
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
Record StreamReply(int n) {
  static Three streams = {"rtsp://media.example.com/live/news",
                          "rtsp://media.example.com/vod/trailer",
                          "http://radio.example.org/stream.mp3"};
  static Three tags = {"HD", "SD", "AUD"};
  Record r = List(116, 320, n, "POP_VIDEOREPORT");
  r.Int(20, n).Int(24, 0);
  r.Text(28, 32, "2024-05-01 00:00:00").Text(60, 32, "2024-05-02 00:00:00");
  r.Int(92, 3600).Int(96, 500).Int(100, 1000).Int(104, 2000).Int(108, 4000);
  for (int k = 0; k < n; ++k) {
    const size_t at = At(116, 320, k);
    const std::string stream = NthUrl(streams, k);
    r.Text(at, 256, stream).Text(at + 256, 4, tags[k % 3]).Int(at + 260, Len(stream));
    for (int v = 0; v < 13; ++v) r.Int(at + 264 + 4 * static_cast<size_t>(v), 100 * (k + 1) + v);
  }
  return r;
}

// Types 4 to 7 share a header up to offset 312.
Record TimeSeriesReply(size_t first, size_t entrySize, int n, const char* name) {
  Record r = List(first, entrySize, n, name);
  r.Text(52, 256, kLocations[0]).Int(308, n);
  return r;
}

Record ReliabilityReply(int n) {
  static Three intervals = {"2024-05-01 00:00:00", "2024-05-01 00:05:00", "2024-05-01 00:10:00"};
  static Three samples = {"2024-05-01 00:01:12", "2024-05-01 00:06:40", "2024-05-01 00:11:05"};
  static const int32_t codes[] = {200, 200, 503};
  Record r = TimeSeriesReply(912, 76, n, "RELABL_REPORT  ");
  r.Int(312, 3).Int(316, 0).Int(320, 300);
  r.Text(324, 33, "2024-05-01 00:00:00").Text(357, 33, "2024-05-01 00:15:00");
  r.Text(390, 256, kUrls[0]).Int(648, Len(kUrls[0]));
  for (int k = 0; k < n; ++k) {
    const size_t at = At(912, 76, k);
    r.Text(at, 33, NthStamp(intervals, k, 300)).Text(at + 33, 33, NthStamp(samples, k, 300));
    r.Int(at + 68, codes[k % 3]);
  }
  return r;
}

// Types 5 and 6: one layout, entries of 92 bytes from 908.
Record AvailabilityReply(int n, const char* name) {
  Record r = TimeSeriesReply(908, 92, n, name);
  r.Int(312, 0).Text(316, 33, "2024-05-01 00:00:00").Text(349, 33, "2024-05-01 03:00:00");
  r.Int(384, 300).Text(388, 256, kUrls[0]).Int(644, Len(kUrls[0]));
  for (int k = 0; k < n; ++k) {
    const size_t at = At(908, 92, k);
    r.Text(at, 33, Stamp(3600L * k));
    r.Int(at + 68, 110 + k % 3).Int(at + 72, 900 - 50 * (k % 3)).Int(at + 76, 240 + 10 * (k % 3));
    r.Int(at + 80, 12).Int(at + 84, 12 - k % 3);
  }
  return r;
}

Record ServiceabilityReply(int n) {
  static Three starts = {"2024-04-03 02:10:00", "2024-04-19 23:55:00", "2024-04-28 12:00:00"};
  static Three ends = {"2024-04-03 02:25:00", "2024-04-20 00:05:00", "2024-04-28 12:05:00"};
  static const int32_t downTimes[] = {900, 600, 300};
  Record r = TimeSeriesReply(912, 80, n, "SVCABL_REPORT  ");
  r.Int(312, 9970).Int(316, 0);
  r.Text(320, 33, "2024-04-01 00:00:00").Text(353, 33, "2024-05-01 00:00:00");
  r.Int(388, 300).Text(392, 256, kUrls[2]).Int(648, Len(kUrls[2]));
  for (int k = 0; k < n; ++k) {
    const size_t at = At(912, 80, k);
    const int32_t downTime = downTimes[k % 3];
    r.Text(at, 33, NthStamp(starts, k, 7200)).Text(at + 33, 33, NthStamp(ends, k, 7200));
    r.Int(at + 68, downTime).Int(at + 72, downTime / 300);
  }
  return r;
}

// Type 8: locations, entries of 260 bytes from 32.
Record LocationsReply(int n) {
  Record r = List(32, 260, n, "WYNH_GETALLLOCS");
  r.Int(20, n).Int(24, 0);
  for (int k = 0; k < n; ++k) r.Text(At(32, 260, k), 256, Nth(kLocations, k));
  return r;
}

// Type 9: a user's URLs, entries of 300 bytes from 68.
Record UrlsReply(int n) {
  static Three aliases = {"home", "", "api"};
  Record r = List(68, 300, n, "WYNH_GETALLURLS");
  r.Text(20, 32, "alice").Int(52, n).Int(56, 3600).Int(60, 0);
  for (int k = 0; k < n; ++k) {
    const size_t at = At(68, 300, k);
    r.Text(at, 256, NthUrl(kUrls, k)).Text(at + 256, 32, aliases[k % 3]);
    r.Int(at + 288, 300 * (k % 3 + 1)).Int(at + 292, 0);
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
Record AlertsReply(size_t first, int n, const char* name) {
  static Three starts = {"2024-05-01 10:15:00", "2024-05-01 11:00:00", "2024-05-01 11:30:00"};
  static const int32_t flags[] = {0x80, 0x240, 0x140};
  Record r = List(first, 828, n, name);
  r.Text(20, 32, "alice").Int(52, n).Int(56, 0).Int(60, n);
  for (int k = 0; k < n; ++k) {
    const size_t at = At(first, 828, k);
    const int i = k % 3;
    r.Text(at, 260, NthUrl(kUrls, k)).Text(at + 260, 256, kIsps[i]);
    r.Text(at + 516, 256, Nth(kLocations, k)).Text(at + 772, 33, NthStamp(starts, k, 1800));
    r.Int(at + 808, 300).Int(at + 812, i == 1 ? 0 : 503);
    r.Int(at + 816, 1200 - 300 * i).Int(at + 820, 4 - i).Int(at + 824, flags[i]);
  }
  return r;
}

Record AvailabilityAlertsReply(int n) {
  Record r = AlertsReply(72, n, "ALERT_REPORT   ");
  r.Int(64, 2);
  return r;
}

Record ConsensusAlertsReply(int n) {
  Record r = AlertsReply(76, n, "BUS_ALERTS_REP ");
  r.Int(64, 1714557600).Int(68, 2).Int(72, 0x40);
  return r;
}

// Types 13 and 14: availability by location, entries of 536 bytes from 400.
Record ByLocationReply(int n) {
  Record r = List(400, 536, n, "AVA_LOC_REPORT ");
  r.Text(20, 32, "alice").Int(52, n).Int(56, 0).Int(60, 97);
  r.Text(64, 33, "2024-05-01 00:00:00").Text(97, 33, "2024-05-02 00:00:00").Int(132, 86400);
  r.Text(136, 260, kUrls[0]);
  for (int k = 0; k < n; ++k) {
    const size_t at = At(400, 536, k);
    const int i = k % 3;
    r.Text(at, 256, Nth(kLocations, k)).Text(at + 256, 256, kIsps[i]);
    r.Int(at + 512, 90 + 20 * i).Int(at + 516, 800 + 100 * i).Int(at + 520, 210 + 40 * i);
    r.Int(at + 524, 288).Int(at + 528, 285 - i);
  }
  return r;
}

// Type 15: segments by location, entries of 528 bytes from 396.
Record SegmentsByLocationReply(int n) {
  Record r = List(396, 528, n, "SEG_RT_LOC_REP ");
  r.Int(52, n).Int(56, 0);
  r.Text(60, 33, "2024-05-01 00:00:00").Text(93, 33, "2024-05-02 00:00:00").Int(128, 3600);
  r.Text(132, 260, kUrls[0]);
  for (int k = 0; k < n; ++k) {
    const size_t at = At(396, 528, k);
    const int i = k % 3;
    r.Text(at, 256, Nth(kLocations, k)).Text(at + 256, 256, kIsps[i]);
    r.Int(at + 512, 120 + 5 * i).Int(at + 516, 80 + 60 * i).Int(at + 520, 200 + 65 * i);
  }
  return r;
}

// Type 16: segments of one location, entries of 84 bytes from 908.
Record SegmentsReply(int n) {
  Record r = List(908, 84, n, "SEG_RT_REP     ");
  r.Int(52, n).Int(56, 0);
  r.Text(60, 33, "2024-05-01 00:00:00").Text(93, 33, "2024-05-01 03:00:00");
  r.Text(126, 260, kUrls[0]).Int(388, 3600).Text(392, 256, kLocations[2]);
  r.Text(648, 256, kIsps[2]);
  for (int k = 0; k < n; ++k) {
    const size_t at = At(908, 84, k);
    const int i = k % 3;
    r.Text(at, 33, Stamp(3600L * k)).Text(at + 33, 33, Stamp(3600L * (k + 1)));
    r.Int(at + 68, 110 + i).Int(at + 72, 60 + 7 * i).Int(at + 76, 170 + 8 * i);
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
Record ByUrlReply(int n) {
  Record r = List(400, 288, n, "USER_URLS_REPRT");
  r.Text(20, 32, "alice").Int(308, n).Int(312, 0);
  r.Text(324, 33, "2024-05-01 00:00:00").Text(357, 33, "2024-05-02 00:00:00").Int(392, 86400);
  for (int k = 0; k < n; ++k) {
    const size_t at = At(400, 288, k);
    const int i = k % 3;
    r.Text(at, 260, NthUrl(kUrls, k)).Int(at + 260, 90 + 10 * i).Int(at + 264, 900 + 100 * i);
    r.Int(at + 268, 240 + 30 * i).Int(at + 272, 288).Int(at + 276, 288 - 2 * i);
    r.Int(at + 280, 100 - i);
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

Record ValidRecord(int type, int n) {
  switch (type) {
    case 1: return PageReply(n);
    case 2: return AudioReply();
    case 3: return StreamReply(n);
    case 4: return ReliabilityReply(n);
    case 5: return AvailabilityReply(n, "AVALBL_REPORT  ");
    case 6: return AvailabilityReply(n, "AV_RESPTIME_REP");
    case 7: return ServiceabilityReply(n);
    case 8: return LocationsReply(n);
    case 9: return UrlsReply(n);
    case 10: return UrlManageReply("WYNH_ADD_URLS  ");
    case 11: return UrlManageReply("WYNH_REM_URLS  ");
    case 12: return AvailabilityAlertsReply(n);
    case 13:
    case 14: return ByLocationReply(n);
    case 15: return SegmentsByLocationReply(n);
    case 16: return SegmentsReply(n);
    case 17: return OverviewReply();
    case 18: return ByUrlReply(n);
    case 20: return CollectorReply();
    case 21: return ConsensusAlertsReply(n);
    default: return Record(0);
  }
}

std::string FileOf(int type) {
  char name[16];
  std::snprintf(name, sizeof name, "type%02d.bin", type);
  return name;
}

}  // namespace

Bytes ValidReply(int type, int entries) { return ValidRecord(type, entries).Take(); }

std::vector<Sample> ValidReplies(int entries) {
  std::vector<Sample> s;
  for (int type = 1; type <= 21; ++type) {
    if (type != 19) s.push_back({FileOf(type), ValidReply(type, entries)});
  }
  return s;
}

std::vector<Sample> EdgeReplies() {
  std::vector<Sample> s;
  // Three entries announced, two held: the length word tells the truth
  // about the bytes, the count does not.
  s.push_back({"bad_type06_count.bin",
               AvailabilityReply(3, "AV_RESPTIME_REP").Resize(908 + 2 * 92).Int(0, 908 + 2 * 92).Take()});
  s.push_back({"bad_type20_short.bin", CollectorReply().Resize(40).Int(0, 40).Take()});
  // The length word claims more than the file holds.
  s.push_back({"bad_type08_overlong.bin", LocationsReply(3).Int(0, 32 + 4 * 260).Take()});
  s.push_back({"bad_type04_zero.bin", ReliabilityReply(3).Int(0, 0).Take()});

  s.push_back({"status_1.bin", StatusReply("SERVER_BUSY    ").Take()});
  s.push_back({"status_2.bin", StatusReply("URL_NOT_FOUND  ").Take()});
  s.push_back({"status_3.bin", StatusReply("FAIL_BAD_CONTIX").Take()});
  s.push_back({"status_4.bin", StatusReply("LOC_NOT_FOUND  ").Take()});
  s.push_back({"status_5.bin", StatusReply("USER_NOT_FOUND ").Take()});

  s.push_back({"rc7_type11.bin", UrlManageReply("WYNH_REM_URLS  ").Int(60, 7).Take()});
  return s;
}

}  // namespace wyn::samples
