#pragma once
// Internal: the synthesizer behind AudioClip::Synthesize. No compatibility promise.

#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::audio::detail {

/// Checks `p` (throwing FieldError naming the bad parameter) and renders its samples.
std::vector<float> Render(const SynthParams& p);

}  // namespace engine::audio::detail
