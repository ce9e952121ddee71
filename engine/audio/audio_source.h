#pragma once
// A component that plays clips.

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

/// Authored as {"type": "AudioSource", "clip": "Sounds/Pop", "volume": 0.8, "loop": false,
/// "playOnAwake": false}. Plays go to the engine's AudioSystem (when installed) and are counted
/// per source either way.
class AudioSource : public Component {
 public:
  engine::AudioClip* Clip() const { return clip_; }
  void SetClip(engine::AudioClip* clip) { clip_ = clip; }
  /// 0..1 (clamped); applies to the clip playing now too.
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  /// Plays the clip each time the source's object becomes active and the source enabled.
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
  /// A muted source plays at volume 0 (its plays still count).
  bool Mute() const { return mute_; }
  void SetMute(bool mute);

  /// Plays the clip from its start, replacing what this source was playing with Play(). With no
  /// clip, or on an inactive or disabled source, logs a warning and plays nothing.
  void Play();
  /// Stops the clip and every one-shot of this source.
  void Stop();
  /// Plays `clip` once at volume × `volumeScale` over whatever plays; does not change Clip()
  /// or IsPlaying(). A null clip or an inactive source plays nothing (with a warning).
  void PlayOneShot(engine::AudioClip* clip, float volumeScale = 1.0f);
  /// True from Play() until the clip's end (until Stop() when looping).
  bool IsPlaying() const;

  /// Plays started by this source (Play and PlayOneShot).
  int64_t PlayCount() const { return plays_; }

  void Fields(FieldArchive& a) override;

 protected:
  void OnEnable() override;
  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }

 private:
  bool CanPlay(const engine::AudioClip* clip, const char* what) const;
  float EffectiveVolume(float scale) const { return mute_ ? 0.0f : volume_ * scale; }

  engine::AudioClip* clip_ = nullptr;
  float volume_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = true;
  bool mute_ = false;

  uint64_t voice_ = 0;          // the Play() voice, 0 when none
  double startedAt_ = -1;       // real time of the last Play()
  bool playing_ = false;
  struct OneShot {
    uint64_t voice;
    double endsAt;  // real time
  };
  std::vector<OneShot> oneShots_;
  int64_t plays_ = 0;
};

}  // namespace engine
