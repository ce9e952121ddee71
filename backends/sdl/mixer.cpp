/*
 * Resamples the playing clips and sums them into one interleaved float block. Start records a
 * voice with its read step; Mix moves the voices on by that step per frame and drops the finished
 * ones. The voice map has no lock here, so callers must keep Mix apart from the other calls.
 */
#include "backends/sdl/mixer.h"

#include <algorithm>
#include <cmath>

namespace backends::sdl {

Mixer::Mixer(int outputRate, int channels) : rate_(std::max(1, outputRate)), channels_(std::max(1, channels)) {}

void Mixer::Start(uint64_t voice, const engine::AudioClip& clip, float volume, bool loop) {
  clip.Samples();  // made now if not yet, so that Mix (on the audio thread) only reads them
  // Source samples per output frame: a 22050 Hz clip at 44100 Hz output steps by 0.5.
  const double step = clip.SampleRate() > 0 ? static_cast<double>(clip.SampleRate()) / rate_ : 1.0;
  // The voice keeps a pointer to the clip, which must outlive it. An id already playing starts
  // over.
  voices_[voice] = Voice{&clip, 0.0, step, std::clamp(volume, 0.0f, 1.0f), loop};
}

void Mixer::SetVolume(uint64_t voice, float volume) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) it->second.volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + static_cast<size_t>(frames) * channels_, 0.0f);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    const auto& samples = v.clip->Samples();
    const double length = static_cast<double>(samples.size());
    bool done = samples.empty();
    for (int f = 0; f < frames && !done; ++f) {
      if (v.position >= length) {
        if (!v.loop) {
          done = true;
          break;
        }
        // Keeps the fraction so the loop stays in time: with 100 samples, position 100.5 becomes
        // 0.5.
        v.position = std::fmod(v.position, length);
      }
      // Linear interpolation between neighbouring samples (the next one wraps when looping).
      const size_t i = static_cast<size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(i));
      const float a = samples[i];
      const float b = i + 1 < samples.size() ? samples[i + 1] : (v.loop ? samples[0] : a);
      const float s = (a + (b - a) * frac) * v.volume;
      for (int c = 0; c < channels_; ++c) out[static_cast<size_t>(f) * channels_ + c] += s;
      v.position += v.step;
    }
    // Drops a voice that ended exactly with this block now, not at the next Mix.
    if (!done && !v.loop && v.position >= length) done = true;
    it = done ? voices_.erase(it) : std::next(it);
  }
  for (size_t i = 0, n = static_cast<size_t>(frames) * channels_; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace backends::sdl
