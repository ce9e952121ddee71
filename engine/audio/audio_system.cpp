/*
 * Hands each started clip to the sink under a fresh voice number and notes it in a fixed-size list
 * of recent plays. The system is a subsystem of the engine, so Current() finds it only while an
 * engine exists and has it installed.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/core/time.h"

namespace engine {

AudioSystem::AudioSystem() : sink_(std::make_unique<NullAudioSink>()), recent_(kRecentPlays) {
  for (AudioPlayRecord& r : recent_) {
    r.clip.reserve(kNameRoom);
    r.source.reserve(kNameRoom);
  }
}
AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? e->GetSubsystem<AudioSystem>() : nullptr;
}

AudioSystem& AudioSystem::Install(Engine& engine) {
  if (auto* s = engine.GetSubsystem<AudioSystem>()) return *s;
  return engine.AddSubsystem<AudioSystem>();
}

void AudioSystem::SetSink(std::unique_ptr<AudioSink> sink) {
  sink_ = sink ? std::move(sink) : std::make_unique<NullAudioSink>();
}

uint64_t AudioSystem::Start(const AudioClip& clip, float volume, bool loop, bool oneShot, const std::string& sourceName) {
  // Numbering starts at 1, which leaves 0 free for sources to mean no voice.
  uint64_t voice = nextVoice_++;
  sink_->Start(voice, clip, volume, loop);
  ++plays_;
  // Full: the oldest record moves to the end (strings swapped, not copied) and is written over.
  if (recentCount_ == recent_.size()) std::rotate(recent_.begin(), recent_.begin() + 1, recent_.end());
  else ++recentCount_;
  // Either the next unused slot or, with all 64 in use, index 63, where the rotation has just put
  // the oldest record.
  AudioPlayRecord& r = recent_[recentCount_ - 1];
  r.clip.assign(clip.Name());
  r.source.assign(sourceName);
  r.volume = volume;
  r.oneShot = oneShot;
  r.frame = Time::FrameCount();
  return voice;
}

}  // namespace engine
