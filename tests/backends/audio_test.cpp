// The mixer behind the sound card sink: volume, summing and clipping, ends and loops,
// resampling; and the sink on SDL's dummy audio driver.

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "backends/sdl/audio_device.h"
#include "backends/sdl/mixer.h"

namespace backends_test {
namespace {

using backends::sdl::Mixer;

std::unique_ptr<engine::AudioClip> Constant(float value, size_t samples, int rate = 100) {
  return engine::AudioClip::FromSamples("c", std::vector<float>(samples, value), rate);
}

TEST(MixerTest, VoicesAreScaledSummedAndClippedOnEveryChannel) {
  Mixer m(100, 2);
  auto a = Constant(0.5f, 10), b = Constant(0.8f, 10);
  m.Start(1, *a, 0.5f, false);
  std::vector<float> out(4, 9.0f);
  m.Mix(out.data(), 2);
  EXPECT_EQ(out, std::vector<float>(4, 0.25f));
  m.Start(2, *b, 1.0f, false);
  m.Mix(out.data(), 2);
  EXPECT_FLOAT_EQ(out[0], 1.0f);  // 0.25 + 0.8 clipped
  m.SetVolume(2, 0.25f);
  m.Mix(out.data(), 1);
  EXPECT_FLOAT_EQ(out[0], 0.45f);
  m.Stop(2);
  m.Stop(99);        // unknown: ignored
  m.SetVolume(99, 1);
  m.Mix(out.data(), 1);
  EXPECT_FLOAT_EQ(out[1], 0.25f);
}

TEST(MixerTest, AClipEndsAfterItsLengthUnlessLooping) {
  Mixer m(100, 1);
  auto clip = Constant(0.5f, 3);
  m.Start(1, *clip, 1, false);
  m.Start(2, *clip, 1, true);
  std::vector<float> out(5);
  m.Mix(out.data(), 5);
  EXPECT_EQ(out, (std::vector<float>{1, 1, 1, 0.5f, 0.5f}));
  EXPECT_EQ(m.Voices(), 1u);  // the one-off is done, the loop goes on
  m.Mix(out.data(), 5);
  EXPECT_EQ(out, std::vector<float>(5, 0.5f));
}

TEST(MixerTest, ClipsAreResampledToTheOutputRate) {
  Mixer m(200, 1);
  auto ramp = engine::AudioClip::FromSamples("ramp", {0.0f, 0.5f, 1.0f, 1.0f}, 100);
  m.Start(1, *ramp, 1, false);
  std::vector<float> out(10, -1);
  m.Mix(out.data(), 10);
  // Twice the samples, interpolated between neighbours; silence after the clip's 8 frames.
  EXPECT_EQ(out, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(m.Voices(), 0u);
}

TEST(MixerTest, EmptyClipAndZeroFramesAreHarmless) {
  Mixer m(0, 0);  // clamped to 1 Hz, 1 channel
  auto empty = engine::AudioClip::FromSamples("empty", {}, 100);
  m.Start(1, *empty, 1, true);
  float out[2] = {7, 7};
  m.Mix(out, 0);
  EXPECT_FLOAT_EQ(out[0], 7);
  m.Mix(out, 2);
  EXPECT_FLOAT_EQ(out[0], 0);
  EXPECT_EQ(m.Voices(), 0u);
}

TEST(SdlAudioSinkTest, PlaysOnTheDummyDriver) {
  // bolt_test runs every test with SDL_AUDIODRIVER=dummy: no sound card needed.
  std::string error;
  auto sink = backends::sdl::SdlAudioSink::Open(&error);
  if (!sink) GTEST_SKIP() << "no SDL audio driver: " << error;
  auto clip = Constant(0.1f, 1000, 44100);
  sink->Start(1, *clip, 1, true);
  EXPECT_EQ(sink->Voices(), 1u);
  sink->SetVolume(1, 0.5f);
  sink->Stop(1);
  EXPECT_EQ(sink->Voices(), 0u);
}

}  // namespace
}  // namespace backends_test
