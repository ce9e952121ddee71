#pragma once
// Where sound goes: a backend (SDL, with a sound card) implements this; headless runs use the
// null sink. Voices are numbered by the audio system and never reused within a run.

#include <cstdint>

namespace engine {

class AudioClip;

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  /// Starts playing `clip` on a new voice. The clip stays alive for the run (clips are assets).
  virtual void Start(uint64_t voice, const AudioClip& clip, float volume, bool loop) = 0;
  /// Stops a voice; an unknown or finished voice is ignored.
  virtual void Stop(uint64_t voice) = 0;
  /// Changes a playing voice's volume (0..1); an unknown voice is ignored.
  virtual void SetVolume(uint64_t voice, float volume) = 0;
};

/// Plays nothing.
class NullAudioSink : public AudioSink {
 public:
  void Start(uint64_t, const AudioClip&, float, bool) override {}
  void Stop(uint64_t) override {}
  void SetVolume(uint64_t, float) override {}
};

}  // namespace engine
