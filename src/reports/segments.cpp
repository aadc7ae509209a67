// Not decoded yet: refused like an invalid report type.
#include "reports/decoder.h"

namespace wyn {

int ProcessSegmentByLocs(const Reply& /*reply*/, ReportSink& /*sink*/) {
  TraceError("ProcessSegmentByLocs: report type not decoded yet\n");
  return 1;
}

int ProcessSegmentData(const Reply& /*reply*/, ReportSink& /*sink*/) {
  TraceError("ProcessSegmentData: report type not decoded yet\n");
  return 1;
}

}  // namespace wyn
