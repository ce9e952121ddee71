#pragma once
// The persisted sound switch ("SoundState": 1 on, 0 off, 1 when absent) and its button image.

#include <cstdint>
#include <vector>

#include "engine/core/field_archive.h"
#include "engine/core/object.h"
#include "shell/singleton.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace Main::Scripts::Managers::Audio {

/// Authored on the switch's button as {"type": "SoundToggleManager", "image": {"ref": n},
/// "soundSprites": ["Sprites/SoundOff", "Sprites/SoundOn"]} (entry 0 off, entry 1 on).
class SoundToggleManager : public Singleton<SoundToggleManager> {
 public:
  static constexpr const char* kKey = "SoundState";

  engine::Ref<engine::Image> image;
  std::vector<engine::Sprite*> soundSprites;

  /// The stored state (1 when absent).
  int32_t SoundState() const { return StoredSoundState(); }
  void SetSoundState(int32_t state);
  static int32_t StoredSoundState();

  /// 0 becomes 1 and 1 becomes 0 (any other stored value is written back unchanged), then the image follows.
  void ButtonOnClick();
  /// Shows the sprite of the current state.
  void SwitchImage();

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Main::Scripts::Managers::Audio
