// Synthesized clips (lengths, levels, pitch, determinism, bad parameters), clip assets, and
// audio sources: plays counted per source and per engine, what reaches the sink, when a source
// is playing, and when it refuses to play.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "tests/engine/render/engine_fixture.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::SynthKind;
using engine::SynthParams;

// Returns the largest absolute sample, so a clip that overshoots only on its negative side is
// caught too. An empty vector gives 0, which the "greater than 0" check then reports as silence.
float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

// Compares each neighbouring pair whose two samples lie in [from, to), where to must not exceed
// the size. Zero counts as positive, so a sample landing exactly on zero is not counted twice:
// 0.5, 0, -0.5 gives one change, between the second and third samples.
int SignChanges(const std::vector<float>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
  return n;
}

TEST(Synthesizer, KindsProduceTheirLengthLevelAndPitch) {
  struct Case {
    const char* name;
    SynthParams p;
    // Expected count, duration times sample rate: 0.1 s at 44100 is 4410, 0.05 s at 8000 is 400,
    // 0.3 s at 44100 is 13230.
    size_t samples;
  } cases[] = {
      {"tone", {SynthKind::Tone, engine::SynthWaveform::Sine, 0.1f, 440, 440, {}, 0.5f, 0.005f, 0.02f, 44100, 1}, 4410},
      {"square tone", {SynthKind::Tone, engine::SynthWaveform::Square, 0.05f, 300, 300, {}, 0.3f, 0.005f, 0.01f, 8000, 1}, 400},
      {"noise", {SynthKind::Noise, engine::SynthWaveform::Sine, 0.2f, 0, 0, {}, 0.8f, 0.01f, 0.05f, 22050, 7}, 4410},
      {"filtered noise", {SynthKind::Noise, engine::SynthWaveform::Sine, 0.2f, 4000, 200, {}, 0.8f, 0.01f, 0.05f, 22050, 7}, 4410},
      {"chord", {SynthKind::Chord, engine::SynthWaveform::Sine, 0.3f, 0, 0, {261.6f, 329.6f, 392}, 0.7f, 0.01f, 0.1f, 44100, 1},
       13230},
      {"attack and release longer than the clip", {SynthKind::Tone, engine::SynthWaveform::Triangle, 0.01f, 1000, 1000, {}, 1, 1, 1, 48000, 1},
       480},
  };
  for (const auto& c : cases) {
    auto clip = AudioClip::Synthesize(c.name, c.p);
    EXPECT_EQ(clip->Samples().size(), c.samples) << c.name;
    EXPECT_EQ(clip->SampleRate(), c.p.sampleRate) << c.name;
    EXPECT_NEAR(clip->Length(), c.p.duration, 1e-4) << c.name;
    EXPECT_LE(Peak(clip->Samples()), c.p.volume + 1e-6f) << c.name;
    // A silent clip would satisfy the level limit above and both fade checks below, so some sound
    // is required as well.
    EXPECT_GT(Peak(clip->Samples()), 0.0f) << c.name;
    // The ends must be near zero even in the last case, where attack and release last 1 s each but
    // the clip only 0.01 s.
    EXPECT_NEAR(clip->Samples().front(), 0.0f, 0.05f) << c.name << ": fades in";
    EXPECT_NEAR(clip->Samples().back(), 0.0f, 0.05f) << c.name << ": fades out";
  }
  // A 440 Hz sine crosses zero 880 times a second.
  auto a = AudioClip::Synthesize("A", cases[0].p);
  // The clip lasts 0.1 s, so 880 crossings a second become 88. The tolerance of 2 leaves room for
  // crossings at the very ends.
  EXPECT_NEAR(SignChanges(a->Samples(), 0, a->Samples().size()), 88, 2);
  // A sweep from 200 to 800 Hz crosses zero about four times as often at its end.
  SynthParams sweep{SynthKind::Tone, engine::SynthWaveform::Sine, 1.0f, 200, 800, {}, 0.5f, 0, 0, 44100, 1};
  auto s = AudioClip::Synthesize("Sweep", sweep);
  // Each window is 4410 samples, 0.1 s, taken from the two ends of the one-second clip.
  int early = SignChanges(s->Samples(), 0, 4410), late = SignChanges(s->Samples(), 44100 - 4410, 44100);
  // The expected ratio is 4 to the power 0.95, about 3.73, so roughly 3.38 to 4.08 passes. It lies
  // below 4 because each count averages over a window in which the pitch is still moving, and
  // reaches 200 or 800 Hz only at the clip's outer edge. The cast keeps the division from being
  // done in integers.
  EXPECT_NEAR(static_cast<double>(late) / early, 4.0 * std::pow(4.0, -0.05), 0.35);
}

TEST(Synthesizer, NoiseIsTheSameForTheSameSeed) {
  SynthParams p{SynthKind::Noise, engine::SynthWaveform::Sine, 0.05f, 3000, 3000, {}, 0.5f, 0, 0, 22050, 42};
  // With auto, first is a vector of its own, so the comparisons below do not depend on the
  // temporary clip, which may be gone after this statement.
  auto first = AudioClip::Synthesize("a", p)->Samples();
  // The clip names differ on purpose: the samples must follow from the parameters alone.
  EXPECT_EQ(AudioClip::Synthesize("b", p)->Samples(), first);
  p.seed = 43;
  EXPECT_NE(AudioClip::Synthesize("c", p)->Samples(), first);
}

TEST(Synthesizer, BadParametersNameWhatIsWrong) {
  // Every case starts from the defaults, which are valid for a tone, and spoils one thing, so the
  // error can only be about that field.
  auto base = [] { return SynthParams{}; };
  struct Case {
    const char* name;
    SynthParams p;
    // The field name that the error text must contain. An error about some other field fails the
    // case.
    const char* mentions;
  } cases[] = {
      {"zero duration", [&] { auto p = base(); p.duration = 0; return p; }(), "duration"},
      {"eleven seconds", [&] { auto p = base(); p.duration = 11; return p; }(), "duration"},
      {"sample rate too low", [&] { auto p = base(); p.sampleRate = 100; return p; }(), "sampleRate"},
      {"frequency above half the rate", [&] { auto p = base(); p.endFrequency = 30000; return p; }(), "endFrequency"},
      {"negative frequency", [&] { auto p = base(); p.startFrequency = -5; return p; }(), "startFrequency"},
      {"empty chord", [&] { auto p = base(); p.kind = SynthKind::Chord; return p; }(), "frequencies"},
      {"bad chord note", [&] { auto p = base(); p.kind = SynthKind::Chord; p.frequencies = {440, 0}; return p; }(), "frequencies"},
      {"volume above 1", [&] { auto p = base(); p.volume = 2; return p; }(), "volume"},
      {"NaN release", [&] { auto p = base(); p.release = NAN; return p; }(), "release"},
  };
  for (const auto& c : cases) {
    try {
      AudioClip::Synthesize(c.name, c.p);
      // Reached only when nothing was thrown. ADD_FAILURE records the failure without leaving the
      // test, so the remaining cases still run. An exception other than FieldError is not caught
      // here and fails the whole test.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const engine::FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

/// A sink that writes down what it is asked.
class RecordingSink : public engine::AudioSink {
 public:
  // One entry per sink call, in call order. The voice number ties a stop or volume change to its
  // start. Fields that a call does not carry are filled with an empty name, 0 or false, so clip
  // and loop mean something only for 'S'.
  struct Call {
    char what;  // S(tart), X (stop), V(olume)
    uint64_t voice;
    std::string clip;
    float volume;
    bool loop;
  };
  // Shared with the test: the engine (and its sink) outlives the test fixture's own members.
  explicit RecordingSink(std::shared_ptr<std::vector<Call>> calls) : calls_(std::move(calls)) {}
  void Start(uint64_t voice, const AudioClip& clip, float volume, bool loop) override {
    calls_->push_back({'S', voice, clip.Name(), volume, loop});
  }
  void Stop(uint64_t voice) override { calls_->push_back({'X', voice, "", 0, false}); }
  void SetVolume(uint64_t voice, float volume) override { calls_->push_back({'V', voice, "", volume, false}); }

 private:
  std::shared_ptr<std::vector<Call>> calls_;
};

class AudioTest : public engine_test::EngineTest {
 protected:
  // The base class brings up the engine on the fixture folder before the audio system is installed
  // into it. The sink is set before a test can play anything, so the call log misses no start.
  AudioTest()
      : EngineTest(std::filesystem::path(BOLT_SOURCE_DIR) / "tests/engine/audio/fixtures"),
        audio_(engine::AudioSystem::Install(Eng())) {
    engine::audio::RegisterComponents(Eng().Registry());
    audio_.SetSink(std::make_unique<RecordingSink>(callLog_));
    pop_ = engine::Resources::Load<AudioClip>("Sounds/Pop");
  }
  // Builds the source on an inactive object, so that the clip and the play-on-awake flag are set
  // before the component first becomes active. On an active object the awake moment would pass
  // with no clip, and playOnAwake would have nothing to play.
  AudioSource* MakeSource(const char* name, AudioClip* clip, bool playOnAwake = false) {
    auto* go = World().CreateObject(name);
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->SetPlayOnAwake(playOnAwake);
    go->SetActive(true);
    return s;
  }

  // Must stay above calls_, which refers to the vector this pointer holds: members are initialized
  // in the order they are declared.
  std::shared_ptr<std::vector<RecordingSink::Call>> callLog_ = std::make_shared<std::vector<RecordingSink::Call>>();
  std::vector<RecordingSink::Call>& calls_ = *callLog_;
  engine::AudioSystem& audio_;
  AudioClip* pop_ = nullptr;
};

// A clip asset is checked when it loads; its samples are made when first asked for, and its
// length is known before that (sources time their plays by it without rendering).
TEST_F(AudioTest, ClipAssetsAreCheckedWhenLoadedAndSynthesizedAtFirstUse) {
  ASSERT_NE(pop_, nullptr);
  EXPECT_NEAR(pop_->Length(), 0.08, 1e-9);
  EXPECT_EQ(pop_->Samples().size(), 3528u);  // 0.08 s at 44100
  EXPECT_NEAR(pop_->Length(), 0.08, 1e-9);
  // The asset's samples must equal those made directly from its parameters, so loading adds
  // nothing of its own to the sound.
  EXPECT_EQ(pop_->Samples(), AudioClip::Synthesize("again", pop_->Params())->Samples());
  EXPECT_LE(Peak(pop_->Samples()), 0.6f + 1e-6f);
  auto* success = engine::Resources::Load<AudioClip>("Sounds/Success");
  ASSERT_NE(success, nullptr);
  EXPECT_EQ(success->SampleRate(), 22050);
  EXPECT_EQ(success->Params().frequencies.size(), 3u);

  // A rejected asset gives a null pointer and an error message, so the capture has to exist before
  // the loads. It spans both of them, which is why each is checked for a word of its own.
  engine_test::LogCapture log(engine::LogType::Error);
  EXPECT_EQ(engine::Resources::Load<AudioClip>("Sounds/Silent"), nullptr);
  EXPECT_TRUE(log.Contains("duration"));
  EXPECT_EQ(engine::Resources::Load<AudioClip>("Sounds/Odd"), nullptr);
  EXPECT_TRUE(log.Contains("bell"));
}

TEST_F(AudioTest, PlaysAreCountedPerSourceAndPerEngine) {
  AudioSource* a = MakeSource("A", pop_);
  AudioSource* b = MakeSource("B", pop_);
  a->Play();
  a->Play();
  b->PlayOneShot(pop_, 0.5f);
  EXPECT_EQ(a->PlayCount(), 2);
  EXPECT_EQ(b->PlayCount(), 1);
  EXPECT_EQ(audio_.PlayCount(), 3);
  // The list runs oldest first, so index 2 is the one-shot from B. The ASSERT guards the indexing
  // below.
  ASSERT_EQ(audio_.RecentPlays().size(), 3u);
  EXPECT_EQ(audio_.RecentPlays()[2].source, "B");
  EXPECT_TRUE(audio_.RecentPlays()[2].oneShot);
  EXPECT_FLOAT_EQ(audio_.RecentPlays()[2].volume, 0.5f);
  // Replaying stops the earlier voice of the same source first.
  ASSERT_GE(calls_.size(), 4u);
  // The log reads: start of A's first voice, stop of that voice, start of A's second voice, start
  // of B's one-shot. A replay takes a new voice number instead of reusing the stopped one.
  EXPECT_EQ(calls_[0].what, 'S');
  EXPECT_EQ(calls_[1].what, 'X');
  EXPECT_EQ(calls_[1].voice, calls_[0].voice);
  EXPECT_EQ(calls_[2].what, 'S');
  EXPECT_NE(calls_[2].voice, calls_[0].voice);
}

// The recent-play list reuses its records once full: still the latest kRecentPlays, oldest
// first, each with its own source (a reused record must not keep a longer name's tail).
TEST_F(AudioTest, RecentPlaysKeepTheLatestInOrderOnceFull) {
  constexpr size_t kCap = engine::AudioSystem::kRecentPlays;
  std::vector<AudioSource*> sources;
  const std::string longName = "a source whose name is longer than any room kept ahead";
  for (const std::string& name : {longName, std::string("S1"), std::string("S2")}) sources.push_back(MakeSource(name.c_str(), pop_));
  size_t total = 0;
  // The rounds add up without a reset. The first leaves the list one short of full, the second
  // fills it and begins replacing, the third replaces one of its own records, and the last goes
  // round more than twice.
  for (size_t n : {kCap - 1, kCap, kCap + 1, 2 * kCap + 5}) {
    // Source repeats every 3 plays and volume every 10, so the pair repeats only after 30. A list
    // shifted by one or a few places therefore shows up as a mismatch.
    for (size_t i = 0; i < n; ++i) sources[i % sources.size()]->PlayOneShot(pop_, static_cast<float>(i % 10) / 10);
    total += n;
    ASSERT_EQ(audio_.PlayCount(), static_cast<int64_t>(total));
    auto recent = audio_.RecentPlays();
    ASSERT_EQ(recent.size(), std::min(total, kCap)) << n;
    // The last min(n, kCap) records are this round's plays, in order.
    for (size_t k = 0; k < std::min(n, kCap); ++k) {
      // With n = kCap + 1, k = 0 gives i = 1, because play 0 has already been pushed out. With n =
      // kCap - 1, nothing of the round is lost and i equals k.
      const size_t i = n - std::min(n, kCap) + k;  // the play this record must hold
      const auto& r = recent[recent.size() - std::min(n, kCap) + k];
      EXPECT_EQ(r.source, sources[i % sources.size()]->gameObject().Name()) << n << " play " << i;
      EXPECT_FLOAT_EQ(r.volume, static_cast<float>(i % 10) / 10) << n << " play " << i;
    }
  }
}

TEST_F(AudioTest, PlayingLastsTheClipsLengthOrUntilStopped) {
  AudioSource* s = MakeSource("S", pop_);  // 0.08 s: four frames
  EXPECT_FALSE(s->IsPlaying());
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  // Three frames of 0.02 s make 0.06 s, still inside the clip. The fourth reaches 0.08 s and ends
  // it.
  Step(3);
  EXPECT_TRUE(s->IsPlaying());
  Step(1);
  EXPECT_FALSE(s->IsPlaying());

  s->SetLoop(true);
  s->Play();
  // 100 frames are 2 s, 25 times the clip's length, so only looping can keep the source playing.
  Step(100);
  EXPECT_TRUE(s->IsPlaying());
  // The newest entry must still be the looping start: the passing frames have sent the sink no
  // stop or restart.
  EXPECT_TRUE(calls_.back().loop);
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(calls_.back().what, 'X');

  s->PlayOneShot(pop_);
  EXPECT_FALSE(s->IsPlaying()) << "one-shots do not make the source's clip play";
}

TEST_F(AudioTest, SourcesThatCannotPlayPlayNothing) {
  engine_test::LogCapture log(engine::LogType::Warning);
  AudioSource* noClip = MakeSource("NoClip", nullptr);
  noClip->Play();
  noClip->PlayOneShot(nullptr);
  AudioSource* off = MakeSource("Off", pop_);
  off->SetEnabled(false);
  off->Play();
  AudioSource* hidden = MakeSource("Hidden", pop_);
  hidden->gameObject().SetActive(false);
  hidden->PlayOneShot(pop_);
  EXPECT_EQ(audio_.PlayCount(), 0);
  EXPECT_EQ(noClip->PlayCount() + off->PlayCount() + hidden->PlayCount(), 0);
  // One warning for each of the four refused calls: Play and PlayOneShot without a clip, Play on a
  // disabled source, and a one-shot on an inactive object.
  EXPECT_EQ(log.lines.size(), 4u);
  EXPECT_TRUE(log.Contains("'Hidden'"));
}

TEST_F(AudioTest, MuteVolumeAndSwitchingOffReachTheSink) {
  AudioSource* s = MakeSource("S", pop_);
  // Volumes above 1 are cut to 1, and that cut value is what the sink receives after unmuting
  // below.
  s->SetVolume(1.5f);
  EXPECT_FLOAT_EQ(s->Volume(), 1.0f);
  s->SetMute(true);
  s->Play();
  EXPECT_EQ(calls_.back().what, 'S');
  EXPECT_FLOAT_EQ(calls_.back().volume, 0.0f) << "muted plays are silent";
  EXPECT_EQ(s->PlayCount(), 1) << "but count";
  // No frame is stepped in this test, so the 0.08 s clip is still sounding here, and unmuting and
  // volume changes have a live voice to act on.
  s->SetMute(false);
  EXPECT_EQ(calls_.back().what, 'V');
  EXPECT_FLOAT_EQ(calls_.back().volume, 1.0f);
  s->SetVolume(0.25f);
  EXPECT_FLOAT_EQ(calls_.back().volume, 0.25f);
  s->gameObject().SetActive(false);
  EXPECT_EQ(calls_.back().what, 'X') << "switching the object off stops its sound";
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, PlayOnAwakePlaysOnEveryActivation) {
  AudioSource* s = MakeSource("Music", pop_, /*playOnAwake=*/true);
  // The first play comes from the activation at the end of MakeSource.
  EXPECT_EQ(s->PlayCount(), 1);
  s->gameObject().SetActive(false);
  s->gameObject().SetActive(true);
  EXPECT_EQ(s->PlayCount(), 2);
  MakeSource("Empty", nullptr, /*playOnAwake=*/true);
  EXPECT_EQ(audio_.PlayCount(), 2) << "no clip: nothing to play on awake, and no warning needed";
}

TEST(AudioWithoutSystem, SourcesStillCountTheirPlays) {
  // Declared before the engine, so it is destroyed after the engine that was configured with its
  // path.
  engine_test::TempFolder folder;
  engine::Engine eng(engine_test::Config(folder.Path(), std::filesystem::path(BOLT_SOURCE_DIR) / "tests/engine/audio/fixtures"));
  auto clip = AudioClip::Synthesize("Click", SynthParams{});
  auto* s = eng.world().CreateObject("S")->AddComponent<AudioSource>();
  s->SetClip(clip.get());
  s->Play();
  EXPECT_EQ(s->PlayCount(), 1);
  EXPECT_TRUE(s->IsPlaying());
  // No audio system was installed, so the count and the playing state above come from the source
  // itself.
  EXPECT_EQ(engine::AudioSystem::Current(), nullptr);
}

}  // namespace
