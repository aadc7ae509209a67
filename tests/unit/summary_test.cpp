// Replies of one record: URL add and remove, collector information, overview.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/decoder.h"
#include "test_support.h"

namespace wyn::test {
namespace {

using Strings = std::vector<std::string>;

ReplyBuilder UrlManageReply(int32_t reportrc) {
  ReplyBuilder b = JunkReply(64);
  b.Str(4, Z("ADD_URL_REPORT ")).Int(52, 1).Int(60, reportrc);
  return b;
}

// collectorVersion fills its field: it must end at its 16th byte, not run
// into avalblVersion.
ReplyBuilder CollectorReply() {
  ReplyBuilder b = JunkReply(92);
  b.Str(20, Z("COLL-0001")).Str(36, "v4.2.17-build-88").Str(52, Z("AV-3.1"));
  for (int i = 0; i < 6; ++i) b.Int(68 + 4 * static_cast<size_t>(i), 11 + i);
  return b;
}

// The values 1 to 7 in field order.
ReplyBuilder OverviewReply() {
  ReplyBuilder b = JunkReply(80);
  for (int i = 0; i < 7; ++i) b.Int(52 + 4 * static_cast<size_t>(i), i + 1);
  return b;
}

// Types 10 and 11: the server's code is the result, and the report object is
// not touched. A code of 1 is still a decoded reply.
TEST(UrlManageStatus, ResultIsTheServersReturnCode) {
  for (int32_t reportrc : {0, 7, -3, 1}) {
    SCOPED_TRACE(reportrc);
    const ReplyBuilder b = UrlManageReply(reportrc);
    RecordingSink sink;
    TraceCapture capture;
    const MapOutcome outcome = CheckURLManageStatus(b.reply(), sink);
    EXPECT_EQ(MapOutcome::kDecoded, outcome.kind);
    EXPECT_EQ(reportrc, outcome.result);
    EXPECT_TRUE(sink.bound.empty());
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ("\nCheckURLManageStatus Entry: buflen=64\n"
              "reportName<ADD_URL_REPORT > reportEntryCt=1 reportrc=" +
                  std::to_string(reportrc) +
                  " \n"
                  "\nCheckURLManageStatus Exit: status=" +
                  std::to_string(reportrc) + "\n",
              capture.Text());
  }
}

TEST(CollectorInfo, DeliversTextsThenIntervalsAndCounts) {
  const ReplyBuilder b = CollectorReply();
  RecordingSink sink;
  TraceCapture capture;
  EXPECT_EQ(0, ProcessCollectorInfo(b.reply(), sink).result);
  EXPECT_EQ(Strings{"setData (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;IIIIII)V"},
            sink.bound);
  EXPECT_EQ(Strings{"setData(\"COLL-0001\",\"v4.2.17-build-88\",\"AV-3.1\",11,12,13,14,15,16)"},
            sink.calls);
  EXPECT_EQ("\nProcessCollectorInfo Entry: buflen=92\n"
            "collectorId<COLL-0001> collectorVersion<v4.2.17-build-88> avalblVersion<AV-3.1> "
            "sampleInterval=11 reportPeriodInterval=12 reportHistoryInterval=13 "
            "alertSympathyCt=14 locCt=15 urlCt=16\n"
            "\nProcessCollectorInfo Exit: status=0\n",
            capture.Text());
}

// setData takes the overview's values in another order than the reply's.
TEST(Overview, DeliversValuesInSetDataOrder) {
  const ReplyBuilder b = OverviewReply();
  RecordingSink sink;
  TraceCapture capture;
  EXPECT_EQ(0, ProcessOverviewData(b.reply(), sink).result);
  EXPECT_EQ(Strings{"setData (IIIIIII)V"}, sink.bound);
  EXPECT_EQ(Strings{"setData(1,2,5,6,4,3,7)"}, sink.calls);
  EXPECT_EQ("\nProcessOverviewData Entry: buflen=80\n"
            "webSrvProbCt=1 webSrvCt=2 locCt=5 netProbCt=6 appSrvCt=4 appSrvProbCt=3 "
            "healthIndex=7\n"
            "\nProcessOverviewData Exit: status=0\n",
            capture.Text());
}

struct Record {
  const char* name;
  Decoder decode;
  ReplyBuilder reply;
};

std::vector<Record> AllRecords() {
  return {
      {"CheckURLManageStatus", CheckURLManageStatus, UrlManageReply(0)},
      {"ProcessCollectorInfo", ProcessCollectorInfo, CollectorReply()},
      {"ProcessOverviewData", ProcessOverviewData, OverviewReply()},
  };
}

// One byte less than the layout: refused with 1, nothing called; for
// URL add and remove too, where a short reply must not pass for a code.
TEST(SummaryRecords, ReplyShorterThanItsLayoutIsRefused) {
  for (Record& r : AllRecords()) {
    SCOPED_TRACE(r.name);
    r.reply.Resize(r.reply.bytes().size() - 1);
    RecordingSink sink;
    TraceCapture capture;
    ExpectRefusedWhole(r.name, r.decode(r.reply.reply(), sink), sink, capture);
  }
}

TEST(SummaryRecords, FailingReportObjectGivesOne) {
  struct Case {
    const char* what;
    const char* missingMethod;
    int failAtCall;
    size_t wantCalls;
  } cases[] = {
      {"setData missing", "setData", 0, 0},
      {"setData throws", "", 1, 1},
  };
  for (Record& r : AllRecords()) {
    if (r.decode == CheckURLManageStatus) continue;  // calls nothing on the object
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(r.name) + ": " + c.what);
      RecordingSink sink;
      sink.missingMethod = c.missingMethod;
      sink.failAtCall = c.failAtCall;
      TraceCapture capture;
      EXPECT_EQ(1, r.decode(r.reply.reply(), sink).result);
      EXPECT_EQ(c.wantCalls, sink.calls.size());
      const Strings lines = capture.Lines();
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(std::string(r.name) + " Exit: status=1", lines.back());
    }
  }
}

}  // namespace
}  // namespace wyn::test
