/*
 * Copies the stored star count into the label, on waking and on each call of UpgradeStarText;
 * without a label nothing happens.
 */
#include "game/gameplay/star_system.h"

#include <string>

#include "engine/ui/text.h"
#include "shell/player_pref_keys.h"

namespace Main::Scripts::GamePlay::StarSystem {

void StarSystem::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("text", text);
}

void StarSystem::UpgradeStarText() {
  if (text) text->SetText(std::to_string(PlayerPrefKeys::StarCount()));
}

}  // namespace Main::Scripts::GamePlay::StarSystem
