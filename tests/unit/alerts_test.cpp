#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/decoder.h"
#include "test_support.h"

namespace wyn::test {
namespace {

constexpr size_t kEntrySize = 828;
constexpr size_t kFirst12 = 72;
constexpr size_t kFirst21 = 76;

struct AlertEntry {
  std::string url, ispName, location, timeStampStart;
  int32_t sampleInterval, latestStatusCode, downTime, count, flags;
};

const AlertEntry kEntry = {"http://two.example/x", "isp-two", "loc-two", "2024-02-03 04:05:06",
                           401, 402, 403, 404, 0x240};

const std::string kUser = Pad("user-", 32, 'a');

void PutEntry(ReplyBuilder& reply, size_t at, const AlertEntry& e) {
  reply.Str(at + 0, e.url)
      .Str(at + 260, e.ispName)
      .Str(at + 516, e.location)
      .Str(at + 772, e.timeStampStart)
      .Fill(at + 805, 3, kJunk)
      .Int(at + 808, e.sampleInterval)
      .Int(at + 812, e.latestStatusCode)
      .Int(at + 816, e.downTime)
      .Int(at + 820, e.count)
      .Int(at + 824, e.flags);
}

ReplyBuilder AvailabilityAlertsReply(const std::vector<AlertEntry>& entries) {
  ReplyBuilder reply(kFirst12 + entries.size() * kEntrySize);
  reply.Str(4, "AVAIL_ALERTS_RP")
      .Str(20, kUser)
      .Int(52, static_cast<int32_t>(entries.size()))
      .Int(56, 11)
      .Int(60, 12)
      .Int(64, 13)
      .Fill(68, 4, kJunk);
  for (size_t i = 0; i < entries.size(); ++i) PutEntry(reply, kFirst12 + i * kEntrySize, entries[i]);
  return reply;
}

ReplyBuilder ConsensusAlertsReply(const std::vector<AlertEntry>& entries) {
  ReplyBuilder reply(kFirst21 + entries.size() * kEntrySize);
  reply.Str(4, "CONS_ALERTS_RPT")
      .Str(20, kUser)
      .Int(52, static_cast<int32_t>(entries.size()))
      .Int(56, 21)
      .Int(60, 22)
      .Int(64, 1700000023)
      .Int(68, 24)
      .Int(72, 0x3C0);  // the header's flags reach no callback
  for (size_t i = 0; i < entries.size(); ++i) PutEntry(reply, kFirst21 + i * kEntrySize, entries[i]);
  return reply;
}

TEST(ProcessAvailabilityAlerts, EntryFlagsHaveNoEffect) {
  std::vector<std::string> calls[2];
  std::string trace[2];
  const int32_t flags[2] = {0, -1};
  for (int i = 0; i < 2; ++i) {
    AlertEntry entry = kEntry;
    entry.flags = flags[i];
    const ReplyBuilder reply = AvailabilityAlertsReply({entry});
    RecordingSink sink;
    TraceCapture capture;
    EXPECT_EQ(0, ProcessAvailabilityAlerts(reply.reply(), sink).result);
    calls[i] = sink.calls;
    trace[i] = capture.Text();
  }
  EXPECT_EQ(calls[0], calls[1]);
  EXPECT_EQ(trace[0], trace[1]);
}

std::string ConsensusAlertCall(const AlertEntry& e, const char* flagValues) {
  return "addAlertEntry(" + Q(e.url) + "," + Q(e.ispName) + "," + Q(e.location) + "," +
         Q(e.timeStampStart) + "," + N(e.sampleInterval) + "," + N(e.latestStatusCode) + "," +
         N(e.downTime) + "," + N(e.count) + "," + flagValues + ")";
}

TEST(ProcessConsensusAlertData, FlagValuesComeFromTheEntryFlags) {
  const struct {
    int32_t flags;
    const char* values;  // flagsBit80, flagsBit40, flagsBit40And200, flagsBit40And100
  } cases[] = {
      {0x000, "0,0,0,0"}, {0x080, "1,0,0,0"}, {0x040, "0,1,0,0"},
      {0x240, "0,1,1,0"}, {0x140, "0,1,0,1"}, {0x300, "0,0,0,0"},
      {0x200, "0,0,0,0"}, {0x3C0, "1,1,1,1"}, {~0x3C0, "0,0,0,0"},
      {-1, "1,1,1,1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    AlertEntry entry = kEntry;
    entry.flags = c.flags;
    const ReplyBuilder reply = ConsensusAlertsReply({entry});
    RecordingSink sink;
    EXPECT_EQ(0, ProcessConsensusAlertData(reply.reply(), sink).result);
    ASSERT_EQ(2u, sink.calls.size());
    EXPECT_EQ(ConsensusAlertCall(entry, c.values), sink.calls[1]);
  }
}

}  // namespace
}  // namespace wyn::test
