#pragma once
// A button that leaves a menu for the game: its click loads the stored current level.

#include "engine/core/component.h"

namespace Qarv::Vantle::UI {

class PlayCurrentLevelButton : public engine::Component {
 public:
  /// Loads PlayerPrefKeys::CurrentLevel's scene through the GameManager; later clicks are ignored
  /// once a load has started. Throws engine::MissingObjectError without a GameManager.
  void OnClick();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool loading_ = false;
};

}  // namespace Qarv::Vantle::UI
