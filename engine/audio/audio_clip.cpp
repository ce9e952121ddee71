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
  clip->samples_ = audio::detail::Render(params);
  clip->sampleRate_ = params.sampleRate;
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromSamples(const std::string& name, std::vector<float> samples, int sampleRate) {
  auto clip = std::make_unique<AudioClip>();
  clip->SetName(name);
  clip->samples_ = std::move(samples);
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

void AudioClip::OnLoaded() {
  samples_ = audio::detail::Render(params_);
  sampleRate_ = params_.sampleRate;
}

}  // namespace engine
