/*
 * Looks in the engine before adding, so repeated calls share one pump.
 */
#include "wexosdk/detail/http_pump.h"

namespace WexoSDK::detail {

HttpPump& HttpPump::Of(engine::Engine& engine) {
  if (HttpPump* pump = engine.GetSubsystem<HttpPump>()) return *pump;
  return engine.AddSubsystem<HttpPump>();
}

}  // namespace WexoSDK::detail
