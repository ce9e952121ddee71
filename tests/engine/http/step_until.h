#pragma once
// Frames until a condition holds, for tests whose requests go over a real socket.

#include <chrono>
#include <functional>

#include "engine/core/engine.h"

namespace http_test {

/// Steps `engine` until `done` holds; false when `limit` of wall time passes first.
inline bool StepUntil(engine::Engine& engine, const std::function<bool()>& done,
                      std::chrono::seconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine.Step();
  }
  return true;
}

}  // namespace http_test
