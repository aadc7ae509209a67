// Not decoded yet: refused like an invalid report type.
#include "reports/decoder.h"

namespace wyn {

int ProcessLocationData(const Reply& /*reply*/, ReportSink& /*sink*/) {
  TraceError("ProcessLocationData: report type not decoded yet\n");
  return 1;
}

int ProcessLocationURLsData(const Reply& /*reply*/, ReportSink& /*sink*/) {
  TraceError("ProcessLocationURLsData: report type not decoded yet\n");
  return 1;
}

}  // namespace wyn
