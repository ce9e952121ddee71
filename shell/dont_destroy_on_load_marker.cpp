/*
 * Hands the component's scene object to the engine on waking, to outlive scene loads.
 */
#include "shell/dont_destroy_on_load_marker.h"

#include "engine/core/engine.h"

namespace Qarv::Vantle::SceneManagement {

void DontDestroyOnLoadMarker::Awake() { engine::DontDestroyOnLoad(gameObject()); }

}  // namespace Qarv::Vantle::SceneManagement
