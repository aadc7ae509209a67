#include "request/request.h"

#include <cstring>

#include "trace/trace.h"
#include "wire/little_endian.h"

namespace wyn {

namespace {

// Report request, 580 bytes; its first 32 bytes are the short form.
namespace report {
constexpr size_t kMsgLen = 0;
constexpr size_t kReportName = 4;  // text[16]
constexpr size_t kScrollAmount = 20;
constexpr size_t kContinueIdx = 24;
constexpr size_t kUser = 28;       // text[32]
constexpr size_t kLocation = 60;   // text[256]
constexpr size_t kUrl = 316;       // text[260]
constexpr size_t kReportParam = 576;
constexpr size_t kUserWidth = 32;
constexpr size_t kLocationWidth = 256;
constexpr size_t kUrlWidth = 260;
}  // namespace report
static_assert(report::kReportParam + 4 == kRequestRecordSize, "report request is 580 bytes");

// Management request, 368 bytes: the URL listing header with one entry.
namespace management {
constexpr size_t kMsgLen = 0;
constexpr size_t kReportName = 4;  // text[16]
constexpr size_t kUser = 20;       // text[32]
constexpr size_t kReportEntryCt = 52;
constexpr size_t kUserScope = 64;
constexpr size_t kUrl = 68;        // entry 1, text[256]
constexpr size_t kUserWidth = 32;
constexpr size_t kUrlWidth = 256;
}  // namespace management
static_assert(management::kUrl + 300 == kManagementRequestSize, "management request is 368 bytes");

enum class Layout { kShort, kReport, kManagement };

// Texts a report request carries.
enum : unsigned { kCarriesUser = 1, kCarriesLocation = 2, kCarriesUrl = 4, kCarriesParam = 8 };

enum class TextTest { kNone, kNoLocation, kNoUrl, kSysadmin };

struct CatalogueEntry {
  const char* reportName;  // 15 characters
  Layout layout;
  unsigned fields;  // report requests: which of user, location, url, reportParam
  TextTest test;
};

constexpr unsigned kAllFields = kCarriesUser | kCarriesLocation | kCarriesUrl | kCarriesParam;

// Indexed by report type.
const CatalogueEntry kCatalogue[] = {
    {nullptr, Layout::kShort, 0, TextTest::kNone},                                // 0
    {"POP_PAGE_REPORT", Layout::kShort, 0, TextTest::kNone},                      // 1
    {"POP_AUDIOREPORT", Layout::kShort, 0, TextTest::kNone},                      // 2
    {"POP_VIDEOREPORT", Layout::kShort, 0, TextTest::kNone},                      // 3
    {"RELABL_REPORT  ", Layout::kReport, kAllFields, TextTest::kNone},            // 4
    {"AVALBL_REPORT  ", Layout::kReport, kAllFields, TextTest::kNoLocation},      // 5
    {"AV_RESPTIME_REP", Layout::kReport, kAllFields, TextTest::kNoLocation},      // 6
    {"SVCABL_REPORT  ", Layout::kReport, kAllFields, TextTest::kNone},            // 7
    {"WYNH_GETALLLOCS", Layout::kManagement, 0, TextTest::kSysadmin},             // 8
    {"WYNH_GETALLURLS", Layout::kManagement, 0, TextTest::kSysadmin},             // 9
    {"WYNH_ADD_URLS  ", Layout::kManagement, kCarriesUrl, TextTest::kNone},              // 10
    {"WYNH_REM_URLS  ", Layout::kManagement, kCarriesUrl, TextTest::kNone},              // 11
    {"ALERT_REPORT   ", Layout::kReport, kCarriesUser | kCarriesUrl, TextTest::kNoUrl},         // 12
    {"AVA_LOC_REPORT ", Layout::kReport, kAllFields, TextTest::kNone},            // 13
    {"AVA_LOC_REPORT ", Layout::kReport, kAllFields, TextTest::kNone},            // 14
    {"SEG_RT_LOC_REP ", Layout::kReport, kAllFields, TextTest::kNone},            // 15
    {"SEG_RT_REP     ", Layout::kReport, kAllFields, TextTest::kNone},            // 16
    {"OVERVIEW_REPORT", Layout::kReport, kCarriesUser | kCarriesParam, TextTest::kNone},        // 17
    {"USER_URLS_REPRT", Layout::kReport, kCarriesUser | kCarriesLocation | kCarriesParam, TextTest::kNone},  // 18
    {"WYNH_REM_USER  ", Layout::kManagement, 0, TextTest::kNone},                 // 19
    {"COLLECTOR_INFO ", Layout::kReport, kCarriesParam, TextTest::kNone},                // 20
    {"BUS_ALERTS_REP ", Layout::kReport, kCarriesUser | kCarriesUrl | kCarriesParam, TextTest::kNoUrl},  // 21
};
constexpr int32_t kLastType = 21;

// Byte for byte over the whole length, letter case included.
bool Equals(const RequestText& text, const char* literal) {
  const size_t n = std::strlen(literal);
  return text.length == n && std::memcmp(text.bytes, literal, n) == 0;
}

void PutText(uint8_t* field, const RequestText& text) {
  // The zero-filled record supplies the terminator; a text as long as its
  // field fills it.
  if (text.length > 0) std::memcpy(field, text.bytes, text.length);
}

// Refuses a carried text that does not fit its field.
bool Fits(const char* field, const RequestText& text, size_t width) {
  if (text.length <= width) return true;
  TraceErrorF("%s of %zu bytes is longer than its %zu-byte field\n", field, text.length, width);
  return false;
}

int ComposeReport(const RequestArgs& a, const CatalogueEntry& entry, uint8_t* r) {
  using namespace report;
  const bool user = (entry.fields & kCarriesUser) != 0;
  const bool location =
      (entry.fields & kCarriesLocation) != 0 &&
      !(entry.test == TextTest::kNoLocation && Equals(a.location, "NOLOCATION"));
  const bool url =
      (entry.fields & kCarriesUrl) != 0 && !(entry.test == TextTest::kNoUrl && Equals(a.url, "NOURL"));
  if ((user && !Fits("user", a.user, kUserWidth)) ||
      (location && !Fits("location", a.location, kLocationWidth)) ||
      (url && !Fits("url", a.url, kUrlWidth))) {
    return 1;
  }
  StoreInt32LE(r + kMsgLen, static_cast<int32_t>(
                                entry.layout == Layout::kShort ? kShortRequestSize
                                                               : kRequestRecordSize));
  std::memcpy(r + kReportName, entry.reportName, 15);
  StoreInt32LE(r + kScrollAmount, a.scrollAmount);
  StoreInt32LE(r + kContinueIdx, a.continueIdx);
  if (entry.layout == Layout::kShort) return 0;  // nothing past byte 32 is sent
  if (user) PutText(r + kUser, a.user);
  if (location) PutText(r + kLocation, a.location);
  if (url) PutText(r + kUrl, a.url);
  if ((entry.fields & kCarriesParam) != 0) StoreInt32LE(r + kReportParam, a.reportParam);
  return 0;
}

int ComposeManagement(const RequestArgs& a, const CatalogueEntry& entry, uint8_t* r) {
  using namespace management;
  const bool url = (entry.fields & kCarriesUrl) != 0;
  if (!Fits("user", a.user, kUserWidth) || (url && !Fits("url", a.url, kUrlWidth))) return 1;
  StoreInt32LE(r + kMsgLen, static_cast<int32_t>(kManagementRequestSize));
  std::memcpy(r + kReportName, entry.reportName, 15);
  PutText(r + kUser, a.user);
  StoreInt32LE(r + kReportEntryCt, 1);
  if (entry.test == TextTest::kSysadmin) {
    const bool sysadmin = Equals(a.user, "sysadmin");
    StoreInt32LE(r + kUserScope, sysadmin ? 1 : 2);
    if (sysadmin) TraceWrite("SYSADMIN request\n");
  }
  if (url) PutText(r + kUrl, a.url);
  return 0;
}

}  // namespace

int32_t RequestRecord::MsgLen() const { return LoadInt32LE(bytes); }

const char* ReportNameOf(int32_t type) {
  return type >= 1 && type <= kLastType ? kCatalogue[type].reportName : nullptr;
}

int ComposeRequest(const RequestArgs& a, RequestRecord* record) {
  TraceWriteF("location %d<%s> url %d<%s> user<%s>\n", static_cast<int>(a.location.length),
              a.location.bytes, static_cast<int>(a.url.length), a.url.bytes, a.user.bytes);
  if (a.type < 1 || a.type > kLastType) {
    TraceErrorF("type=%d invalid\n", a.type);
    return 1;
  }
  std::memset(record->bytes, 0, sizeof record->bytes);
  const CatalogueEntry& entry = kCatalogue[a.type];
  const int rc = entry.layout == Layout::kManagement ? ComposeManagement(a, entry, record->bytes)
                                                     : ComposeReport(a, entry, record->bytes);
  // A refused record is sent to no one, but leave nothing half-made in it.
  if (rc != 0) std::memset(record->bytes, 0, sizeof record->bytes);
  return rc;
}

int BuildRequest(int32_t type, int32_t continueIdx, int32_t scrollAmount, int32_t reportParam,
                 bool trace, RequestCaller& caller) {
  using TextArg = RequestCaller::TextArg;
  if (trace) {
    TraceEnable();
    TraceWriteF(
        "\nJava_WYNservlet_buildWYNRequest Entry: type<%d> continueIdx<%d> scrollAmount<%d>\n",
        type, continueIdx, scrollAmount);
  }
  const void* location = caller.Argument(TextArg::kLocation);
  const void* url = caller.Argument(TextArg::kUrl);
  const void* user = caller.Argument(TextArg::kUser);
  if (url == nullptr || user == nullptr) {
    TraceErrorF("invalid argument, url<@%p> user<@%p>\n", url, user);
    return 1;
  }
  if (location == nullptr) {
    TraceErrorF("invalid argument, location<@%p>\n", location);
    return 1;
  }
  RequestArgs args = {type, continueIdx, scrollAmount, reportParam, {}, {}, {}};
  // Each text is asked for only once the one before it was had: after a
  // failure the caller's error is pending, and nothing more may be asked.
  // The line shows what was had, null from the failed text on.
  if (!caller.Obtain(TextArg::kLocation, &args.location) ||
      !caller.Obtain(TextArg::kUrl, &args.url) || !caller.Obtain(TextArg::kUser, &args.user)) {
    TraceErrorF("invalid argument, location<@%p> url<@%p> user<@%p>\n",
                static_cast<const void*>(args.location.bytes),
                static_cast<const void*>(args.url.bytes), static_cast<const void*>(args.user.bytes));
    return 1;
  }
  RequestRecord record;
  if (ComposeRequest(args, &record) != 0) return 1;
  const int32_t msgLen = record.MsgLen();
  if (!caller.Take(record.bytes, msgLen)) return 1;
  TraceWriteF("\nJava_WYNservlet_buildWYNRequest Exit: msgLen=%d\n", msgLen);
  return 0;
}

}  // namespace wyn
