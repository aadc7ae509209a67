// Not decoded yet: refused like an invalid report type.
#include "reports/decoder.h"

namespace wyn {

int ProcessPopPageData(const Reply& /*reply*/, ReportSink& /*sink*/) {
  TraceError("ProcessPopPageData: report type not decoded yet\n");
  return 1;
}

}  // namespace wyn
