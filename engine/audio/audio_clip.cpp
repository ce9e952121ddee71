#include "engine/audio/audio_clip.h"

#include <cctype>
#include <string_view>

#include "engine/audio/detail/synth.h"

namespace engine {
namespace {

// Kinds and waveforms are authored by name; the clip keeps to the core's field codecs so the
// audio module needs nothing beyond the core.
template <class E>
struct Named {
  E value;
  std::string_view name;
};
constexpr Named<SynthKind> kKinds[] = {{SynthKind::Tone, "tone"}, {SynthKind::Noise, "noise"}, {SynthKind::Chord, "chord"}};
constexpr Named<SynthWaveform> kWaveforms[] = {
    {SynthWaveform::Sine, "sine"}, {SynthWaveform::Square, "square"}, {SynthWaveform::Triangle, "triangle"}, {SynthWaveform::Saw, "saw"}};

template <class E, size_t N>
E ByName(const Named<E> (&table)[N], const std::string& text, const char* field) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& e : table)
    if (e.name == lower) return e.value;
  std::string names;
  for (const auto& e : table) names += (names.empty() ? "" : ", ") + std::string(e.name);
  throw FieldError(std::string("field '") + field + "': unknown '" + text + "' (expected one of " + names + ")");
}

template <class E, size_t N>
std::string NameOf(const Named<E> (&table)[N], E value) {
  for (const auto& e : table)
    if (e.value == value) return std::string(e.name);
  return std::string(table[0].name);
}

}  // namespace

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
  std::string kind = NameOf(kKinds, params_.kind), waveform = NameOf(kWaveforms, params_.waveform);
  a("kind", kind);
  a("waveform", waveform);
  a("duration", params_.duration);
  a("startFrequency", params_.startFrequency);
  a("endFrequency", params_.endFrequency);
  a("frequencies", params_.frequencies);
  a("volume", params_.volume);
  a("attack", params_.attack);
  a("release", params_.release);
  a("sampleRate", params_.sampleRate);
  a("seed", params_.seed);
  if (a.Reading()) {
    params_.kind = ByName(kKinds, kind, "kind");
    params_.waveform = ByName(kWaveforms, waveform, "waveform");
  }
}

void AudioClip::OnLoaded() {
  samples_ = audio::detail::Render(params_);
  sampleRate_ = params_.sampleRate;
}

}  // namespace engine
