// Animation curves: Hermite evaluation, clamped ends, authoring and curve asset files.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "engine/scene/resources.h"
#include "engine/tween/animation_curve.h"
#include "tween_fixture.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

struct CurveCase {
  const char* what;
  AnimationCurve curve;
  float time;
  double expected;
};

// Key fields are time, value, arriving tangent and leaving tangent. Inside a segment the curve is
// a cubic Hermite; outside the keys it holds the nearest end value.
TEST(AnimationCurve, EvaluatesHermiteSegmentsAndClampsOutside) {
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve flat{{0, 0, 0, 0}, {1, 1, 0, 0}};  // flat tangents: 3s^2 - 2s^3
  // Tangents are slopes per unit of time, so they are multiplied by the segment length of 2. At
  // time 0.5 the terms are 0.5625 + 0.15625 + 0.09375 = 0.8125.
  const AnimationCurve sloped{{0, 0, 2, 2}, {2, 1, -1, -1}};
  // Among the edge cases, an infinite leaving tangent makes a step that holds 1 until the next key
  // is reached, and of two keys sharing time 0.5 the later one wins, giving 3. NaN compares false
  // with every time, so it needs a defined result of its own.
  const CurveCase cases[] = {
      {"linear start", AnimationCurve::Linear01(), 0.0f, 0.0},
      {"linear quarter", AnimationCurve::Linear01(), 0.25f, 0.25},
      {"linear end", AnimationCurve::Linear01(), 1.0f, 1.0},
      {"linear before", AnimationCurve::Linear01(), -3.0f, 0.0},
      {"linear after", AnimationCurve::Linear01(), 7.0f, 1.0},
      {"flat quarter", flat, 0.25f, 3 * 0.0625 - 2 * 0.015625},
      {"flat half", flat, 0.5f, 0.5},
      // dt = 2, s = 0.25: h00*0 + h10*2*2 + h01*1 + h11*2*(-1)
      {"sloped", sloped, 0.5f, (0.015625 - 2 * 0.0625 + 0.25) * 4 + (-2 * 0.015625 + 3 * 0.0625) + (0.015625 - 0.0625) * -2},
      {"empty", AnimationCurve(), 0.5f, 0.0},
      {"single key before", AnimationCurve::Constant(4), -1.0f, 4.0},
      {"single key after", AnimationCurve::Constant(4), 9.0f, 4.0},
      {"step holds the earlier value", AnimationCurve{{0, 1, 0, inf}, {1, 5, 0, 0}}, 0.99f, 1.0},
      {"step reaches the later key", AnimationCurve{{0, 1, 0, inf}, {1, 5, 0, 0}}, 1.0f, 5.0},
      {"keys sorted by time", AnimationCurve{{1, 1, 1, 1}, {0, 0, 1, 1}}, 0.5f, 0.5},
      {"equal times jump", AnimationCurve{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {0.5f, 3, 0, 0}, {1, 3, 0, 0}}, 0.5f, 3.0},
      {"line through two points", AnimationCurve::Line(1, 10, 3, 20), 2.0f, 15.0},
      {"NaN time reads the first key", AnimationCurve::Linear01(), std::nanf(""), 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-6);
  }
}

TEST(AnimationCurve, AddAndRemoveKeysKeepTimeOrder) {
  AnimationCurve c;
  // AddKey returns the index where the key lands in time order: time 1 goes in at 0, time 0 pushes
  // it back and takes 0, and 0.5 lands between them at 1.
  EXPECT_EQ(c.AddKey(1, 10), 0);
  EXPECT_EQ(c.AddKey(0, 0), 0);
  EXPECT_EQ(c.AddKey(0.5f, 5), 1);
  ASSERT_EQ(c.Length(), 3);
  EXPECT_EQ(c.StartTime(), 0);
  EXPECT_EQ(c.EndTime(), 1);
  // Valid indices are 0 to 2 here, and anything else is refused with no change. Removing index 1
  // takes out time 0.5, so the key at time 1 moves down to index 1.
  EXPECT_FALSE(c.RemoveKey(3));
  EXPECT_FALSE(c.RemoveKey(-1));
  EXPECT_TRUE(c.RemoveKey(1));
  EXPECT_EQ(c.Keys()[1].time, 1);
}

// Reads "curve" from a copy of the input into out, then writes out to a fresh object and returns
// that. The copy is needed because the archive takes its JSON by non-const reference.
engine::Json ReadWrite(const engine::Json& in, AnimationCurve& out) {
  engine::Json j = in;
  engine::FieldArchive r(engine::FieldArchive::Mode::Read, j, nullptr);
  r("curve", out);
  engine::Json written = engine::Json::object();
  engine::FieldArchive w(engine::FieldArchive::Mode::Write, written, nullptr);
  w("curve", out);
  return written;
}

TEST(AnimationCurve, AuthoredFieldsReadAndRoundTrip) {
  AnimationCurve c;
  // JSON has no infinity, so it is authored as the string "inf". The keys are given out of order
  // to show that reading sorts them.
  auto written = ReadWrite(engine::Json::parse(R"({"curve": {"keys": [[1, 1, 0, 0], [0, 0, 0.5, "inf"]]}})"), c);
  ASSERT_EQ(c.Length(), 2);
  EXPECT_EQ(c.Keys()[0], (Keyframe{0, 0, 0.5f, std::numeric_limits<float>::infinity()}));
  EXPECT_EQ(c.Keys()[1], (Keyframe{1, 1, 0, 0}));
  AnimationCurve again;
  ReadWrite(written, again);
  EXPECT_EQ(again, c);

  AnimationCurve bare;
  // The short form drops the "keys" wrapper, and a key of two numbers gets zero tangents.
  ReadWrite(engine::Json::parse(R"({"curve": [[0, 2], [1, 4]]})"), bare);
  EXPECT_EQ(bare.Keys()[1], (Keyframe{1, 4, 0, 0}));
}

TEST(AnimationCurve, BadAuthoredCurvesAreRefusedAndLeaveTheFieldAlone) {
  // A key has two elements or four, so one or three are refused. The only other text seen to work
  // is "inf" as a tangent, not "up".
  const char* bad[] = {
      R"({"curve": {"points": []}})",
      R"({"curve": {"keys": [[0]]}})",
      R"({"curve": {"keys": [[0, 1, 2]]}})",
      R"({"curve": {"keys": [[0, "a"]]}})",
      R"({"curve": {"keys": [[0, 1, "up", 0]]}})",
      R"({"curve": {"keys": 5}})",
      R"({"curve": 3})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    engine::Json j = engine::Json::parse(text);
    engine::FieldArchive r(engine::FieldArchive::Mode::Read, j, nullptr);
    // Starts from a curve that is not empty, so a field cleared or half filled before the throw
    // would be noticed.
    AnimationCurve c = AnimationCurve::Linear01();
    EXPECT_THROW(r("curve", c), engine::FieldError);
    EXPECT_EQ(c, AnimationCurve::Linear01());
  }
}

class CurveAssetTest : public tweentest::TweenTest {
 protected:
  std::filesystem::path AssetsDir() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("bolt-tween-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "resources" / "Curves");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything loads it.
    std::ofstream(dir / "resources" / "Curves" / "Pop.json") << R"({"keys": [[0, 0, 0, 0], [0.5, 1.2, 0, 0], [1, 1, 0, 0]]})";
    std::ofstream(dir / "resources" / "Curves" / "Broken.json") << R"({"keys": [[0]]})";
    assets = dir;
    return dir;
  }
  void TearDown() override {
    // The base class is torn down first, while the asset folder still exists.
    TweenTest::TearDown();
    std::filesystem::remove_all(assets);
  }
  std::filesystem::path assets;
};

TEST_F(CurveAssetTest, CurveFilesLoadByName) {
  auto* pop = engine::Resources::Load<engine::AnimationCurveAsset>("Curves/Pop");
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->curve.Length(), 3);
  EXPECT_FLOAT_EQ(pop->curve.Evaluate(0.5f), 1.2f);
  // A second load returns the same object. Broken and missing files both give a null pointer, not
  // an exception.
  EXPECT_EQ(engine::Resources::Load<engine::AnimationCurveAsset>("Curves/Pop"), pop);
  EXPECT_EQ(engine::Resources::Load<engine::AnimationCurveAsset>("Curves/Broken"), nullptr);
  EXPECT_EQ(engine::Resources::Load<engine::AnimationCurveAsset>("Curves/Missing"), nullptr);
}

}  // namespace
