/*
 * Fills the component registry with pairs of a C++ type and the text name under which scene data
 * asks for it. The gameplay types come first, then the managers, pop-up, input and tutorial types,
 * and last the framework's own widgets through their separate function.
 */
#include "game/register_components.h"

#include "engine/core/component_registry.h"
#include "framework/ui/register_components.h"
#include "game/gameplay/confetti_on_enable.h"
#include "game/gameplay/level_confetti.h"
#include "game/gameplay/obstacle_object.h"
#include "game/gameplay/playable_object.h"
#include "game/gameplay/playable_object_collision.h"
#include "game/gameplay/playable_object_markers.h"
#include "game/gameplay/screw_collider.h"
#include "game/gameplay/star_system.h"
#include "game/input/hand_input_controller.h"
#include "game/input/input_controller.h"
#include "game/input/ray_caster.h"
#include "game/managers/audio_manager.h"
#include "game/managers/color_manager.h"
#include "game/managers/combo_pop_up.h"
#include "game/managers/level_controller.h"
#include "game/managers/sound_toggle_manager.h"
#include "game/tutorial/ftue_ui.h"
#include "game/tutorial/path_ftue.h"

namespace game {

// The names are the class names without their namespaces, so two classes of the same name in
// different namespaces would need different strings here. A string is also what authored data
// stores in its "type" entry, so changing one means changing the scenes that use it.
void RegisterComponents(engine::ComponentRegistry& registry) {
  using namespace Main::Scripts;
  registry.Add<GamePlay::Object::PlayableObject>("PlayableObject");
  registry.Add<GamePlay::Object::PlayableObjectCorner>("PlayableObjectCorner");
  registry.Add<GamePlay::Object::PlayableObjectScrewCollider>("PlayableObjectScrewCollider");
  registry.Add<GamePlay::Object::PlayableObjectTrigger>("PlayableObjectTrigger");
  registry.Add<GamePlay::Object::PlayableObjectCollider>("PlayableObjectCollider");
  registry.Add<GamePlay::Object::PlayableObjectCollision>("PlayableObjectCollision");
  registry.Add<GamePlay::Screw::ScrewCollider>("ScrewCollider");
  registry.Add<GamePlay::Obstacle::ObstacleObject>("ObstacleObject");
  registry.Add<GamePlay::StarSystem::StarSystem>("StarSystem");
  registry.Add<GamePlay::Confetti::LevelConfetti>("LevelConfetti");
  registry.Add<GamePlay::Confetti::ConfettiOnEnable>("ConfettiOnEnable");
  // The using directive above lets this and its neighbours leave out the Main::Scripts prefix.
  registry.Add<Managers::Level::LevelController>("LevelController");
  registry.Add<Managers::Color::ColorManager>("ColorManager");
  registry.Add<Managers::Audio::AudioManager>("AudioManager");
  registry.Add<Managers::Audio::SoundToggleManager>("SoundToggleManager");
  registry.Add<UI::ComboPopUp>("ComboPopUp");
  registry.Add<InputSystem::Scripts::Manager::Input::InputController>("InputController");
  registry.Add<RayCaster>("RayCaster");
  // This class lives under Qarv::Vantle, outside Main::Scripts, hence the longer path.
  registry.Add<Qarv::Vantle::HandInputController>("HandInputController");
  // QarvVantle is one word here, a different namespace from the Qarv::Vantle of the line before.
  registry.Add<QarvVantle::UI::Scripts::FtueUI>("FtueUI");
  registry.Add<PathFtue>("PathFtue");
  // The framework widgets the game's screens carry: tap rings, loading animations, menu buttons.
  Qarv::Vantle::UI::RegisterWidgetComponents(registry);
}

}  // namespace game
