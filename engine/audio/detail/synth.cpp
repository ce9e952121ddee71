/*
 * Checks synthesis parameters and renders them to float samples in -1..1. Render() validates
 * first, then builds each sample from a raw signal (a swept tone, filtered noise or an averaged
 * chord) scaled by volume and envelope. Phases, noise state and filter state are local to the
 * call, so the result depends on the parameters alone.
 */
#include "engine/audio/detail/synth.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::audio::detail {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kMaxDuration = 10.0f;  // bounds the allocation a bad asset can ask for

void Check(bool ok, const std::string& what) {
  if (!ok) throw FieldError(what);
}

void CheckFrequency(float f, const SynthParams& p, const char* name, bool zeroAllowed) {
  // A wave needs more than two samples per cycle: at 44100 Hz the limit is 22050 Hz, which is
  // itself refused.
  float nyquist = static_cast<float>(p.sampleRate) * 0.5f;
  bool ok = std::isfinite(f) && (zeroAllowed ? f >= 0 : f > 0) && f < nyquist;
  Check(ok, std::string(name) + " must be " + (zeroAllowed ? "0 or " : "") + "above 0 and below " + std::to_string(nyquist) +
                " Hz (half the sample rate), got " + std::to_string(f));
}

}  // namespace

void Validate(const SynthParams& p) {
  // The rate is checked first because the frequency limits further down are derived from it.
  Check(p.sampleRate >= 8000 && p.sampleRate <= 96000, "sampleRate must be 8000..96000, got " + std::to_string(p.sampleRate));
  Check(std::isfinite(p.duration) && p.duration > 0 && p.duration <= kMaxDuration,
        "duration must be above 0 and at most 10 seconds, got " + std::to_string(p.duration));
  Check(std::isfinite(p.volume) && p.volume >= 0 && p.volume <= 1, "volume must be 0..1, got " + std::to_string(p.volume));
  Check(std::isfinite(p.attack) && p.attack >= 0, "attack must not be negative");
  Check(std::isfinite(p.release) && p.release >= 0, "release must not be negative");
  switch (p.kind) {
    case SynthKind::Tone:
      CheckFrequency(p.startFrequency, p, "startFrequency", false);
      CheckFrequency(p.endFrequency, p, "endFrequency", false);
      break;
    case SynthKind::Noise:
      // Noise uses these two as filter cutoffs, and a cutoff of 0 means no filtering.
      CheckFrequency(p.startFrequency, p, "startFrequency", true);
      CheckFrequency(p.endFrequency, p, "endFrequency", true);
      break;
    case SynthKind::Chord:
      Check(!p.frequencies.empty(), "a chord needs at least one entry in frequencies");
      for (float f : p.frequencies) CheckFrequency(f, p, "frequencies", false);
      break;
  }
}

namespace {

// One cycle of the waveform at phase 0..1.
float Wave(SynthWaveform w, double phase) {
  switch (w) {
    case SynthWaveform::Square: return phase < 0.5 ? 1.0f : -1.0f;
    // Climbs from -1 at phase 0 to 1 at 0.5 and falls back, crossing 0 at 0.25 and 0.75.
    case SynthWaveform::Triangle: return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
    case SynthWaveform::Saw: return static_cast<float>(2 * phase - 1);
    case SynthWaveform::Sine:
    default: return static_cast<float>(std::sin(kTwoPi * phase));
  }
}

// Linear fade-in over `attack` and fade-out over the last `release` seconds; both shrink in
// proportion when together they are longer than the clip.
float Envelope(double t, double duration, double attack, double release) {
  double sum = attack + release;
  // On a 0.2 s clip, attack 0.3 and release 0.1 add up to 0.4, so both are halved, to 0.15 and
  // 0.05.
  if (sum > duration && sum > 0) {
    attack *= duration / sum;
    release *= duration / sum;
  }
  double g = 1.0;
  if (attack > 0 && t < attack) g = t / attack;
  double tail = duration - t;
  if (release > 0 && tail < release) g = std::min(g, tail / release);
  return static_cast<float>(std::clamp(g, 0.0, 1.0));
}

// Frequency at fraction u of the clip, swept exponentially (even in pitch).
double Sweep(double from, double to, double u) {
  // The ratio below needs both ends above 0, so a sweep that touches 0 is linear instead.
  // Otherwise 200 to 800 Hz passes 400 Hz halfway, one octave from either end.
  if (from <= 0 || to <= 0) return from + (to - from) * u;
  return from * std::pow(to / from, u);
}

}  // namespace

size_t SampleCount(const SynthParams& p) {
  // Half a second at 44100 Hz gives 22050 samples; a duration that rounds to none still gives one.
  return std::max<size_t>(1, static_cast<size_t>(std::lround(static_cast<double>(p.duration) * p.sampleRate)));
}

std::vector<float> Render(const SynthParams& p) {
  Validate(p);
  const size_t n = SampleCount(p);
  const double dt = 1.0 / p.sampleRate;
  std::vector<float> out(n);

  std::vector<double> phases(p.kind == SynthKind::Chord ? p.frequencies.size() : 1, 0.0);
  // Xorshift cannot leave the state 0, so a seed of 0 is replaced by 1.
  uint32_t noise = p.seed ? p.seed : 1;  // xorshift: deterministic and independent of the game's generator
  double lowpass = 0;

  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) * dt;
    // Reaches exactly 1 on the last sample; a single sample has no span to divide by.
    double u = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
    float s = 0;
    switch (p.kind) {
      case SynthKind::Tone: {
        s = Wave(p.waveform, phases[0]);
        // The phase is added up step by step instead of computed from t, so a changing frequency
        // bends the wave without jumps. The wrap keeps it within the one cycle Wave() expects.
        phases[0] = std::fmod(phases[0] + Sweep(p.startFrequency, p.endFrequency, u) * dt, 1.0);
        break;
      }
      case SynthKind::Noise: {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // Maps the 32-bit word to -1..1: the largest, 4294967295, gives 2 - 1 = 1.
        double white = static_cast<double>(noise) / 2147483647.5 - 1.0;
        double cutoff = Sweep(p.startFrequency, p.endFrequency, u);
        if (cutoff <= 0) {
          s = static_cast<float>(white);
        } else {
          // The share of the gap to the new value closed per sample. The exponential keeps it
          // between 0 and 1, and a higher cutoff follows the noise more closely.
          double alpha = 1.0 - std::exp(-kTwoPi * cutoff * dt);  // one-pole low-pass
          lowpass += alpha * (white - lowpass);
          s = static_cast<float>(lowpass);
        }
        break;
      }
      case SynthKind::Chord: {
        for (size_t k = 0; k < phases.size(); ++k) {
          s += Wave(p.waveform, phases[k]);
          phases[k] = std::fmod(phases[k] + p.frequencies[k] * dt, 1.0);
        }
        // The average keeps a chord within -1..1 however many notes it has.
        s /= static_cast<float>(phases.size());
        break;
      }
    }
    out[i] = std::clamp(s * p.volume * Envelope(t, p.duration, p.attack, p.release), -1.0f, 1.0f);
  }
  return out;
}

}  // namespace engine::audio::detail
