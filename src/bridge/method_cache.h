// The method IDs of the report classes met so far, kept across calls.
#ifndef WYNJNI_BRIDGE_METHOD_CACHE_H_
#define WYNJNI_BRIDGE_METHOD_CACHE_H_

#include <jni.h>

#include "reports/report_sink.h"

namespace wyn {

// The IDs kept for this class and these methods (`entry` null for a report
// without entries). False when none are kept. Calls no method that can
// leave an exception pending.
bool FindBound(JNIEnv* env, jclass reportClass, const Method& header, const Method* entry,
               jmethodID* headerId, jmethodID* entryId);

// Keeps the IDs just looked up, when there is room. No exception is pending
// on entry, and none is left pending.
void RememberBound(JNIEnv* env, jclass reportClass, const Method& header, const Method* entry,
                   jmethodID headerId, jmethodID entryId);

}  // namespace wyn

#endif  // WYNJNI_BRIDGE_METHOD_CACHE_H_
