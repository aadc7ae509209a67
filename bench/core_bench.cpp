// The core's own cost, without a JVM: reply intake and decoding into a sink
// that does nothing, set beside a memcpy of the same reply, and request
// composition. Tracing is off (no trace file is ever opened here), so these
// figures include what the trace calls cost while tracing is off.
//
//   build-bench/core_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "reports/intake.h"
#include "reports/java_text.h"
#include "request/request.h"
#include "trace/trace.h"

namespace {

using Bytes = std::vector<uint8_t>;

void PutI32(Bytes& b, size_t at, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

void PutText(Bytes& b, size_t at, const std::string& s) {
  std::memcpy(b.data() + at, s.data(), s.size());
}

std::string Stamp(int k) {
  char s[32];
  std::snprintf(s, sizeof s, "2024-05-%02d %02d:%02d:00", 1 + k / 1440 % 28, k / 60 % 24, k % 60);
  return s;
}

// The same replies as the JVM harness builds (bench/java/BenchReplies.java).
Bytes ResponseTime(int entries) {
  Bytes b(908 + 92 * static_cast<size_t>(entries));
  PutI32(b, 0, static_cast<int32_t>(b.size()));
  PutText(b, 4, "AV_RESPTIME_REP");
  PutText(b, 52, "Frankfurt am Main");
  PutI32(b, 308, entries);
  PutText(b, 316, Stamp(0));
  PutText(b, 349, Stamp(entries));
  PutI32(b, 384, 300);
  const std::string url = "http://www.example-shop.com/catalogue/index.html";
  PutText(b, 388, url);
  PutI32(b, 644, static_cast<int32_t>(url.size()));
  for (int k = 0; k < entries; ++k) {
    const size_t at = 908 + 92 * static_cast<size_t>(k);
    PutText(b, at, Stamp(k));
    PutI32(b, at + 68, 80 + k % 17);
    PutI32(b, at + 72, 900 + k % 101);
    PutI32(b, at + 76, 240 + k % 53);
    PutI32(b, at + 80, 12);
    PutI32(b, at + 84, 11 + k % 2);
  }
  return b;
}

Bytes ByLocations(int entries) {
  static const char* const kCities[] = {"Frankfurt am Main", "Amsterdam",     "London Docklands",
                                        "Paris Aubervilliers", "New York City", "San Jose",
                                        "Singapore",         "Tokyo Otemachi"};
  static const char* const kCarriers[] = {"Example Carrier AG", "Backbone Networks Ltd",
                                          "Transit One", "Metro Fibre Services",
                                          "Pacific Link Telecom"};
  Bytes b(400 + 536 * static_cast<size_t>(entries));
  PutI32(b, 0, static_cast<int32_t>(b.size()));
  PutText(b, 4, "AVA_LOC_REPORT ");
  PutText(b, 20, "webmaster");
  PutI32(b, 52, entries);
  PutI32(b, 60, 98);
  PutText(b, 64, Stamp(0));
  PutText(b, 97, Stamp(1440));
  PutI32(b, 132, 3600);
  PutText(b, 136, "http://www.example-shop.com/catalogue/index.html");
  for (int k = 0; k < entries; ++k) {
    const size_t at = 400 + 536 * static_cast<size_t>(k);
    PutText(b, at, std::string(kCities[k % 8]) + " " + std::to_string(k / 8 + 1));
    PutText(b, at + 256, kCarriers[k % 5]);
    PutI32(b, at + 512, 80 + k % 17);
    PutI32(b, at + 516, 900 + k % 101);
    PutI32(b, at + 520, 240 + k % 53);
    PutI32(b, at + 524, 288);
    PutI32(b, at + 528, 280 + k % 9);
  }
  return b;
}

Bytes PopPages(int entries) {
  static const char* const kSections[] = {"garden/tools", "kitchen/appliances",
                                          "books/science-fiction", "outdoor/camping/tents"};
  Bytes b(116 + 296 * static_cast<size_t>(entries));
  PutI32(b, 0, static_cast<int32_t>(b.size()));
  PutText(b, 4, "POP_PAGE_REPORT");
  PutI32(b, 20, entries);
  PutI32(b, 96, 500);
  PutI32(b, 100, 1000);
  PutI32(b, 104, 2000);
  PutI32(b, 108, 5000);
  for (int k = 0; k < entries; ++k) {
    const size_t at = 116 + 296 * static_cast<size_t>(k);
    const std::string url = std::string("http://www.example-shop.com/catalogue/") +
                            kSections[k % 4] + "/item-" + std::to_string(100000 + k) +
                            ".html?ref=front";
    PutText(b, at, url);
    PutI32(b, at + 260, static_cast<int32_t>(url.size()));
    PutI32(b, at + 264, 1000 + k);
    PutI32(b, at + 268, 400000 + k);
    for (int j = 0; j < 5; ++j) PutI32(b, at + 272 + 4 * j, 200 - 40 * j + k % 7);
  }
  return b;
}

Bytes Audio(size_t size) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
  PutI32(b, 0, static_cast<int32_t>(size));
  PutText(b, 4, "POP_AUDIOREPORT");
  return b;
}

// Takes every callback and does nothing with it.
class NullSink final : public wyn::ReportSink {
 public:
  bool Bind(const wyn::Method&, const wyn::Method*) override { return true; }
  bool Call(wyn::Slot, std::initializer_list<wyn::Arg> args) override {
    calls_ += args.size();
    return true;
  }
  size_t calls_ = 0;
};

// Does the core's share of what the JNI sink does per call: the check of
// every text before it may go to NewStringUTF.
class CheckingSink final : public wyn::ReportSink {
 public:
  bool Bind(const wyn::Method&, const wyn::Method*) override { return true; }
  bool Call(wyn::Slot, std::initializer_list<wyn::Arg> args) override {
    for (const wyn::Arg& a : args) {
      if (!a.is_text()) continue;
      const wyn::Text& t = a.text();
      valid_ += wyn::IsModifiedUtf8(t.c_str(), t.size());
    }
    return true;
  }
  size_t valid_ = 0;
};

// The core's own check alone, for comparison: byte by byte.
class Utf8CheckSink final : public wyn::ReportSink {
 public:
  bool Bind(const wyn::Method&, const wyn::Method*) override { return true; }
  bool Call(wyn::Slot, std::initializer_list<wyn::Arg> args) override {
    for (const wyn::Arg& a : args) {
      if (a.is_text()) valid_ += wyn::IsModifiedUtf8(a.text().c_str(), a.text().size());
    }
    return true;
  }
  size_t valid_ = 0;
};

const Bytes& ReplyFor(int type, int entries) {
  static std::vector<std::pair<std::pair<int, int>, Bytes>> cache;
  for (auto& c : cache) {
    if (c.first.first == type && c.first.second == entries) return c.second;
  }
  Bytes b = type == 6 ? ResponseTime(entries)
            : type == 13 ? ByLocations(entries)
            : type == 1 ? PopPages(entries)
                        : Audio(static_cast<size_t>(entries));
  cache.push_back({{type, entries}, std::move(b)});
  return cache.back().second;
}

void SetPerEntry(benchmark::State& state, int64_t entries) {
  if (entries > 0) {
    state.counters["per_entry"] = benchmark::Counter(
        static_cast<double>(state.iterations() * entries),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
}

template <typename Sink, int kType>
void BM_MapData(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const Bytes& reply = ReplyFor(kType, entries);
  Sink sink;
  for (auto _ : state) {
    int result = wyn::MapData(reply.data(), reply.size(), kType, sink).result;
    benchmark::DoNotOptimize(result);
  }
  if (kType != 2) SetPerEntry(state, entries);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}

// The floor of any decoder: one copy of the reply.
template <int kType>
void BM_Memcpy(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const Bytes& reply = ReplyFor(kType, entries);
  Bytes copy(reply.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), reply.data(), reply.size());
    benchmark::ClobberMemory();
  }
  if (kType != 2) SetPerEntry(state, entries);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}

void BM_ComposeRequest(benchmark::State& state) {
  const std::string location = "Frankfurt am Main";
  const std::string url = "http://www.example-shop.com/catalogue/index.html";
  const std::string user = "webmaster";
  const wyn::RequestArgs args = {static_cast<int32_t>(state.range(0)),
                                 0,
                                 20,
                                 7,
                                 {location.c_str(), location.size()},
                                 {url.c_str(), url.size()},
                                 {user.c_str(), user.size()}};
  wyn::RequestRecord record;
  for (auto _ : state) {
    int rc = wyn::ComposeRequest(args, &record);
    benchmark::DoNotOptimize(rc);
    benchmark::DoNotOptimize(record.bytes);
  }
}

// One entry line of a decoder while tracing is off: what every trace line
// costs when nothing is written.
void BM_TraceLineOff(benchmark::State& state) {
  const std::string stamp = Stamp(7);
  int k = 0;
  for (auto _ : state) {
    wyn::TraceWriteF(
        "Idx[%d] periodTimeStampStart[%-32.32s] minRespTime=%d maxRespTime=%d avgRespTime=%d "
        "totSampleCt=%d goodSampleCt=%d\n",
        ++k, stamp.c_str(), 1, 2, 3, 4, 5);
    benchmark::ClobberMemory();
  }
}

// The dump of a 1 MiB reply while tracing is off.
void BM_PrintDumpOff(benchmark::State& state) {
  const Bytes& reply = ReplyFor(2, 1 << 20);
  for (auto _ : state) {
    wyn::PrintDump(reply.data(), 0, static_cast<int32_t>(reply.size()));
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_TraceLineOff)->Name("trace line, tracing off");
BENCHMARK(BM_PrintDumpOff)->Name("dump of 1 MiB, tracing off");
BENCHMARK(BM_Memcpy<6>)->Name("memcpy/type6")->Arg(1)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(BM_MapData<NullSink, 6>)->Name("decode/type6")->Arg(1)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(BM_MapData<CheckingSink, 6>)
    ->Name("decode+textcheck/type6")->Arg(1)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(BM_MapData<Utf8CheckSink, 6>)->Name("decode+IsModifiedUtf8/type6")->Arg(10000);
BENCHMARK(BM_Memcpy<13>)->Name("memcpy/type13")->Arg(1)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(BM_MapData<NullSink, 13>)->Name("decode/type13")->Arg(1)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(BM_MapData<CheckingSink, 13>)
    ->Name("decode+textcheck/type13")->Arg(1)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(BM_MapData<Utf8CheckSink, 13>)->Name("decode+IsModifiedUtf8/type13")->Arg(10000);
BENCHMARK(BM_Memcpy<1>)->Name("memcpy/type1")->Arg(100);
BENCHMARK(BM_MapData<NullSink, 1>)->Name("decode/type1 (URL formatting)")->Arg(100);
BENCHMARK(BM_Memcpy<2>)->Name("memcpy/type2 bytes")->Arg(1 << 20);
BENCHMARK(BM_MapData<NullSink, 2>)->Name("intake/type2 bytes")->Arg(1 << 20);
BENCHMARK(BM_ComposeRequest)->Name("compose/type")->Arg(1)->Arg(4)->Arg(9);

BENCHMARK_MAIN();
