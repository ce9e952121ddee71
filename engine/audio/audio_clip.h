#pragma once
// Sound clips: mono float samples, made by the built-in synthesizer (the game's sounds are
// synthesized, not recorded). A synthesized clip makes its samples when they are first asked
// for, not when it loads: a headless run never mixes sound, and a scene's load stays short.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/asset.h"

namespace engine {

enum class SynthKind {
  Tone = 0,   ///< one oscillator sweeping from startFrequency to endFrequency
  Noise = 1,  ///< white noise through a low-pass filter whose cutoff sweeps start → end (0 = unfiltered)
  Chord = 2,  ///< the frequencies played together
};
enum class SynthWaveform { Sine = 0, Square = 1, Triangle = 2, Saw = 3 };

/// What the synthesizer makes. Authored in a clip asset as, for example,
///   {"kind": "tone", "waveform": "sine", "duration": 0.08, "startFrequency": 900, "endFrequency": 1400}
///   {"kind": "noise", "duration": 0.3, "startFrequency": 4000, "endFrequency": 300}
///   {"kind": "chord", "duration": 0.6, "frequencies": [523.25, 659.25, 783.99], "release": 0.3}
struct SynthParams {
  SynthKind kind = SynthKind::Tone;
  SynthWaveform waveform = SynthWaveform::Sine;
  float duration = 0.2f;        ///< seconds, (0, 10]
  float startFrequency = 440;   ///< Hz
  float endFrequency = 440;     ///< Hz (swept exponentially)
  std::vector<float> frequencies;  ///< chord notes, Hz
  float volume = 0.5f;          ///< peak amplitude 0..1
  float attack = 0.005f;        ///< seconds of linear fade-in
  float release = 0.05f;        ///< seconds of linear fade-out at the end
  int sampleRate = 44100;       ///< samples per second, 8000..96000
  uint32_t seed = 1;            ///< noise seed, so a clip sounds the same every run
};

class AudioClip : public Asset {
 public:
  /// Makes a clip named `name` from `params` (its samples are rendered at their first use).
  /// Throws FieldError naming the bad parameter when the parameters are out of range (a
  /// duration of 0 or above 10 s, a frequency not between 0 and half the sample rate, a chord
  /// without notes, …).
  static std::unique_ptr<AudioClip> Synthesize(const std::string& name, const SynthParams& params);
  /// A clip over given samples (mono, -1..1) at `sampleRate`.
  static std::unique_ptr<AudioClip> FromSamples(const std::string& name, std::vector<float> samples, int sampleRate);

  /// The samples, rendered by the first call. That first call must come from the main thread
  /// (a sink makes them before handing the clip to its audio thread, which only reads them).
  const std::vector<float>& Samples() const;
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return 1; }
  /// Length in seconds (known without rendering the samples).
  double Length() const { return sampleRate_ > 0 ? static_cast<double>(sampleCount_) / sampleRate_ : 0.0; }
  /// The parameters the clip was synthesized from (default values for a clip made from samples).
  const SynthParams& Params() const { return params_; }

  void Fields(FieldArchive& a) override;
  /// Checks the authored parameters (throwing FieldError naming the bad one); the samples follow
  /// at their first use.
  void OnLoaded() override;

 private:
  void Prepare();  // validates params_ and sets the length; rendering waits for Samples()

  SynthParams params_;
  mutable std::vector<float> samples_;
  mutable bool pending_ = false;  // params_ are set, samples_ not yet rendered
  size_t sampleCount_ = 0;
  int sampleRate_ = 44100;
};

}  // namespace engine
