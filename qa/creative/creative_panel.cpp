/*
 * On waking, the panel asks the engine to keep its object loaded.
 */
#include "qa/creative/creative_panel.h"

#include "engine/core/engine.h"

namespace Qarv::Vantle::CreativeBuild {

void CreativePanel::Awake() { engine::DontDestroyOnLoad(gameObject()); }

}  // namespace Qarv::Vantle::CreativeBuild
