#pragma once
// The sound card as the engine's audio sink: an SDL audio device mixing the playing clips.

#include <memory>
#include <string>

#include "backends/sdl/mixer.h"
#include "engine/audio/audio_sink.h"

namespace backends::sdl {

class SdlAudioSink : public engine::AudioSink {
 public:
  /// Opens the default output device (float samples, 44.1 kHz stereo or what SDL converts to)
  /// and starts it. nullptr with `error` set when there is no usable device.
  static std::unique_ptr<SdlAudioSink> Open(std::string* error = nullptr);
  ~SdlAudioSink() override;
  SdlAudioSink(const SdlAudioSink&) = delete;
  SdlAudioSink& operator=(const SdlAudioSink&) = delete;

  void Start(uint64_t voice, const engine::AudioClip& clip, float volume, bool loop) override;
  void Stop(uint64_t voice) override;
  void SetVolume(uint64_t voice, float volume) override;
  /// Voices still playing (as the device thread last left them).
  size_t Voices();

 private:
  SdlAudioSink(int rate, int channels) : mixer_(rate, channels), channels_(channels) {}
  static void Callback(void* self, unsigned char* stream, int bytes);

  Mixer mixer_;  // touched by the device thread: only with the device locked
  int channels_;
  unsigned device_ = 0;
  bool audioStarted_ = false;
};

/// Installs the sound card as the engine's audio sink; when no device opens, logs one line and
/// keeps the null sink. Returns whether a device was opened.
bool InstallAudio();

}  // namespace backends::sdl
