#pragma once
// A marker component for obstacles of template scenes; it has no behaviour of its own.

#include "engine/core/component.h"

/// Authored as {"type": "ObstacleObject1"}.
class ObstacleObject1 : public engine::Component {};
