// Object pools: rotation, placement of spawned copies, duplicate tags, unknown tags, the
// particle pooler's switch-off routine, the generic-pool variant and SelfDestroy.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/render/particle_effect.h"
#include "framework/utilities/object_pooler.h"
#include "framework/utilities/object_pooler_api.h"
#include "framework/utilities/particle_pooler.h"
#include "framework/utilities/self_destroy.h"
#include "tests/framework/utilities/utilities_fixture.h"

namespace {

using engine::Json;
using engine::Quat;
using engine::Vec3;
using Qarv::Vantle::Utilities::ObjectPooler;
using Qarv::Vantle::Utilities::ObjectPoolerAPI;
using Qarv::Vantle::Utilities::ParticlePooler;
using Qarv::Vantle::Utilities::SelfDestroy;
using utilities_test::UtilitiesTest;

// A non-looping burst that stops playing `seconds` after it starts.
Json Burst(float seconds, bool looping = false) {
  // The one particle lives 0.01 s, so it adds next to nothing to the playing time, which `seconds`
  // therefore decides. With playOnAwake off, switching a copy on does not start it: an effect seen
  // playing was started by the pooler.
  return Json{{"name", "Burst"},
              {"components", Json::array({Json{{"type", "ParticleEffect"}, {"looping", looping}, {"duration", seconds},
                                               {"startLifetime", 0.01}, {"burstCount", 1}, {"playOnAwake", false}}})}};
}

// Builds poolers for the tests below. gtest makes a new fixture object for each test, so the
// cached template pointer is never carried into another test.
class PoolTest : public UtilitiesTest {
 protected:
  // The records are set while the object is still dormant, so they are in place when it is
  // switched on. Tests read the filled PoolDictionary straight after this returns, without
  // stepping a frame.
  ObjectPooler* MakeObjectPooler(std::vector<ObjectPooler::Pool> pools) {
    auto* pooler = MakeDormant<ObjectPooler>("Pooler");
    pooler->Pools = std::move(pools);
    pooler->gameObject().SetActive(true);
    return pooler;
  }
  ParticlePooler* MakeParticlePooler(std::vector<ParticlePooler::Pool> pools) {
    auto* pooler = MakeDormant<ParticlePooler>("Particles");
    pooler->Pools = std::move(pools);
    pooler->gameObject().SetActive(true);
    return pooler;
  }
  // Registered on first use and then shared, so a test that names it in several records adds just
  // one "Icon" template.
  engine::Template* Icon() {
    if (!icon_) icon_ = AddTemplate("Icon", Json{{"name", "Icon"}});
    return icon_;
  }

 private:
  engine::Template* icon_ = nullptr;
};

TEST_F(PoolTest, CopiesAreMadeSwitchedOffUnderThePoolerAndHandedOutInRotation) {
  // Three copies and four requests: the smallest set-up that shows the rotation wrapping round.
  // Each request uses its own x, so the position tells which request placed a copy last.
  ObjectPooler* pooler = MakeObjectPooler({{"Icon", Icon(), 3}});
  ASSERT_EQ(pooler->PoolDictionary["Icon"].size(), 3u);
  for (auto& copy : pooler->PoolDictionary["Icon"]) {
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->transform().Parent(), &pooler->transform());
  }
  engine::GameObject* first = pooler->Spawn("Icon", Vec3{1, 0, 0});
  engine::GameObject* second = pooler->Spawn("Icon", Vec3{2, 0, 0});
  engine::GameObject* third = pooler->Spawn("Icon", Vec3{3, 0, 0});
  engine::GameObject* fourth = pooler->Spawn("Icon", Vec3{4, 0, 0});
  ASSERT_TRUE(first && second && third);
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  EXPECT_NE(first, third);
  // Nothing gave the first copy back and it is still switched on, yet it is handed out again. A
  // holder of a pooled object must expect it to be taken away once the pool has gone all the way
  // round.
  EXPECT_EQ(fourth, first) << "the fourth request of a pool of three returns the first copy again";
  EXPECT_TRUE(Approximately(first->transform().Position(), Vec3{4, 0, 0})) << "and moves it away from its first place";
  EXPECT_TRUE(first->ActiveSelf() && second->ActiveSelf() && third->ActiveSelf());
  EXPECT_EQ(pooler->PoolDictionary["Icon"].size(), 3u) << "the pool never grows or runs dry";
}

TEST_F(PoolTest, SpawnFormsPlaceTheCopyAsTheirContractsSay) {
  // With a single copy, each Spawn gets the object the previous call placed, so each form must
  // also overwrite the parent, position and rotation left by the one before.
  ObjectPooler* pooler = MakeObjectPooler({{"Icon", Icon(), 1}});
  engine::GameObject* holder = eng->world().CreateObject("Holder");
  holder->transform().SetPosition({5, 1, 2});
  // Turning the holder makes its forward direction differ from that of an unrotated object, so the
  // checks below notice a copy that fails to take the parent's rotation.
  holder->transform().SetRotation(Quat::Euler(0, 90, 0));
  const Vec3 parentForward = holder->transform().Forward();

  engine::GameObject* copy = pooler->Spawn("Icon", holder->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().Parent(), &holder->transform());
  EXPECT_TRUE(Approximately(copy->transform().LocalPosition(), Vec3{}));
  EXPECT_TRUE(Approximately(copy->transform().Position(), Vec3{5, 1, 2}));
  EXPECT_TRUE(Approximately(copy->transform().Forward(), parentForward));

  // The holder stands at (5, 1, 2). If (7, 0, 0) were taken as a local position, the copy would
  // end up elsewhere in the world.
  copy = pooler->Spawn("Icon", Vec3{7, 0, 0}, holder->transform());
  EXPECT_EQ(copy->transform().Parent(), &holder->transform());
  EXPECT_TRUE(Approximately(copy->transform().Position(), Vec3{7, 0, 0})) << "the world position is kept when parented";
  EXPECT_TRUE(Approximately(copy->transform().Forward(), parentForward));

  const Quat turned = Quat::Euler(0, 0, 45);
  // The rotation passed in differs from the holder's, so this form must apply its own argument as
  // a world rotation instead of the parent's.
  copy = pooler->Spawn("Icon", Vec3{0, 3, 0}, turned, holder->transform());
  EXPECT_TRUE(Approximately(copy->transform().Position(), Vec3{0, 3, 0}));
  EXPECT_LT(engine::Angle(copy->transform().Rotation(), turned), 0.01f);
}

TEST_F(PoolTest, UnknownTagsAndEmptyPoolsHandOutNothing) {
  // A pool of zero copies and one of negative size are both accepted as records, and both then
  // answer like a tag that was never registered: with a null pointer from each spawn form.
  ObjectPooler* pooler = MakeObjectPooler({{"Empty", Icon(), 0}, {"Negative", Icon(), -2}});
  engine::GameObject* holder = eng->world().CreateObject("Holder");
  // Building the pooler may log as well; clearing here leaves just the lines written by the spawn
  // calls.
  logs.clear();
  for (const char* tag : {"Nope", "Empty", "Negative"}) {
    EXPECT_EQ(pooler->SpawnFromPool(tag), nullptr) << tag;
    EXPECT_EQ(pooler->Spawn(tag, Vec3{1, 1, 1}), nullptr) << tag;
    EXPECT_EQ(pooler->Spawn(tag, holder->transform()), nullptr) << tag;
    EXPECT_EQ(pooler->Spawn(tag, Vec3{}, Quat::Identity(), holder->transform()), nullptr) << tag;
  }
  EXPECT_TRUE(logs.empty()) << "the object pooler stays silent about unknown tags";

  ParticlePooler* particles = MakeParticlePooler({});
  logs.clear();
  EXPECT_EQ(particles->Spawn("Nope", Vec3{}), nullptr);
  // Must be an ASSERT: with an empty log the next two lines would index past the end.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].type, engine::LogType::Info);
  EXPECT_EQ(logs[0].text, "\"Nope\" tag doesn't exist!");
}

TEST_F(PoolTest, ADuplicateTagIsSkippedWithOneWarningAndTheFirstRecordDecides) {
  // The sizes differ so that the result shows which record won: 2 copies means the first, 5 the
  // second, 7 a merge of both.
  ObjectPooler* pooler = MakeObjectPooler({{"Icon", Icon(), 2}, {"Icon", Icon(), 5}});
  EXPECT_EQ(pooler->PoolDictionary["Icon"].size(), 2u);
  auto warnings = LinesWith("Tag has already exists");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].type, engine::LogType::Warning);
  EXPECT_EQ(warnings[0].text, "Pooler: \"Icon\" Tag has already exists! Skipped.");

  logs.clear();
  engine::Template* burst = AddTemplate("Burst", Burst(0.2f));
  // The last field asks for automatic switch-off. Only the skipped record sets it, so the outcome
  // below tells which record's flag is in force.
  ParticlePooler* particles = MakeParticlePooler({{"Red", burst, 1, false}, {"Red", burst, 3, true}});
  EXPECT_EQ(LinesWith("Particles: \"Red\" Tag has already exists! Skipped.").size(), 1u);
  engine::ParticleEffect* effect = particles->Spawn("Red", Vec3{});
  ASSERT_NE(effect, nullptr);
  // 150 frames of 0.02 s are 3 s. The 0.2 s effect is long over by then, and the switch-off checks
  // at 0.5 and 1.914 s would both have passed had the routine been started.
  Steps(150);
  EXPECT_FALSE(effect->IsPlaying());
  EXPECT_TRUE(effect->gameObject().ActiveSelf()) << "the first record has no auto switch-off";
}

TEST_F(PoolTest, ASpawnedEffectIsSwitchedOnAndPlays) {
  ParticlePooler* particles = MakeParticlePooler({{"Blue", AddTemplate("Burst", Burst(1)), 2, false}});
  engine::GameObject* holder = eng->world().CreateObject("Holder");
  holder->transform().SetPosition({0, 4, 0});
  engine::ParticleEffect* effect = particles->Spawn("Blue", holder->transform());
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->gameObject().ActiveSelf());
  // The template does not play by itself, so this holds only if Spawn starts the effect. No frame
  // is stepped in between, so the 1 s burst cannot have run out.
  EXPECT_TRUE(effect->IsPlaying());
  EXPECT_TRUE(Approximately(effect->transform().Position(), Vec3{0, 4, 0}));
}

TEST_F(PoolTest, ALoopingEffectIsNeverSwitchedOff) {
  ParticlePooler* particles = MakeParticlePooler({{"Green", AddTemplate("Loop", Burst(0.5f, true)), 1, true}});
  engine::ParticleEffect* effect = particles->SpawnFromPool("Green");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(eng->Routines().Count(), 0u) << "no switch-off routine for a looping effect";
  // 250 frames are 5 s, ten times the effect's duration and past the checks at 0.5, 1.914 and
  // 4.579 s.
  Steps(250);
  EXPECT_TRUE(effect->gameObject().ActiveSelf());
}

// The checks fall at 0.5, 1.914, 4.579, 10.922 and 92.09 s after the spawn (each wait is 2 to
// the power of the previous one); an effect is switched off at the first check after it stopped.
TEST_F(PoolTest, AFinishedEffectIsSwitchedOffAtTheNextCheck) {
  struct Case {
    float plays;     // seconds until the effect stops
    float offAt;     // seconds after the spawn it is switched off; < 0: never
  };
  // The waits are 0.5, 1.414, 2.665, 6.343 and about 81.17 s, and their running sums are the check
  // times. An effect of 3 s is still playing at 1.914 s, so it goes at 4.579 s. One of 95 s
  // outlasts the check at 92.09 s, and by the same rule the next wait would be about 2 to the
  // power of 81 seconds.
  const Case cases[] = {{0.2f, 0.5f}, {1.0f, 1.914f}, {3.0f, 4.579f}, {8.0f, 10.922f}, {50.0f, 92.09f}, {95.0f, -1}};
  for (const Case& c : cases) {
    // The duration is part of the name, so each case registers a template of its own.
    engine::Template* burst = AddTemplate("Burst" + std::to_string(c.plays), Burst(c.plays));
    ParticlePooler* particles = MakeParticlePooler({{"Pink", burst, 1, true}});
    engine::ParticleEffect* effect = particles->Spawn("Pink", Vec3{});
    ASSERT_NE(effect, nullptr);
    const double start = engine::Time::RealtimeSinceStartup();
    // A case that should never switch off is watched for 110 s, well past the last check at 92.09
    // s; the others get one second beyond the expected time.
    const double horizon = c.offAt < 0 ? 110.0 : c.offAt + 1.0;
    double offAt = -1;
    while (engine::Time::RealtimeSinceStartup() - start < horizon) {
      eng->Step();
      // Keeps the first frame on which the copy is seen switched off; -1 stands for not yet.
      if (offAt < 0 && !effect->gameObject().ActiveSelf()) offAt = engine::Time::RealtimeSinceStartup() - start;
    }
    if (c.offAt < 0) {
      EXPECT_LT(offAt, 0) << "an effect still playing at the 92 s check is never switched off";
    } else {
      // Each wait ends on the first frame at or past it: up to one frame late per check.
      EXPECT_NEAR(offAt, c.offAt, 0.1) << "effect playing " << c.plays << " s";
      // The longest case passes five checks, each up to one 0.02 s frame late, which makes up the
      // 0.1 s allowed above. This lower bound catches a switch-off before its check, with 1 ms
      // left for rounding.
      EXPECT_GE(offAt, c.offAt - 0.001) << "effect playing " << c.plays << " s";
    }
    particles->gameObject().SetActive(false);  // its routine stops with it
    engine::Destroy(particles->gameObject());
    // Destruction takes effect at the end of a frame, so one step is needed before the next case
    // builds its pooler.
    eng->Step();
  }
}

TEST_F(PoolTest, AParticleTemplateWithoutAnEffectHandsOutNothing) {
  // The Icon template has no components at all. Two copies are requested, yet the problem is
  // logged once for the record, not once per copy.
  ParticlePooler* particles = MakeParticlePooler({{"Bare", Icon(), 2, true}});
  EXPECT_EQ(LinesWith("has no ParticleEffect on its root").size(), 1u);
  EXPECT_EQ(particles->SpawnFromPool("Bare"), nullptr);
}

class PoolerApiTest : public PoolTest {
 protected:
  // Sets up one pool, "Coin", and fills in the record before the object is switched on, since
  // createAtStart acts at that moment.
  ObjectPoolerAPI* MakeApi(int softCap, int hardCap, bool atStart) {
    auto* api = MakeDormant<ObjectPoolerAPI>("Api");
    ObjectPoolerAPI::PoolClass record;
    record.tag = "Coin";
    record.templateObject = AddTemplate("Coin", Json{{"name", "Coin"}});
    record.softCap = softCap;
    record.hardCap = hardCap;
    record.createAtStart = atStart;
    api->poolObjects = {record};
    api->gameObject().SetActive(true);
    return api;
  }
};

TEST_F(PoolerApiTest, CreateAtStartWarmsThePoolWithSwitchedOffCopies) {
  ObjectPoolerAPI* api = MakeApi(2, 5, true);
  auto* pool = api->PoolOf("Coin");
  ASSERT_NE(pool, nullptr);
  // The soft cap, 2, is the number of copies made in advance; the hard cap, 5, plays no part here.
  EXPECT_EQ(pool->CountInactive(), 2);
  EXPECT_EQ(api->transform().ChildCount(), 2);
  for (engine::Transform* t : api->transform().Children()) EXPECT_FALSE(t->gameObject().ActiveSelf());

  engine::GameObject* coin = api->Spawn("Coin", Vec3{1, 2, 3});
  ASSERT_NE(coin, nullptr);
  EXPECT_TRUE(coin->ActiveSelf());
  EXPECT_TRUE(Approximately(coin->transform().Position(), Vec3{1, 2, 3}));
  // One of the two warm copies left the pool. Had Spawn made a new one, the count would still be
  // 2.
  EXPECT_EQ(pool->CountInactive(), 1) << "a warm copy was reused";
}

TEST_F(PoolerApiTest, GiveBackKeepsAtMostTheHardCapAndDestroysTheRest) {
  ObjectPoolerAPI* api = MakeApi(1, 2, false);
  engine::GameObject* holder = eng->world().CreateObject("Holder");
  holder->transform().SetPosition({0, 5, 0});
  std::vector<engine::GameObject*> taken;
  // Four objects come out of a pool with a hard cap of 2: the cap limits how many returned objects
  // are kept, not how many may be in use.
  for (int i = 0; i < 4; ++i) taken.push_back(api->Spawn("Coin", holder->transform()));
  for (auto* c : taken) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transform().Parent(), &holder->transform());
    EXPECT_TRUE(Approximately(c->transform().Position(), Vec3{0, 5, 0}));
  }
  // Two of these objects are about to be destroyed, after which the raw pointers in `taken` must
  // not be used. A Ref tests false once its object is gone.
  std::vector<engine::Ref<engine::GameObject>> refs(taken.begin(), taken.end());
  for (auto* c : taken) api->ReleasePooledObject("Coin", *c);
  // The surplus objects vanish at the end of the frame; counted before this step, they could still
  // appear alive.
  eng->Step();
  int alive = 0;
  for (auto& r : refs) {
    if (!r) continue;
    ++alive;
    EXPECT_FALSE(r->ActiveSelf());
  }
  // Four came back and the hard cap is 2, so two stay, switched off, and two are destroyed.
  EXPECT_EQ(alive, 2);
  EXPECT_EQ(api->PoolOf("Coin")->CountInactive(), 2);
}

TEST_F(PoolerApiTest, MisuseIsReported) {
  ObjectPoolerAPI* api = MakeApi(1, 3, false);
  engine::GameObject* coin = api->Spawn("Coin", Vec3{});
  ASSERT_NE(coin, nullptr);
  api->ReleasePooledObject("Coin", *coin);
  // A second return of the same object throws, whereas an unknown tag, checked below, is only
  // logged.
  EXPECT_THROW(api->ReleasePooledObject("Coin", *coin), std::invalid_argument) << "giving back twice";
  logs.clear();
  EXPECT_EQ(api->Spawn("Gem", Vec3{}), nullptr);
  api->ReleasePooledObject("Gem", *coin);
  // One line comes from Spawn and one from ReleasePooledObject.
  EXPECT_EQ(LinesWith("no pool with the tag \"Gem\"").size(), 2u);
}

TEST_F(PoolTest, SelfDestroyRemovesItsObjectAtTheEndOfTheFrame) {
  engine::GameObject* go = eng->world().CreateObject("Scaffold");
  engine::Ref<engine::GameObject> ref(go);
  go->AddComponent<SelfDestroy>();
  // Adding the component does not remove the object at once; it lives until the step below has
  // finished the frame.
  EXPECT_TRUE(ref);
  eng->Step();
  EXPECT_FALSE(ref);
}

}  // namespace
