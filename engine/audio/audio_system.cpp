#include "engine/audio/audio_system.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/time.h"

namespace engine {

AudioSystem::AudioSystem() : sink_(std::make_unique<NullAudioSink>()) {}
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
  uint64_t voice = nextVoice_++;
  sink_->Start(voice, clip, volume, loop);
  ++plays_;
  recent_.push_back({clip.Name(), sourceName, volume, oneShot, Time::FrameCount()});
  if (recent_.size() > kRecentPlays) recent_.pop_front();
  return voice;
}

}  // namespace engine
