#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_frame.h"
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

// The first entry fills every text field to its width (no NUL), so a field
// read one byte too wide or at a shifted offset shows.
const AlertEntry kEntry1 = {Pad("http://one.example/", 260, 'u'), Pad("isp-one-", 256, 'i'),
                            Pad("loc-one-", 256, 'l'), Pad("2024-01-02 03:04:05 ", 33, 't'),
                            301, 302, 303, 304, 0x80};
const AlertEntry kEntry2 = {"http://two.example/x", "isp-two", "loc-two", "2024-02-03 04:05:06",
                            401, 402, 403, 404, 0x240};
const AlertEntry kEntry3 = {"http://three.example/y?z=3", "isp-three", "loc-three",
                            "2024-03-04 05:06:07", 501, 502, 503, 504, 0x140};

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

std::string AvailabilityAlertCall(const AlertEntry& e) {
  return "addAlertEntry(" + Q(e.location) + "," + Q(e.url) + "," + Q(e.timeStampStart) + "," +
         Q(e.ispName) + "," + N(e.latestStatusCode) + "," + N(e.downTime) + "," + N(e.count) +
         "," + N(e.sampleInterval) + ")";
}

std::string AvailabilityAlertLine(int k, const AlertEntry& e) {
  return "Idx[" + N(k) + "] location[" + e.location + "] url[" + e.url + "] timeStampStart[" +
         e.timeStampStart + "] latestStatusCode=" + N(e.latestStatusCode) +
         " downTime=" + N(e.downTime) + " count=" + N(e.count) + "\n";
}

TEST(ProcessAvailabilityAlerts, EntryFlagsHaveNoEffect) {
  std::vector<std::string> calls[2];
  std::string trace[2];
  const int32_t flags[2] = {0, -1};
  for (int i = 0; i < 2; ++i) {
    AlertEntry entry = kEntry2;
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

std::string ConsensusAlertLine(int k, const AlertEntry& e) {
  return "Idx[" + N(k) + "] url[" + e.url + "] ispName<" + e.ispName + "> location<" +
         e.location + "> timeStampStart<" + e.timeStampStart + "> sampleInterval=" +
         N(e.sampleInterval) + " latestStatusCode=" + N(e.latestStatusCode) +
         " downTime=" + N(e.downTime) + " count=" + N(e.count) + " flags=" + N(e.flags) + "\n";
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
    AlertEntry entry = kEntry2;
    entry.flags = c.flags;
    const ReplyBuilder reply = ConsensusAlertsReply({entry});
    RecordingSink sink;
    EXPECT_EQ(0, ProcessConsensusAlertData(reply.reply(), sink).result);
    ASSERT_EQ(2u, sink.calls.size());
    EXPECT_EQ(ConsensusAlertCall(entry, c.values), sink.calls[1]);
  }
}

const std::vector<AlertEntry> kThreeEntries = {kEntry1, kEntry2, kEntry3};

const ListDecoder kListFrames[] = {
    // sympathyCt before totalCt; location first and sampleInterval last.
    {"ProcessAvailabilityAlerts",
     ProcessAvailabilityAlerts,
     {"setData (Ljava/lang/String;III)V",
      "addAlertEntry (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
      "Ljava/lang/String;IIII)V"},
     "Idx[",
     [](int32_t count, int entries) {
       return AvailabilityAlertsReply(First(kThreeEntries, entries)).Int(52, count);
     },
     [](int32_t) { return "setData(" + Q(kUser) + ",11,13,12)"; },
     {AvailabilityAlertCall(kEntry1), AvailabilityAlertCall(kEntry2),
      AvailabilityAlertCall(kEntry3)},
     [] { return AvailabilityAlertsReply({kEntry1, kEntry2}); },
     "\nProcessAvailabilityAlerts Entry: buflen=1728\n"
     "reportLen=1728 reportName<AVAIL_ALERTS_RP> user<" + kUser +
         "> reportEntryCt=2 ContinueIdx=11 totalCt=12 sympathyCt=13\n" +
         AvailabilityAlertLine(1, kEntry1) + AvailabilityAlertLine(2, kEntry2) +
         "\nProcessAvailabilityAlerts Exit: status=0\n"},
    // The fields in the reply's order, the flags as four values.
    {"ProcessConsensusAlertData",
     ProcessConsensusAlertData,
     {"setData (Ljava/lang/String;IIIII)V",
      "addAlertEntry (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
      "Ljava/lang/String;IIIIIIII)V"},
     "Idx[",
     [](int32_t count, int entries) {
       return ConsensusAlertsReply(First(kThreeEntries, entries)).Int(52, count);
     },
     [](int32_t count) { return "setData(" + Q(kUser) + "," + N(count) + ",21,22,1700000023,24)"; },
     {ConsensusAlertCall(kEntry1, "1,0,0,0"), ConsensusAlertCall(kEntry2, "0,1,1,0"),
      ConsensusAlertCall(kEntry3, "0,1,0,1")},
     [] { return ConsensusAlertsReply({kEntry1, kEntry2}); },
     "\nProcessConsensusAlertData Entry: buflen=1732\n"
     "reportLen=1732 reportName<CONS_ALERTS_RPT> user<" + kUser +
         "> reportEntryCt=2 ContinueIdx=21 totalCt=22 reportTimeUTC=1700000023 "
         "sympathyCt=24 flags=960\n" +
         ConsensusAlertLine(1, kEntry1) + ConsensusAlertLine(2, kEntry2) +
         "\nProcessConsensusAlertData Exit: status=0\n"},
};

INSTANTIATE_TEST_SUITE_P(Alerts, ListFrameTest, ::testing::ValuesIn(kListFrames),
                         ListDecoderName);

}  // namespace
}  // namespace wyn::test
