#pragma once
// The engine's audio: the sink sounds go to and the record of what was played.
//
//   engine::AudioSystem::Install(engine);   // once, when the engine is made
//   engine::AudioSystem::Current()->SetSink(std::make_unique<SdlAudioSink>());

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_sink.h"
#include "engine/core/engine.h"

namespace engine {

/// One play, as remembered for tests and diagnostics.
struct AudioPlayRecord {
  std::string clip;    ///< the clip's name
  std::string source;  ///< the playing source's object name
  float volume = 0;    ///< volume it started at (0 when muted)
  bool oneShot = false;
  int64_t frame = 0;
};

class AudioSystem : public Subsystem {
 public:
  /// How many recent plays RecentPlays() keeps.
  static constexpr size_t kRecentPlays = 64;

  AudioSystem();
  ~AudioSystem() override;

  /// The audio system of the running engine, or nullptr (sources then play silently, still
  /// counting their own plays).
  static AudioSystem* Current();
  /// The engine's audio system, added when it has none. Call it while setting up the engine.
  static AudioSystem& Install(Engine& engine);

  /// Replaces the sink (nullptr: the null sink). Voices of the old sink are dropped with it.
  void SetSink(std::unique_ptr<AudioSink> sink);
  AudioSink& Sink() { return *sink_; }

  /// Starts a clip on the sink and records the play; returns the voice.
  uint64_t Start(const AudioClip& clip, float volume, bool loop, bool oneShot, const std::string& sourceName);
  void Stop(uint64_t voice) { sink_->Stop(voice); }
  void SetVolume(uint64_t voice, float volume) { sink_->SetVolume(voice, volume); }

  /// Plays started since the system was made (every source).
  int64_t PlayCount() const { return plays_; }
  /// The latest plays, oldest first (at most kRecentPlays); valid until the next play.
  std::span<const AudioPlayRecord> RecentPlays() const { return {recent_.data(), recentCount_}; }

 private:
  // Characters each remembered name has room for from the start (longer names grow it once).
  static constexpr size_t kNameRoom = 48;

  std::unique_ptr<AudioSink> sink_;
  uint64_t nextVoice_ = 1;
  int64_t plays_ = 0;
  // kRecentPlays records made up front, the first recentCount_ in use, oldest first: a play
  // reuses the oldest record's strings, so playing allocates nothing.
  std::vector<AudioPlayRecord> recent_;
  size_t recentCount_ = 0;
};

}  // namespace engine
