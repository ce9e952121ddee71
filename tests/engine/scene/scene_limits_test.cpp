// Bad scene and template files fail with an error naming the file, the object and the field:
// nesting beyond the depth limit, numbers out of an integer field's range, a raised quit signal.
// Loads of deep or wide files finish without exhausting the stack.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/stop_signal.h"
#include "engine/scene/detail/hierarchy.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template.h"
#include "tests/support/log_capture.h"
#include "tests/engine/scene/scene_files.h"

using namespace engine;

namespace {

// The 8-bit underlying type is what makes 256 a bad value in the out-of-range table below: it is
// one past the 255 that a uint8_t can hold.
enum class Shade : uint8_t { Light = 1, Dark = 2 };

// Covers the number kinds a scene file can fill: signed and unsigned integers of several widths,
// an enum, a float and an integer with its own limits. The names passed in Fields are the JSON
// keys, and the tests expect the same names in error messages, so renaming one means changing both
// the JSON and the tables.
struct Gauge : Component {
  int32_t count = 0;
  uint16_t small = 0;
  int64_t wide = 0;
  uint64_t big = 0;
  Shade shade = Shade::Light;
  float scale = 1;
  int32_t limited = 5;
  void Fields(FieldArchive& a) override {
    a("count", count);
    a("small", small);
    a("wide", wide);
    a("big", big);
    a("shade", shade);
    a("scale", scale);
    // These limits are tighter than the type: 0 and 100 load, while -1 and 101 fail although an
    // int32_t holds both.
    a("limited", limited, FieldLimits<int32_t>{0, 100});
  }
};

/// An engine over a fresh assets folder whose scene and template files the test writes.
class SceneFiles : public scene_test::SceneFilesTest {
 protected:
  void SetUp() override {
    SceneFilesTest::SetUp();
    // Must come before any load, because the scene text refers to the component by the string
    // "Gauge".
    eng->Registry().Add<Gauge>("Gauge");
  }
  void TearDown() override {
    SceneFilesTest::TearDown();
    // The signal is reached through static calls and not through the engine, so destroying the
    // engine is not relied on to lower it. Without this, a test that raises it and stops at a
    // failed assertion could make the loads of later tests fail too.
    StopSignal::Reset();
  }
  /// Loads scene "S" from `text`; the error text, or "" when it loaded.
  std::string Load(const std::string& text) {
    // Each call overwrites the same S.json, so a test can load several texts in turn and look for
    // that one file name in the errors.
    Write("scenes/S.json", text);
    std::string err;
    return eng->Scenes().LoadNow("S", LoadSceneMode::Single, &err) ? "" : err;
  }
  // Wraps a leaf in `depth` objects, so the file has depth + 1 levels: Chain(2) gives L0 > L1 >
  // Leaf, where the leaf has two ancestors. The text is built with loops, so a depth of 20000
  // costs this helper no stack.
  static std::string Chain(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "{\"name\": \"L" + std::to_string(i) + "\", \"children\": [";
    s += "{\"name\": \"Leaf\"}";
    for (int i = 0; i < depth; ++i) s += "]}";
    return "{\"objects\": [" + s + "]}";
  }
  // `fields` is spliced in after a comma and before the closing brace, so it must hold at least
  // one "key": value pair and have no comma at either end.
  static std::string OneGauge(const std::string& fields) {
    return R"({"objects": [{"name": "Meter", "components": [{"type": "Gauge", )" + fields + "}]}]}";
  }

  // Constructed with the fixture, before SetUp creates the engine, and destroyed after TearDown
  // has reset it, so it covers the engine's whole life.
  bolt_test::LogCapture log;
};

// Counts ancestors, so a root object has depth 0.
int Depth(const GameObject& go) {
  int d = 0;
  for (const Transform* t = go.transform().Parent(); t; t = t->Parent()) ++d;
  return d;
}

}  // namespace

// Pins the limit from both sides. Chain(kMax - 1) has exactly kMax levels and loads; Chain(kMax)
// has one more and fails. The 20000 case checks that extreme nesting ends in the same error and
// not in an exhausted stack.
TEST_F(SceneFiles, NestingUpToTheLimitLoadsAndBeyondItIsAnErrorNamingTheFile) {
  constexpr int kMax = detail::HierarchyBuilder::kMaxDepth;
  EXPECT_EQ(Load(Chain(kMax - 1)), "");
  GameObject* leaf = nullptr;
  eng->world().ForEachObject([&](GameObject& g) {
    if (g.Name() == "Leaf") leaf = &g;
    return true;
  });
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(Depth(*leaf), kMax - 1);

  // Counted after the good load, so the baseline includes the chain that every failed load must
  // leave in place.
  const size_t objects = eng->world().ObjectCount();
  for (int depth : {kMax, kMax + 1, 20000}) {
    std::string err = Load(Chain(depth));
    EXPECT_EQ(eng->world().ObjectCount(), objects) << depth << ": a failed load leaves nothing behind";
    EXPECT_NE(err.find("S.json"), std::string::npos) << depth << ": " << err;
    EXPECT_NE(err.find("nest deeper than " + std::to_string(kMax)), std::string::npos) << depth << ": " << err;
  }
  // The failed loads left the loaded scene as it was.
  EXPECT_EQ(SceneManager::ActiveSceneName(), "S");
  // `leaf` still points into the scene loaded first; reading it is valid only because a failed
  // Single load does not destroy the scene already there.
  EXPECT_NE(leaf->transform().Parent(), nullptr);
}

TEST_F(SceneFiles, TemplatePlacementsCountTowardsTheDepth) {
  // A template three levels deep placed under a chain: only the total depth matters.
  Write("resources/Deep.json", R"({"name": "D0", "children": [{"name": "D1", "children": [{"name": "D2"}]}]})");
  // The template adds three levels, D0 to D2. With kMax - 3 objects above it the total is exactly
  // kMax and loads; with kMax - 2 above, D2 lands on level kMax + 1 and the load fails.
  constexpr int kMax = detail::HierarchyBuilder::kMaxDepth;
  auto placed = [](int above) {
    std::string s;
    for (int i = 0; i < above; ++i) s += "{\"name\": \"L\", \"children\": [";
    s += R"({"template": "Deep"})";
    for (int i = 0; i < above; ++i) s += "]}";
    return "{\"objects\": [" + s + "]}";
  };
  EXPECT_EQ(Load(placed(kMax - 3)), "");
  EXPECT_NE(Load(placed(kMax - 2)).find("nest deeper"), std::string::npos);
}

TEST_F(SceneFiles, ATemplateThatPlacesItselfIsAnErrorNotARunaway) {
  // Each placement of Self brings S and Kid and then another placement of Self, so expansion would
  // never end by itself. The expected text differs from the "nest deeper" message: here the limit
  // on templates within templates stops the load.
  Write("resources/Self.json", R"({"name": "S", "children": [{"name": "Kid", "children": [{"template": "Self"}]}]})");
  const size_t objects = eng->world().ObjectCount();
  std::string err = Load(R"({"objects": [{"template": "Self"}]})");
  EXPECT_NE(err.find("templates nest too deep"), std::string::npos) << err;
  EXPECT_EQ(eng->world().ObjectCount(), objects);
}

TEST_F(SceneFiles, ManySiblingsLoadInFileOrder) {
  std::string s = "{\"objects\": [{\"name\": \"Parent\", \"children\": [";
  constexpr int kCount = 5000;
  // The comma goes before every entry but the first, since JSON allows no trailing comma. The
  // names run from C0 to C4999, so the first and last child show the order.
  for (int i = 0; i < kCount; ++i) s += (i ? "," : "") + std::string("{\"name\": \"C") + std::to_string(i) + "\"}";
  s += "]}]}";
  ASSERT_EQ(Load(s), "");
  GameObject* parent = nullptr;
  eng->world().ForEachObject([&](GameObject& g) {
    if (g.Name() == "Parent") parent = &g;
    return true;
  });
  ASSERT_NE(parent, nullptr);
  const auto& kids = parent->transform().Children();
  ASSERT_EQ(kids.size(), static_cast<size_t>(kCount));
  EXPECT_EQ(kids.front()->gameObject().Name(), "C0");
  EXPECT_EQ(kids.back()->gameObject().Name(), "C" + std::to_string(kCount - 1));
}

TEST_F(SceneFiles, IntegerFieldsOutOfRangeAreErrorsNamingFileObjectAndField) {
  struct Case {
    const char* fields;
    const char* field;
    const char* shown;  // how the message shows the bad value
  };
  // Most rows sit just outside a bound: 2147483648 is one past INT32_MAX, 65536 one past the
  // uint16_t maximum and 9223372036854775808 one past INT64_MAX. 1.5 is within range but not
  // whole. 9.3e18 and 1.9e19 are whole numbers written as floating point that exceed the 64-bit
  // maxima, and 1e300 is a valid double too large for a float.
  const Case cases[] = {
      {R"("count": 1e308)", "count", "1e+308"},
      {R"("count": -1e308)", "count", "-1e+308"},
      {R"("count": 2147483648)", "count", "2147483648"},
      {R"("count": -2147483649)", "count", "-2147483649"},
      {R"("count": 1.5)", "count", "1.5"},
      {R"("small": 65536)", "small", "65536"},
      {R"("small": -1)", "small", "-1"},
      {R"("wide": 9223372036854775808)", "wide", "9223372036854775808"},
      {R"("wide": 9.3e18)", "wide", "9.3e+18"},
      {R"("big": -1)", "big", "-1"},
      {R"("big": 1.9e19)", "big", "1.9e+19"},
      {R"("shade": 256)", "shade", "256"},
      {R"("scale": 1e300)", "scale", "1e+300"},
      {R"("limited": 101)", "limited", "101"},
      {R"("limited": -1)", "limited", "-1"},
  };
  for (const Case& c : cases) {
    std::string err = Load(OneGauge(c.fields));
    EXPECT_NE(err.find("S.json"), std::string::npos) << c.fields << ": " << err;
    EXPECT_NE(err.find("object 'Meter'"), std::string::npos) << c.fields << ": " << err;
    EXPECT_NE(err.find(std::string("field '") + c.field + "'"), std::string::npos) << c.fields << ": " << err;
    EXPECT_NE(err.find(c.shown), std::string::npos) << c.fields << ": " << err;
  }
}

TEST_F(SceneFiles, IntegerFieldsAtTheirLimitsLoad) {
  // 18446744073709551615 needs all 64 bits. A double has 53 bits of precision and would round it
  // up to 2^64, so the exact comparison below passes only if the integer is never carried through
  // a double.
  ASSERT_EQ(Load(OneGauge(R"("count": -2147483648, "small": 65535, "wide": -9223372036854775808,
                             "big": 18446744073709551615, "limited": 100, "scale": 3.0)")), "");
  Gauge* g = FindObjectOfType<Gauge>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->count, INT32_MIN);
  EXPECT_EQ(g->small, 65535);
  EXPECT_EQ(g->wide, INT64_MIN);
  EXPECT_EQ(g->big, UINT64_MAX);
  EXPECT_EQ(g->limited, 100);
  // 4.0e18 is written as floating point but is whole and below 2^63, so an int64_t field accepts
  // it, unlike 1.5 in the table above.
  ASSERT_EQ(Load(OneGauge(R"("count": 2147483647, "small": 0, "big": 0, "limited": 0, "wide": 4.0e18)")), "");
  // Looked up again because the second Single load replaced the scene that owned the first Gauge.
  g = FindObjectOfType<Gauge>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->count, INT32_MAX);
  EXPECT_EQ(g->wide, 4000000000000000000);
}

TEST_F(SceneFiles, ObjectLayerOutsideZeroToThirtyOneIsAnError) {
  // The values are pasted in as raw JSON, so the last one is a quoted string: a wrong type must
  // name the object and field just as a bad number does.
  for (const char* layer : {"32", "-1", "1e308", "\"x\""}) {
    std::string err = Load(std::string(R"({"objects": [{"name": "Lay", "layer": )") + layer + "}]}");
    EXPECT_NE(err.find("object 'Lay': field 'layer'"), std::string::npos) << layer << ": " << err;
  }
  EXPECT_EQ(Load(R"({"objects": [{"name": "Lay", "layer": 31}]})"), "");
}

TEST_F(SceneFiles, ARaisedQuitSignalStopsALoadAndLeavesTheLoadedScene) {
  ASSERT_EQ(Load(R"({"objects": [{"name": "Kept"}]})"), "");
  // Raised before the load starts, so the loader has to notice it while working through the 2000
  // objects.
  StopSignal::Raise();
  std::string s = "{\"objects\": [";
  for (int i = 0; i < 2000; ++i) s += (i ? "," : "") + std::string("{\"name\": \"N\"}");
  s += "]}";
  Write("scenes/Big.json", s);
  std::string err;
  EXPECT_FALSE(eng->Scenes().LoadNow("Big", LoadSceneMode::Single, &err));
  EXPECT_NE(err.find("Big.json: loading stopped by a quit signal"), std::string::npos) << err;
  EXPECT_EQ(SceneManager::ActiveSceneName(), "S");
  // Loading the same file again after the reset shows that the signal, and not the file's content,
  // stopped the first attempt.
  StopSignal::Reset();
  EXPECT_TRUE(eng->Scenes().LoadNow("Big", LoadSceneMode::Single, &err)) << err;
}

TEST_F(SceneFiles, DataAssetWhoseRootIsNotAnObjectFailsNamingTheFile) {
  struct Named : Asset {
    int32_t n = 0;
    void Fields(FieldArchive& a) override { a("n", n); }
  };
  Write("resources/Arr.json", "[]");
  Write("resources/Big.json", R"({"n": 1e308})");
  // This call has no error argument: a failure shows as null, and its reason is found in the
  // captured log.
  EXPECT_EQ(Resources::Load<Named>("Arr"), nullptr);
  EXPECT_TRUE(log.Contains("Arr.json: a data asset must be an object, got array"));
  EXPECT_EQ(Resources::Load<Named>("Big"), nullptr);
  EXPECT_TRUE(log.Contains("Big.json: field 'n': expected a whole number from -2147483648 to 2147483647, got 1e+308"));
}
