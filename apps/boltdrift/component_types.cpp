#include "component_types.h"

#include "engine/animation/animation.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/tween/tweens.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui.h"
#include "framework/analytics/register_components.h"
#include "framework/utilities/register_components.h"
#include "game/board/register.h"
#include "game/register_components.h"
#include "game/templates/register_components.h"
#include "partners/olvanta/register_components.h"
#include "qa/creative/install.h"
#include "qa/debug_console/register_components.h"
#include "qa/qa_panel/register_components.h"
#include "shell/register_components.h"
#include "shell/ui/register_components.h"
#include "wexosdk/register_components.h"

namespace boltdrift {

void InstallModules(engine::Engine& engine, partners::wexo_controller::ConsentAnswerPolicy consent) {
  // Engine services first: input is sampled and physics stepped before anything else runs.
  engine::InputSystem::Install(engine);
  engine::physics::Install(engine);
  engine::AudioSystem::Install(engine);
  engine::audio::RegisterComponents(engine.Registry());
  engine::ui::RegisterComponents(engine.Registry());
  shell::RegisterComponents(engine.Registry());
  Qarv::Vantle::Analytics::RegisterComponents(engine.Registry());
  OlvantaSDK::RegisterComponents(engine.Registry());
  partners::wexo_controller::ControllerSettings sdkDevice;
  sdkDevice.consentAnswer = consent;
  WexoSDK::Install(engine, sdkDevice);
  // The level scenes: cameras and effects, pointer events and UI layout, pools, the level UI.
  engine::render::RegisterComponents(engine.Registry());
  engine::EventSystem::Install(engine);
  Qarv::Vantle::Utilities::RegisterComponents(engine.Registry());
  Qarv::Vantle::UI::RegisterComponents(engine.Registry());
  // The puzzle: pieces, screws, obstacles, the level controller and its feedback, touch input.
  game::RegisterComponents(engine.Registry());
  // Template components scenes may attach: the collectible stack, animator access, the player.
  engine::animation::RegisterComponents(engine.Registry());
  game::templates::RegisterComponents(engine.Registry());
  // Level scenes name their boards compactly; they are expanded before the scene is built.
  game::board::Install(engine);
  // Creative-build tools: the long press on the level label that opens level select, debug helpers.
  Qarv::Vantle::CreativeBuild::Install(engine);
  // Testers' tools: the QA panel and its remote switch.
  QA::RegisterComponents(engine.Registry());
  // The debug console's options and the controller naming the camera they move.
  qa::debug_console::Install(engine);
  // Tweens last, where their first use would have put them, but made now: the first tween of a
  // level then allocates nothing.
  engine::Tweens::Install(engine);
}

}  // namespace boltdrift
