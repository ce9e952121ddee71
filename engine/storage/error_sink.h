#pragma once

#include <functional>
#include <string_view>

namespace engine {

/// Receives one readable line per storage failure. May be empty: failures are then only
/// visible through return values.
using StorageErrorSink = std::function<void(std::string_view)>;

}  // namespace engine
