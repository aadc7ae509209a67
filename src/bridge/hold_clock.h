// The clock by which the packaged API's decode times its holds of arrays
// (describe_exports.cpp): a steady clock's nanoseconds. The tests of the
// exports put a clock of their own in its place, which moves only when the
// test's VM says that the collector waited.
#ifndef WYNJNI_BRIDGE_HOLD_CLOCK_H_
#define WYNJNI_BRIDGE_HOLD_CLOCK_H_

#include <cstdint>

namespace wyn {

using HoldClock = int64_t (*)();

// Times holds by `clock` from now on; null: by the steady clock.
void SetHoldClock(HoldClock clock);

}  // namespace wyn

#endif  // WYNJNI_BRIDGE_HOLD_CLOCK_H_
