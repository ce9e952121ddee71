// Authored pool sizes and particle counts have limits: a value beyond them (or beyond the field's
// integer range) fails the load with an error naming the file, the object and the field. Filling
// a pool stops when the quit signal is raised.

#include <gtest/gtest.h>

#include "engine/core/stop_signal.h"
#include "engine/render/particle_effect.h"
#include "engine/scene/template.h"
#include "framework/utilities/detail/pool_support.h"
#include "framework/utilities/object_pooler.h"
#include "tests/framework/utilities/utilities_fixture.h"

namespace {

using engine::Json;
using Qarv::Vantle::Utilities::ObjectPooler;
using utilities_test::UtilitiesTest;

// Loads components through real templates, so a bad value takes the same way as authored data and
// its error ends up in logs.
class LimitsTest : public UtilitiesTest {
 protected:
  void TearDown() override {
    // The stop signal is static state shared by the whole process. Left raised, it would cut short
    // pool filling in tests that run later.
    engine::StopSignal::Reset();
    UtilitiesTest::TearDown();
  }
  /// Instantiates a template "Holder" whose one object carries `component`; the copy or nullptr.
  engine::GameObject* Place(Json component) {
    // Object and template share the name Holder, which is why the expected errors contain it
    // twice.
    engine::Template* t = AddTemplate("Holder", Json{{"name", "Holder"}, {"components", Json::array({std::move(component)})}});
    return engine::Instantiate(*t);
  }
  bool LoggedText(const std::string& needle) const {  // in any line
    for (const auto& l : logs)
      if (l.text.find(needle) != std::string::npos) return true;
    return false;
  }
};

TEST_F(LimitsTest, SizesAndCountsBeyondTheirLimitsFailTheLoadNamingObjectAndField) {
  // The template the pools refer to has to exist, so that the number under test is what makes the
  // load fail.
  AddTemplate("Icon", Json{{"name", "Icon"}});
  struct Case {
    const char* component;
    const char* shown;
  };
  // The rows cover two different errors. A number that fits the integer but breaks the limit, such
  // as 10001, names the limits; one that does not fit, such as 1e308, is refused as not being a
  // whole number in range. The second column is a fragment of the message, so some rows stop
  // before its end.
  const Case cases[] = {
      {R"({"type": "ObjectPooler", "Pools": [{"Tag": "A", "Template": "Icon", "Size": 20000000}]})",
       "component 'ObjectPooler': field 'Pools': [0]: field 'Size': 20000000 is outside the limits 0 to 10000"},
      {R"({"type": "ObjectPooler", "Pools": [{"Tag": "A", "Template": "Icon", "Size": 10001}]})",
       "field 'Size': 10001 is outside the limits 0 to 10000"},
      {R"({"type": "ObjectPooler", "Pools": [{"Tag": "A", "Template": "Icon", "Size": -1}]})",
       "field 'Size': -1 is outside the limits 0 to 10000"},
      {R"({"type": "ObjectPooler", "Pools": [{"Tag": "A", "Template": "Icon", "Size": 1e308}]})",
       "field 'Size': expected a whole number from -2147483648 to 2147483647, got 1e+308"},
      {R"({"type": "ParticlePooler", "Pools": [{"Tag": "A", "Template": "Icon", "Size": 20000000}]})",
       "component 'ParticlePooler': field 'Pools': [0]: field 'Size': 20000000 is outside the limits"},
      {R"({"type": "ObjectPoolerAPI", "poolObjects": [{"tag": "A", "template": "Icon", "softCap": 20000000}]})",
       "component 'ObjectPoolerAPI': field 'poolObjects': [0]: field 'softCap': 20000000 is outside the limits"},
      {R"({"type": "ObjectPoolerAPI", "poolObjects": [{"tag": "A", "template": "Icon", "hardCap": 1e308}]})",
       "field 'hardCap': expected a whole number"},
      {R"({"type": "ParticleEffect", "maxParticles": 100001})", "component 'ParticleEffect': field 'maxParticles': 100001 is outside the limits 0 to 100000"},
      {R"({"type": "ParticleEffect", "maxParticles": 1e308})", "field 'maxParticles': expected a whole number"},
      {R"({"type": "ParticleEffect", "burstCount": 1e308})", "field 'burstCount': expected a whole number"},
      {R"({"type": "ParticleEffect", "burstCount": 2000000})", "field 'burstCount': 2000000 is outside the limits"},
      {R"({"type": "ParticleEffect", "rateOverTime": 1e38})", "field 'rateOverTime':"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // Without this, the message of an earlier row could satisfy the checks of a row that logged
    // nothing.
    logs.clear();
    EXPECT_EQ(Place(Json::parse(c.component)), nullptr);
    // An empty log becomes an empty string, so the checks below fail with a message instead of
    // back() being called on an empty list.
    const std::string last = logs.empty() ? "" : logs.back().text;
    EXPECT_NE(last.find("Holder: object 'Holder' component '"), std::string::npos) << last;
    EXPECT_NE(last.find(c.shown), std::string::npos) << last;
  }
}

TEST_F(LimitsTest, ValuesWithinTheLimitsLoad) {
  AddTemplate("Icon", Json{{"name", "Icon"}});
  engine::GameObject* go = Place(Json::parse(R"({"type": "ObjectPooler", "Pools": [{"Tag": "A", "Template": "Icon", "Size": 3}]})"));
  ASSERT_NE(go, nullptr);
  // The pool is already filled with its three copies when Place returns.
  EXPECT_EQ(go->GetComponent<ObjectPooler>()->PoolDictionary["A"].size(), 3u);
  // Exactly 100000 is still accepted: the limit itself belongs to the allowed range, while 100001
  // in the test above does not.
  go = Place(Json::parse(R"({"type": "ParticleEffect", "maxParticles": 100000, "burstCount": 100000, "rateOverTime": 100000})"));
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->GetComponent<engine::ParticleEffect>()->MaxParticles(), engine::ParticleEffect::kParticleLimit);
}

TEST_F(LimitsTest, FillingAPoolStopsWhenTheQuitSignalIsRaised) {
  engine::Template* icon = AddTemplate("Icon", Json{{"name", "Icon"}});
  auto* pooler = MakeDormant<ObjectPooler>("Pooler");
  pooler->gameObject().SetActive(true);
  // Raised after the pooler is active and before the fill begins, so the signal affects the call
  // to AddToPool alone.
  engine::StopSignal::Raise();
  pooler->AddToPool("A", icon, 500);
  // One copy is still made before the fill stops, and it stays in the pool. The log line reports
  // the same count against the 500 requested.
  EXPECT_EQ(pooler->PoolDictionary["A"].size(), 1u);
  EXPECT_TRUE(LoggedText("Pool \"A\": filling stopped by a quit signal at 1 of 500 copies"));
}

}  // namespace
