// The method-ID cache left out: every reply looks its methods up by name.
// Built only as bench/run.sh's yardstick (build-bench/nocache/libWYNjni.so),
// never shipped.
#include "bridge/method_cache.h"

namespace wyn {

bool FindBound(JNIEnv*, jclass, const Method&, const Method*, jmethodID*, jmethodID*, BoundSearch*) {
  return false;
}

void RememberBound(JNIEnv*, jclass, const Method&, const Method*, jmethodID, jmethodID,
                   const BoundSearch&) {}

}  // namespace wyn
