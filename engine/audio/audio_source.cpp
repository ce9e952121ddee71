/*
 * Turns play, stop and volume calls on a component into voices of the current AudioSystem, and
 * judges from the clock alone whether its clip still sounds. The Play() clip has one voice, which
 * later volume and mute changes reach; one-shots keep just a voice number and an end time so that
 * Stop() can end them. Without an audio system, plays are still counted and Play() is still timed.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  // Voice 0 means no Play() voice. One-shots already sounding keep the volume they started with.
  if (auto* a = AudioSystem::Current(); a && voice_) a->SetVolume(voice_, EffectiveVolume(1));
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (auto* a = AudioSystem::Current(); a && voice_) a->SetVolume(voice_, EffectiveVolume(1));
}

bool AudioSource::CanPlay(const engine::AudioClip* clip, const char* what) const {
  if (!IsActiveAndEnabled()) {
    Log::Warning(std::string("AudioSource on '") + gameObject().Name() + "': cannot " + what + " while inactive or disabled");
    return false;
  }
  if (!clip) {
    Log::Warning(std::string("AudioSource on '") + gameObject().Name() + "': " + what + " without a clip");
    return false;
  }
  return true;
}

void AudioSource::Play() {
  if (!CanPlay(clip_, "play")) return;
  AudioSystem* a = AudioSystem::Current();
  // The old voice must end before its number is overwritten, since nothing here could stop it
  // afterwards.
  if (a && voice_) a->Stop(voice_);
  voice_ = a ? a->Start(*clip_, EffectiveVolume(1), loop_, false, gameObject().Name()) : 0;
  startedAt_ = Time::RealtimeSinceStartup();
  playing_ = true;
  ++plays_;
}

void AudioSource::PlayOneShot(engine::AudioClip* clip, float volumeScale) {
  if (!CanPlay(clip, "play a one-shot")) return;
  if (AudioSystem* a = AudioSystem::Current()) {
    // Forget one-shots that have ended, so the list stays short on a busy source.
    double now = Time::RealtimeSinceStartup();
    std::erase_if(oneShots_, [now](const OneShot& s) { return s.endsAt <= now; });
    uint64_t voice = a->Start(*clip, EffectiveVolume(std::max(volumeScale, 0.0f)), false, true, gameObject().Name());
    oneShots_.push_back({voice, now + clip->Length()});
  }
  ++plays_;
}

void AudioSource::Stop() {
  if (AudioSystem* a = AudioSystem::Current()) {
    if (voice_) a->Stop(voice_);
    for (const OneShot& s : oneShots_) a->Stop(s.voice);
  }
  voice_ = 0;
  oneShots_.clear();
  playing_ = false;
}

bool AudioSource::IsPlaying() const {
  if (!playing_ || !clip_) return false;
  if (loop_) return true;
  // The sink does not report when a voice ends, so a 2 s clip started at 10.0 counts as playing
  // until just before 12.0.
  return Time::RealtimeSinceStartup() - startedAt_ < clip_->Length();
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::Fields(FieldArchive& a) {
  Component::Fields(a);
  a("clip", clip_);
  a("volume", volume_);
  a("loop", loop_);
  a("playOnAwake", playOnAwake_);
  a("mute", mute_);
  // Reading writes the field directly, past the clamp in SetVolume(), so the limit is applied
  // again here.
  if (a.Reading()) volume_ = std::clamp(volume_, 0.0f, 1.0f);
}

}  // namespace engine
