#pragma once
// Process-wide state of the level lifecycle and the SDK that the game's benchmarks clear around
// each engine's life, so that one run's level and SDK do not leak into the next.

#include "tests/support/level_lifecycle.h"
#include "wexosdk/wexo.h"

namespace bolt_bench {

inline void ResetGameProcessState() {
  bolt_test::ClearLevelLifecycle();
  WexoSDK::Wexo::ResetSdk();
}

}  // namespace bolt_bench
