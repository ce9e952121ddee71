#pragma once
// Keeps a world-space canvas turned the same way as the main camera, so it lies parallel to the
// screen.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace Qarv::Vantle::Utilities {

class BillboardUI : public engine::Component {
 public:
  /// The main camera's placement found on creation, or empty.
  engine::Ref<engine::Transform> camTransform;

 protected:
  /// Without a main camera logs "Main Camera is empty!" and leaves the rotation alone.
  void Awake() override;
  void LateUpdate() override;
};

}  // namespace Qarv::Vantle::Utilities
