#pragma once
// Stable hashes of names, for addressing animator parameters and states without strings.

#include <cstdint>
#include <string_view>

namespace engine {

/// FNV-1a (32-bit) of the name's bytes, read as a signed number: the same name gives the same
/// hash on every run and machine; "" hashes to -2128831035 (the FNV offset basis).
constexpr int32_t StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

}  // namespace engine
