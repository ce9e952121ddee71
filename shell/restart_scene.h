#pragma once
// A button that reloads the current level at any time and reports "level-restarted".

#include "engine/core/component.h"

namespace Qarv::Vantle::SceneManagement {

class RestartScene : public engine::Component {
 public:
  /// The click: reports "level-restarted" with ReachedLevel, then reloads the current level.
  void OnClick();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Qarv::Vantle::SceneManagement
