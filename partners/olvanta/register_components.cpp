/*
 * Ties the scene-file name "OlvantaUI" to its component class in the registry passed in.
 */
#include "partners/olvanta/register_components.h"

#include "engine/core/component_registry.h"
#include "partners/olvanta/olvanta_ui.h"

namespace OlvantaSDK {

void RegisterComponents(engine::ComponentRegistry& registry) { registry.Add<OlvantaUI>("OlvantaUI"); }

}  // namespace OlvantaSDK
