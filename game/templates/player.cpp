/*
 * Reads the transform's instance id once and keeps it, 0 meaning unread.
 */
#include "game/templates/player.h"

int32_t Player::TransformGUID() {
  if (guid == 0) guid = static_cast<int32_t>(transform().InstanceId());
  return guid;
}
