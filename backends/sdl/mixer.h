#pragma once
// Mixes playing clips into an output buffer: every voice's mono samples, resampled to the
// output rate, times its volume, summed and clipped to -1..1.

#include <cstdint>
#include <unordered_map>

#include "engine/audio/audio_clip.h"

namespace backends::sdl {

class Mixer {
 public:
  /// A mixer producing `outputRate` samples per second (at least 1) on `channels` (at least 1).
  Mixer(int outputRate, int channels);

  /// Starts `clip` (kept alive by the caller while it plays) on `voice`, replacing that voice.
  void Start(uint64_t voice, const engine::AudioClip& clip, float volume, bool loop);
  /// Stops a voice; an unknown voice is ignored.
  void Stop(uint64_t voice) { voices_.erase(voice); }
  /// Sets a voice's volume (clamped to 0..1); an unknown voice is ignored.
  void SetVolume(uint64_t voice, float volume);
  /// Fills `frames` frames of interleaved output (the same sample on every channel); voices that
  /// reach their clip's end stop (looping ones wrap).
  void Mix(float* out, int frames);
  /// Voices still playing.
  size_t Voices() const { return voices_.size(); }

 private:
  struct Voice {
    const engine::AudioClip* clip;
    double position;  // in clip samples
    double step;      // clip samples per output sample
    float volume;
    bool loop;
  };
  int rate_;
  int channels_;
  std::unordered_map<uint64_t, Voice> voices_;
};

}  // namespace backends::sdl
