/*
 * Destroys the whole owning object, not merely this component, from Awake.
 */
#include "framework/utilities/self_destroy.h"

#include "engine/core/engine.h"

namespace Qarv::Vantle::Utilities {

void SelfDestroy::Awake() { engine::Destroy(gameObject()); }

}  // namespace Qarv::Vantle::Utilities
