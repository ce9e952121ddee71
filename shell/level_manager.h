#pragma once
// The level lifecycle: start, completion and failure, each reported to the analytics facade and
// raised as an event; completion advances the persisted level numbers.

#include <cstdint>
#include <optional>

#include "engine/core/event.h"

namespace Qarv::Vantle::SceneManagement {

class LevelManager {
 public:
  LevelManager() = delete;

  /// Raised by StartLevel, InitLevelComplete and InitLevelFail.
  static inline engine::Event<> LevelStart;
  static inline engine::Event<> LevelComplete;
  static inline engine::Event<> LevelFail;
  /// True from StartLevel until InitLevelComplete or InitLevelFail.
  static inline bool IsLevelPlaying = false;

  /// Reports the start of level ReachedLevel, raises LevelStart, then IsLevelPlaying = true.
  static void StartLevel();
  /// Reports completion of CurrentLevel with the move counts, raises LevelComplete, then
  /// advances CurrentLevel (and ReachedLevel unless this was a replay). Throws
  /// engine::MissingObjectError, before any report or change, when the scene has no touch input
  /// or no level controller.
  static void InitLevelComplete();
  /// Reports a fail of level ReachedLevel and raises LevelFail; no level number changes.
  /// `score` is not used.
  static void InitLevelFail(std::optional<int32_t> score = std::nullopt);
};

}  // namespace Qarv::Vantle::SceneManagement
