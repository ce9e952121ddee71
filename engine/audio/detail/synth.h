#pragma once
// Internal: the synthesizer behind AudioClip::Synthesize. No compatibility promise.

#include <cstddef>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::audio::detail {

/// Checks `p`, throwing FieldError naming the bad parameter.
void Validate(const SynthParams& p);
/// How many samples `p` renders (at least one); `p` must be valid.
size_t SampleCount(const SynthParams& p);
/// Checks `p` (throwing FieldError naming the bad parameter) and renders its samples.
std::vector<float> Render(const SynthParams& p);

}  // namespace engine::audio::detail
