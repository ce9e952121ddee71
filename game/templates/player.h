#pragma once
// The player's object, found through Singleton<Player>, with a cached identifier.

#include <cstdint>

#include "shell/singleton.h"

/// Authored as {"type": "Player"}.
class Player : public Singleton<Player> {
 public:
  /// 0 until first asked for.
  int32_t guid = 0;
  /// The identifier of this object's transform (its instance id, in 32 bits), kept from the
  /// first call on.
  int32_t TransformGUID();
};
