/*
 * Opens an SDL output device and feeds it from a mixer that two threads share. SDL's audio thread
 * pulls blocks through Callback, while the engine's calls change the voices under a device lock
 * that keeps the callback out. InstallAudio hands an opened sink to the engine's audio system, or
 * leaves that system as it was.
 */
#include "backends/sdl/audio_device.h"

#include <SDL.h>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"

namespace backends::sdl {
namespace {
// Locks the device for the scope: the mixer is read by SDL's audio thread.
class DeviceLock {
 public:
  explicit DeviceLock(unsigned device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  unsigned device_;
};
}  // namespace

std::unique_ptr<SdlAudioSink> SdlAudioSink::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("cannot start SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioSink::Callback;
  // Any rate and channel count SDL converts from: the mixer is built for what was obtained.
  std::unique_ptr<SdlAudioSink> sink(new SdlAudioSink(want.freq, want.channels));
  // Set before the device is opened, so that the early return on failure destroys the sink and
  // still shuts the audio subsystem down.
  sink->audioStarted_ = true;
  want.userdata = sink.get();
  SDL_AudioSpec have{};
  // The final 0 allows no change of format: SDL converts for the hardware, so the callback gets
  // the 44100 Hz stereo floats the mixer was built for.
  sink->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (sink->device_ == 0) {
    if (error) *error = std::string("cannot open an audio device: ") + SDL_GetError();
    return nullptr;
  }
  SDL_PauseAudioDevice(sink->device_, 0);
  return sink;
}

SdlAudioSink::~SdlAudioSink() {
  // Closing ends the callbacks before mixer_ is destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioSink::Callback(void* self, unsigned char* stream, int bytes) {
  auto* sink = static_cast<SdlAudioSink*>(self);
  // A block of 8192 bytes is 2048 floats, or 1024 stereo frames. SDL already holds the device lock
  // during a callback, so none is taken here.
  const int frames = bytes / static_cast<int>(sizeof(float)) / sink->channels_;
  sink->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioSink::Start(uint64_t voice, const engine::AudioClip& clip, float volume, bool loop) {
  clip.Samples();  // rendered here, on the main thread: the audio thread only reads them
  DeviceLock lock(device_);
  mixer_.Start(voice, clip, volume, loop);
}

void SdlAudioSink::Stop(uint64_t voice) {
  DeviceLock lock(device_);
  mixer_.Stop(voice);
}

void SdlAudioSink::SetVolume(uint64_t voice, float volume) {
  DeviceLock lock(device_);
  mixer_.SetVolume(voice, volume);
}

size_t SdlAudioSink::Voices() {
  DeviceLock lock(device_);
  return mixer_.Voices();
}

bool InstallAudio() {
  auto* system = engine::AudioSystem::Current();
  if (!system) return false;
  std::string error;
  auto sink = SdlAudioSink::Open(&error);
  if (!sink) {
    engine::Log::Warning("No sound: " + error);
    return false;
  }
  system->SetSink(std::move(sink));
  return true;
}

}  // namespace backends::sdl
