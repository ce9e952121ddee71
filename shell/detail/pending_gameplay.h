#pragma once
// Stand-ins for the gameplay managers the level lifecycle reads its move counts from, until the
// touch-input and level-controller modules land; then the level manager switches to the real
// classes. Their own namespace keeps them apart from the real ones. No compatibility promise.

#include <cstdint>

#include "shell/singleton.h"

namespace shell::pending {

/// The level's touch input: counts the player's moves.
class InputController : public Singleton<InputController> {
 public:
  int32_t moveCount = 0;
};

/// The level's controller: counts the moves that hit another piece.
class LevelController : public Singleton<LevelController> {
 public:
  int32_t wrongMoveCount = 0;
};

}  // namespace shell::pending
