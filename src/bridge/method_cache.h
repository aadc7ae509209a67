// The method IDs of the report classes met so far, kept across calls and
// shared by all threads without a lock. Only weak references to the classes
// are kept: a class, and its class loader, can be unloaded whenever nothing
// else holds it. Neither function ever waits for another thread.
#ifndef WYNJNI_BRIDGE_METHOD_CACHE_H_
#define WYNJNI_BRIDGE_METHOD_CACHE_H_

#include <jni.h>

#include "reports/report_sink.h"

namespace wyn {

// What FindBound saw, for RememberBound after it. Only the cache reads it.
struct BoundSearch {
  void* group = nullptr;
  uint32_t last = 0;
  size_t guess[2] = {};
};

// The IDs kept for this class and these methods (`entry` null for a report
// without entries). False when none are kept. Calls no method that can
// leave an exception pending. The methods' names and signatures are string
// constants: the cache keeps them by address.
bool FindBound(JNIEnv* env, jclass reportClass, const Method& header, const Method* entry,
               jmethodID* headerId, jmethodID* entryId, BoundSearch* search);

// Keeps the IDs just looked up for this class, after FindBound found none,
// unless they are kept already or another thread is changing the entries of
// these methods right now. No exception is pending on entry, and none is
// left pending.
void RememberBound(JNIEnv* env, jclass reportClass, const Method& header, const Method* entry,
                   jmethodID headerId, jmethodID entryId, const BoundSearch& search);

}  // namespace wyn

#endif  // WYNJNI_BRIDGE_METHOD_CACHE_H_
