#pragma once
// Put on a start-up scene object that must outlive every scene change.

#include "engine/core/component.h"

namespace Qarv::Vantle::SceneManagement {

class DontDestroyOnLoadMarker : public engine::Component {
 protected:
  /// Marks the object's root to survive scene loads.
  void Awake() override;
};

}  // namespace Qarv::Vantle::SceneManagement
