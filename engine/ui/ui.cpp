/*
 * Ties each component class to the type name it is registered under, in the registry passed in.
 */
#include "engine/ui/ui.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_particle_emitter.h"

namespace engine::ui {

void RegisterComponents(ComponentRegistry& registry) {
  // Scene files refer to these strings, so renaming one breaks scenes that use it.
  registry.Add<Canvas>("Canvas");
  registry.Add<CanvasScaler>("CanvasScaler");
  registry.Add<Image>("Image");
  registry.Add<RawImage>("RawImage");
  registry.Add<Text>("Text");
  registry.Add<Button>("Button");
  registry.Add<EventTrigger>("EventTrigger");
  registry.Add<UIParticleEmitter>("UIParticleEmitter");
}

}  // namespace engine::ui
