/*
 * Ties the scene name "AudioSource" to its component type.
 */
#include "engine/audio/audio.h"

#include "engine/audio/audio_source.h"

namespace engine::audio {

void RegisterComponents(ComponentRegistry& registry) { registry.Add<AudioSource>("AudioSource"); }

}  // namespace engine::audio
