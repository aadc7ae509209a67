// The core's own cost, without a JVM: reply intake and decoding into a sink
// that does nothing, set beside a memcpy of the same reply, the packaged
// API's description of a reply, and request composition. Tracing is off (no
// trace file is open) except in the "traced" benchmarks, so the other
// figures include what the trace calls cost while tracing is off.
//
//   build-bench/core_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reports/describe.h"
#include "reports/intake.h"
#include "reports/java_text.h"
#include "request/request.h"
#include "sample_replies.h"
#include "test_data.h"
#include "trace/hex_dump.h"
#include "trace/trace.h"
#include "trace/trace_lines.h"
#include "wire/little_endian.h"

// The test data's reader stops the benchmark at a fault in tests/data.
namespace wyntest {
void ReportFailure(const std::string& message) {
  std::fprintf(stderr, "tests/data: %s\n", message.c_str());
  std::exit(2);
}
}  // namespace wyntest

namespace {

using Bytes = std::vector<uint8_t>;

// A reply of report type 2 of `size` bytes: taken in and dumped, never
// decoded, so any bytes will do.
Bytes Audio(size_t size) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
  wyn::StoreInt32LE(b.data(), static_cast<int32_t>(size));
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
  // The list replies are the sample replies that make_sample_replies writes
  // and the JVM harness reads.
  Bytes b = type == 2 ? Audio(static_cast<size_t>(entries))
                      : wyn::samples::ValidReply(type, entries);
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

// The packaged API's native side without the JNI calls: a reply described
// into an int array, whole or read a window at a time (as the export reads
// a reply longer than its 16 KiB window), the reply copied first.
class VectorOut final : public wyn::DescriptionOut {
 public:
  explicit VectorOut(size_t capacity) : ints_(capacity) {}
  bool Write(size_t at, const int32_t* ints, size_t n) override {
    if (at > ints_.size() || n > ints_.size() - at) return false;
    std::memcpy(ints_.data() + at, ints, n * sizeof *ints);
    return true;
  }

 private:
  std::vector<int32_t> ints_;
};

class VectorSource final : public wyn::ReplySource {
 public:
  explicit VectorSource(const Bytes& bytes) : bytes_(bytes) {}
  void CopyOut(size_t offset, size_t size, uint8_t* out) override {
    std::memcpy(out, bytes_.data() + offset, size);
  }

 private:
  const Bytes& bytes_;
};

template <int kType>
void BM_Describe(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const Bytes& reply = ReplyFor(kType, entries);
  constexpr size_t kWindow = 16384;
  VectorOut out(wyn::description::MaxDescription(reply.size()));
  VectorSource source(reply);
  std::vector<uint8_t> window(kWindow);
  for (auto _ : state) {
    wyn::DescribingSink sink(reply.size(), out);
    const size_t first = reply.size() < kWindow ? reply.size() : kWindow;
    std::memcpy(window.data(), reply.data(), first);
    wyn::MapOutcome outcome;
    if (reply.size() > kWindow) {
      const wyn::Reply windowed(window.data(), kWindow, reply.size(), source);
      outcome = wyn::MapData(windowed, reply.size(), kType, sink);
    } else {
      outcome = wyn::MapData(window.data(), reply.size(), kType, sink);
    }
    benchmark::DoNotOptimize(sink.Finish(outcome, {}));
  }
  SetPerEntry(state, entries);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}

// The same read where the caller keeps the reply (as the export reads a
// reply longer than its window): no copy, each text copied as it is
// measured, and the texts Java makes copied side by side.
template <int kType>
void BM_DescribeShared(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const Bytes& reply = ReplyFor(kType, entries);
  VectorOut out(wyn::description::MaxDescription(reply.size()));
  std::vector<uint8_t> texts(reply.size() / 2);
  for (auto _ : state) {
    wyn::DescribingSink sink(reply.size(), out);
    sink.CopyTextsTo(texts.data(), texts.size());
    const wyn::MapOutcome outcome =
        wyn::MapData(wyn::SharedReply(reply.data(), reply.size()).reply(), reply.size(), kType, sink);
    benchmark::DoNotOptimize(sink.Finish(outcome, {}));
  }
  SetPerEntry(state, entries);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}

// How long a reply read where the caller keeps it is held at most: every
// list layout in a reply of just under 16 MiB, its texts of each kind, the
// hold let go and taken again every kHoldBytes of entries as the export
// does. The time between two renewals is the time a collector could be
// kept waiting (the JNI calls that let go and take again come on top: tens
// of nanoseconds): the thread's own processor time, which is the work done
// in a hold, and the time on the clock, which on a busy machine also holds
// the time the thread waited for a processor.
class TimingHold final : public wyn::ReplyHold {
 public:
  explicit TimingHold(const uint8_t* bytes) : bytes_(bytes) {}
  size_t HoldBytes() const override { return wyn::kHoldBytes; }
  const uint8_t* Renew() override {
    End();
    ++holds_;
    return bytes_;
  }
  void Start() {
    cpuStart_ = CpuMicros();
    wallStart_ = std::chrono::steady_clock::now();
  }
  void End() {
    const double cpu = CpuMicros();
    const auto wall = std::chrono::steady_clock::now();
    longestCpu_ = std::max(longestCpu_, cpu - cpuStart_);
    longestWall_ = std::max(
        longestWall_, std::chrono::duration<double, std::micro>(wall - wallStart_).count());
    cpuStart_ = cpu;
    wallStart_ = wall;
  }
  double longestCpu() const { return longestCpu_; }
  double longestWall() const { return longestWall_; }
  int holds() const { return holds_; }

 private:
  static double CpuMicros() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
  }
  const uint8_t* bytes_;
  double cpuStart_ = 0;
  std::chrono::steady_clock::time_point wallStart_;
  double longestCpu_ = 0;
  double longestWall_ = 0;
  int holds_ = 1;
};

const wyntest::Layouts& Layouts() {
  static const wyntest::Layouts layouts = wyntest::ReadLayouts(WYN_TEST_DATA_DIR);
  return layouts;
}

// A reply of the layout of just under 16 MiB: the sample's entries, of
// texts of the kind given, over and over.
Bytes LongReply(int type, wyntest::Texts texts) {
  const wyntest::Layouts& layouts = Layouts();
  const wyntest::Layout& l = layouts.at(type);
  const int sampled = 64;
  const Bytes sample = wyntest::MakeSample(layouts, type, sampled, sampled, texts).reply;
  const size_t entrySize = static_cast<size_t>(l.entrySize);
  const size_t first = static_cast<size_t>(l.firstEntry);
  const size_t entries = ((16u << 20) - first) / entrySize;
  Bytes reply(first + entries * entrySize);
  std::memcpy(reply.data(), sample.data(), first);
  for (size_t k = 0; k < entries; ++k) {
    std::memcpy(reply.data() + first + k * entrySize,
                sample.data() + first + (k % sampled) * entrySize, entrySize);
  }
  wyn::StoreInt32LE(reply.data(), static_cast<int32_t>(reply.size()));
  wyn::StoreInt32LE(reply.data() + l.countAt, static_cast<int32_t>(entries));
  return reply;
}

void BM_LongestHold(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const auto texts = static_cast<wyntest::Texts>(state.range(1));
  const Bytes reply = LongReply(type, texts);
  VectorOut out(wyn::description::MaxDescription(reply.size()));
  std::vector<uint8_t> textBuffer(reply.size() / 2);
  double longestCpu = 0;
  double longestWall = 0;
  int holds = 0;
  for (auto _ : state) {
    wyn::DescribingSink sink(reply.size(), out);
    sink.CopyTextsTo(textBuffer.data(), textBuffer.size());
    TimingHold hold(reply.data());
    hold.Start();
    const wyn::SharedReply shared(reply.data(), reply.size(), &hold);
    wyn::DescribeShared(shared, reply.size(), type, sink, out);
    hold.End();
    longestCpu = std::max(longestCpu, hold.longestCpu());
    longestWall = std::max(longestWall, hold.longestWall());
    holds = hold.holds();
  }
  state.counters["longest_hold_cpu_us"] = longestCpu;
  state.counters["longest_hold_wall_us"] = longestWall;
  state.counters["holds"] = holds;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}

void LongestHoldArgs(benchmark::internal::Benchmark* b) {
  for (const auto& [type, layout] : Layouts()) {
    if (!layout.HasEntries()) continue;
    for (const wyntest::Texts texts :
         {wyntest::Texts::kPlain, wyntest::Texts::kFullWidth, wyntest::Texts::kBadUtf8}) {
      b->Args({type, static_cast<int64_t>(texts)});
    }
  }
  b->ArgNames({"type", "texts"})->Iterations(3)->Unit(benchmark::kMillisecond);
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
  const std::string stamp = "2024-05-01 00:07:00";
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

// Tracing on, into a file in the temporary directory, for the life of the
// object; the file is emptied between iterations, outside the timing.
class TracedFile {
 public:
  TracedFile() {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/wyn_core_bench_" +
            std::to_string(getpid()) + ".trc";
    wyn::TraceOpen(path_.c_str());
    wyn::TraceEnable();
  }
  ~TracedFile() {
    wyn::TraceFlush();
    wyn::TraceClose();
    wyn::traceEnabled.store(0);  // the other benchmarks run with tracing off
    unlink(path_.c_str());
  }
  void Empty() const { truncate(path_.c_str(), 0); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A decode with tracing on, as the exported method makes it: the lines go
// out before each callback and when the call returns.
template <int kType>
void BM_MapDataTraced(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const Bytes& reply = ReplyFor(kType, entries);
  TracedFile file;
  NullSink sink;
  for (auto _ : state) {
    state.PauseTiming();
    file.Empty();
    state.ResumeTiming();
    int result = wyn::MapData(reply.data(), reply.size(), kType, sink).result;
    wyn::TraceFlush();
    benchmark::DoNotOptimize(result);
  }
  if (kType != 2) SetPerEntry(state, entries);
}

// What the traced 1 MiB reply is measured against: the same number of bytes
// written to a file in the same folder in writes of 64 KiB.
void BM_Writes64K(benchmark::State& state) {
  const Bytes& reply = ReplyFor(2, static_cast<int>(state.range(0)));
  size_t bytes = 0;
  {
    TracedFile file;
    NullSink sink;
    wyn::MapData(reply.data(), reply.size(), 2, sink);
    wyn::TraceFlush();
    struct stat st;
    if (stat(file.path().c_str(), &st) == 0) bytes = static_cast<size_t>(st.st_size);
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                           "/wyn_core_bench_writes_" + std::to_string(getpid());
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  std::vector<char> chunk(64 << 10, 'x');
  for (auto _ : state) {
    state.PauseTiming();
    ftruncate(fd, 0);
    state.ResumeTiming();
    for (size_t left = bytes; left > 0;) {
      const size_t n = left < chunk.size() ? left : chunk.size();
      if (write(fd, chunk.data(), n) <= 0) break;
      left -= n;
    }
  }
  close(fd);
  unlink(path.c_str());
  state.counters["trace_bytes"] = static_cast<double>(bytes);
}

// The detach while another thread is held inside its write (as a thread
// that the scheduler keeps from running): the detach waits for it, up to its
// deadline, then writes its line and goes on.
void BM_DetachWithAWriterInside(benchmark::State& state) {
  TracedFile file;
  for (auto _ : state) {
    state.PauseTiming();
    wyn::TraceOpen(file.path().c_str());
    const wyn::TraceFileHandle open = wyn::traceFile.load();
    state.ResumeTiming();
    {
      const wyn::TraceWriterInside held;
      wyn::TraceClose();  // leaves the file open for the writer
    }
    state.PauseTiming();
    wyn::TraceFileClose(open);
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_MapDataTraced<6>)
    ->Name("traced/type6")->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapDataTraced<2>)
    ->Name("traced/type2 bytes")->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Writes64K)->Name("its trace bytes in 64 KiB writes/type2 bytes")->Arg(1 << 20)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceLineOff)->Name("trace line, tracing off");
BENCHMARK(BM_DetachWithAWriterInside)->Name("traced/detach with a writer inside its write")
    ->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PrintDumpOff)->Name("dump of 1 MiB, tracing off");
BENCHMARK(BM_Memcpy<6>)->Name("memcpy/type6")->Arg(1)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(BM_MapData<NullSink, 6>)->Name("decode/type6")->Arg(1)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(BM_MapData<CheckingSink, 6>)
    ->Name("decode+textcheck/type6")->Arg(1)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(BM_MapData<Utf8CheckSink, 6>)->Name("decode+IsModifiedUtf8/type6")->Arg(10000);
BENCHMARK(BM_Describe<6>)->Name("describe/type6")->Arg(1)->Arg(100)->Arg(10000);
BENCHMARK(BM_DescribeShared<6>)->Name("describe in place/type6")->Arg(100)->Arg(10000);
BENCHMARK(BM_Memcpy<13>)->Name("memcpy/type13")->Arg(1)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(BM_MapData<NullSink, 13>)->Name("decode/type13")->Arg(1)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(BM_MapData<CheckingSink, 13>)
    ->Name("decode+textcheck/type13")->Arg(1)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(BM_MapData<Utf8CheckSink, 13>)->Name("decode+IsModifiedUtf8/type13")->Arg(10000);
BENCHMARK(BM_Describe<13>)->Name("describe/type13")->Arg(1)->Arg(100)->Arg(10000);
BENCHMARK(BM_DescribeShared<13>)->Name("describe in place/type13")->Arg(100)->Arg(10000);
BENCHMARK(BM_Memcpy<1>)->Name("memcpy/type1")->Arg(100);
BENCHMARK(BM_MapData<NullSink, 1>)->Name("decode/type1 (URL formatting)")->Arg(100);
BENCHMARK(BM_Memcpy<2>)->Name("memcpy/type2 bytes")->Arg(1 << 20);
BENCHMARK(BM_MapData<NullSink, 2>)->Name("intake/type2 bytes")->Arg(1 << 20);
BENCHMARK(BM_ComposeRequest)->Name("compose/type")->Arg(1)->Arg(4)->Arg(9);

BENCHMARK(BM_LongestHold)->Name("longest hold, 16 MiB")->Apply(LongestHoldArgs);

BENCHMARK_MAIN();
