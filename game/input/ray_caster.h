#pragma once
// Marks the board's ground surface: a drag only counts where the finger is over an object that
// carries it.

#include "engine/core/component.h"

class RayCaster : public engine::Component {};
