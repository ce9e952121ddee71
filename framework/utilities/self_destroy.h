#pragma once
// A component that removes its own scene object as soon as the object is created (authoring
// aids that must not reach play).

#include "engine/core/component.h"

namespace Qarv::Vantle::Utilities {

class SelfDestroy : public engine::Component {
 protected:
  /// Marks the object for destruction at the end of this frame.
  void Awake() override;
};

}  // namespace Qarv::Vantle::Utilities
