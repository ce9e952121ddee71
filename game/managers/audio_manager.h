#pragma once
// The four game sounds (0 piece cleared, 1 bump, 2 piece selected, 3 level won), silent until
// the level has started and while the sound switch is off.

#include <vector>

#include "engine/core/event.h"
#include "engine/core/field_archive.h"
#include "engine/core/object.h"
#include "shell/singleton.h"

namespace engine { class AudioSource; }

namespace Main::Scripts::Managers::Audio {

/// Authored as {"type": "AudioManager", "_audios": [{"ref": a}, {"ref": b}, …]} in sound order.
class AudioManager : public Singleton<AudioManager> {
 public:
  static constexpr int kClear = 0, kBump = 1, kSelect = 2, kWin = 3;

  std::vector<engine::Ref<engine::AudioSource>> _audios;
  /// False until the level starts.
  bool isState = false;

  /// Plays sound `index` when the level has started and sound is on; throws std::out_of_range
  /// for an index without a source.
  void AudioPlay(int index);

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::SubscriberKey levelStartKey_{};
};

}  // namespace Main::Scripts::Managers::Audio
