#pragma once
// Screen rays are physics rays: one type for cameras and ray casts.

#include "engine/physics/ray.h"
