/*
 * Keeps the sound setting in the player preferences and mirrors it on a button's image. The
 * component holds no copy of the state: a press reads the store, writes the new value and then
 * redraws from the store.
 */
#include "game/managers/sound_toggle_manager.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace Main::Scripts::Managers::Audio {

// Static, so the setting can be read without a toggle in the scene.
int32_t SoundToggleManager::StoredSoundState() { return engine::PlayerPrefs::GetInt(kKey, 1); }

void SoundToggleManager::SetSoundState(int32_t state) { engine::PlayerPrefs::SetInt(kKey, state); }

void SoundToggleManager::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("image", image);
  a("soundSprites", soundSprites);
}

void SoundToggleManager::Awake() {
  // Shows the stored state at once, before the first press.
  SwitchImage();
  if (auto* button = gameObject().GetComponent<engine::Button>()) button->onClick.Add(this, &SoundToggleManager::ButtonOnClick);
  else engine::Log::Warning("SoundToggleManager '" + gameObject().Name() + "': no button on its object; it cannot be switched");
}

void SoundToggleManager::OnDestroy() {
  if (auto* button = gameObject().GetComponent<engine::Button>()) button->onClick.Remove(this, &SoundToggleManager::ButtonOnClick);
}

void SoundToggleManager::ButtonOnClick() {
  const int32_t state = SoundState();
  SetSoundState(state == 0 ? 1 : (state == 1 ? 0 : state));
  // Must follow the write, because the image is chosen from the stored value.
  SwitchImage();
}

void SoundToggleManager::SwitchImage() {
  const int32_t state = SoundState();
  // The image is optional; without one the switch still changes the setting.
  if (!image) return;
  // A stored value outside 0..1 (a hand-edited store) keeps the current sprite instead of failing.
  if (state < 0 || static_cast<size_t>(state) >= soundSprites.size()) {
    engine::Log::Warning("SoundToggleManager: no sprite for sound state " + std::to_string(state));
    return;
  }
  image->SetSprite(soundSprites[static_cast<size_t>(state)]);
}

}  // namespace Main::Scripts::Managers::Audio
