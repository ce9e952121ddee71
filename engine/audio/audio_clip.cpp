/*
 * Builds clips from synthesizer parameters or from ready samples. Synthesize and OnLoaded both go
 * through Prepare, which checks the parameters and fixes length and rate, leaving the rendering to
 * the first Samples call. FromSamples skips that path: pending_ stays false, so Samples returns
 * what was given.
 */
#include "engine/audio/audio_clip.h"

#include "engine/audio/detail/synth.h"
#include "engine/core/named_enum.h"

namespace engine {

// Kinds and waveforms are authored by name (numbers are accepted too).
inline constexpr EnumName<SynthKind> kSynthKindNames[] = {
    {SynthKind::Tone, "tone"}, {SynthKind::Noise, "noise"}, {SynthKind::Chord, "chord"}};
inline constexpr EnumName<SynthWaveform> kSynthWaveformNames[] = {
    {SynthWaveform::Sine, "sine"}, {SynthWaveform::Square, "square"}, {SynthWaveform::Triangle, "triangle"}, {SynthWaveform::Saw, "saw"}};
template <>
struct FieldCodec<SynthKind> : NamedEnumCodec<SynthKind, kSynthKindNames> {};
template <>
struct FieldCodec<SynthWaveform> : NamedEnumCodec<SynthWaveform, kSynthWaveformNames> {};

std::unique_ptr<AudioClip> AudioClip::Synthesize(const std::string& name, const SynthParams& params) {
  auto clip = std::make_unique<AudioClip>();
  clip->SetName(name);
  clip->params_ = params;
  clip->Prepare();
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromSamples(const std::string& name, std::vector<float> samples, int sampleRate) {
  auto clip = std::make_unique<AudioClip>();
  clip->SetName(name);
  clip->samples_ = std::move(samples);
  // Counted on the member, because the argument has already been moved from.
  clip->sampleCount_ = clip->samples_.size();
  // A rate of zero or below becomes 44100, so 22050 samples given with rate 0 last half a second.
  clip->sampleRate_ = sampleRate > 0 ? sampleRate : 44100;
  return clip;
}

void AudioClip::Fields(FieldArchive& a) {
  Asset::Fields(a);
  a("kind", params_.kind);
  a("waveform", params_.waveform);
  a("duration", params_.duration);
  a("startFrequency", params_.startFrequency);
  a("endFrequency", params_.endFrequency);
  a("frequencies", params_.frequencies);
  a("volume", params_.volume);
  a("attack", params_.attack);
  a("release", params_.release);
  a("sampleRate", params_.sampleRate);
  a("seed", params_.seed);
}

void AudioClip::OnLoaded() { Prepare(); }

void AudioClip::Prepare() {
  // Runs first, so that a throw leaves the earlier samples, length and rate in place.
  audio::detail::Validate(params_);
  samples_.clear();
  sampleCount_ = audio::detail::SampleCount(params_);
  sampleRate_ = params_.sampleRate;
  pending_ = true;
}

const std::vector<float>& AudioClip::Samples() const {
  if (pending_) {
    samples_ = audio::detail::Render(params_);
    // Cleared only once Render has returned; if it throws, the next call renders again.
    pending_ = false;
  }
  return samples_;
}

}  // namespace engine
