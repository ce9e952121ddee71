#pragma once
// Subscribing to the level start of the scene's in-game panel (and letting go of it again).

#include <functional>

#include "engine/core/event.h"

namespace game::managers {

/// Adds `onStart` to the in-game panel's OnLevelStart; returns the key (empty token when the scene
/// has no in-game panel, which is logged as a warning naming `who`).
engine::SubscriberKey OnLevelStart(const char* who, std::function<void()> onStart);
/// Removes a subscription made with OnLevelStart, when the panel still exists.
void RemoveLevelStart(const engine::SubscriberKey& key);

}  // namespace game::managers
