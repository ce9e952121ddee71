#include "component_types.h"

#include "engine/core/engine.h"
#include "engine/render/render.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui.h"
#include "framework/analytics/register_components.h"
#include "framework/utilities/register_components.h"
#include "partners/olvanta/register_components.h"
#include "shell/register_components.h"
#include "shell/ui/register_components.h"
#include "wexosdk/register_components.h"

namespace boltdrift {

void InstallModules(engine::Engine& engine) {
  (void)engine;
  // Modules add their registration here as they join the game.
  engine::ui::RegisterComponents(engine.Registry());
  shell::RegisterComponents(engine.Registry());
  Qarv::Vantle::Analytics::RegisterComponents(engine.Registry());
  OlvantaSDK::RegisterComponents(engine.Registry());
  WexoSDK::Install(engine);
  // The level scenes: cameras and effects, pointer events and UI layout, pools, the level UI.
  engine::render::RegisterComponents(engine.Registry());
  engine::EventSystem::Install(engine);
  Qarv::Vantle::Utilities::RegisterComponents(engine.Registry());
  Qarv::Vantle::UI::RegisterComponents(engine.Registry());
}

}  // namespace boltdrift
