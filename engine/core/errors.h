#pragma once
// Error types that game code throws and the engine reports at the exception kind.

#include <stdexcept>
#include <string>

namespace engine {

/// A referenced object or component is absent (not found, destroyed, not assigned).
class MissingObjectError : public std::runtime_error {
 public:
  explicit MissingObjectError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
