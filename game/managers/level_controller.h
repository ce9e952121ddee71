#pragma once
// The level's controller: gathers the pieces and obstacles, colours the pieces, counts the cleared
// ones into the progress bar, and ends the level with success once the bar is full.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "shell/singleton.h"

namespace engine { class Transform; }
namespace Main::Scripts::GamePlay::Object { class PlayableObject; }
namespace Main::Scripts::GamePlay::Obstacle { class ObstacleObject; }

namespace Main::Scripts::Managers::Level {

class LevelController : public Singleton<LevelController> {
 public:
  /// Seconds the combo pop-up counts down after each cleared piece.
  static constexpr float kComboCountdown = 2.0f;
  /// Seconds the progress bar takes to fill after the icon lands.
  static constexpr float kBarFillSeconds = 0.3f;

  /// Moves that ended against another piece (counted by the piece contacts).
  int32_t wrongMoveCount = 0;
  std::vector<engine::Ref<GamePlay::Object::PlayableObject>> _levelGamePlayableObjects;
  std::vector<engine::Ref<GamePlay::Obstacle::ObstacleObject>> _levelGameObstacleObjects;
  /// Pieces cleared so far.
  int32_t _playableCount = 0;
  /// What the combo pop-up shows for the next cleared piece.
  int32_t _comboValue = 2;

  /// Gathers every active piece and obstacle of the loaded scenes (engine order) and gives each
  /// piece the material of its colour.
  void Inıt();
  /// A piece was cleared: combo pop-up, count, and an icon flying from `objTransform` to the bar.
  void LevelCheck(engine::Transform& objTransform);
  /// The bar is full: closes the pop-up, bursts the remaining obstacles, plays the win sound and
  /// ends the level with success.
  void LevelSuccess();
  void ComboValueReset() { _comboValue = 2; }

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace Main::Scripts::Managers::Level
