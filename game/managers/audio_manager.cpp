/*
 * Plays a sound by index after checking the index, the level-start flag and the sound setting, in
 * that order. Start subscribes to the level start that raises isState, and OnDestroy removes the
 * subscription.
 */
#include "game/managers/audio_manager.h"

#include <stdexcept>
#include <string>

#include "engine/audio/audio_source.h"
#include "game/managers/level_start.h"
#include "game/managers/sound_toggle_manager.h"

namespace Main::Scripts::Managers::Audio {

void AudioManager::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("_audios", _audios);
}

void AudioManager::Start() {
  engine::Ref<AudioManager> self(this);
  levelStartKey_ = game::managers::OnLevelStart("AudioManager", [self] {
    if (self) self->isState = true;
  });
}

void AudioManager::OnDestroy() { game::managers::RemoveLevelStart(levelStartKey_); }

void AudioManager::AudioPlay(int index) {
  // Comes before the silence tests, so a bad index throws even while sound is off.
  if (index < 0 || static_cast<size_t>(index) >= _audios.size())
    throw std::out_of_range("AudioManager: no audio source for sound " + std::to_string(index));
  if (!isState) return;
  SoundToggleManager* toggle = SoundToggleManager::Instance();
  // Without a toggle object, the stored setting decides.
  const int state = toggle ? toggle->SoundState() : SoundToggleManager::StoredSoundState();
  if (state != 1) return;
  if (auto& source = _audios[static_cast<size_t>(index)]) source->Play();
}

}  // namespace Main::Scripts::Managers::Audio
