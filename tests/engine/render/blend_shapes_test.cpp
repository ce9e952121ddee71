// Blend-shape weights as a scene file authors them and as code reads and writes them.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/blend_shapes.h"
#include "engine/render/render.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/render/engine_fixture.h"

namespace {

using engine::BlendShapes;

class BlendShapesTest : public engine_test::EngineTest {
 protected:
  // The constructor runs before the test body, so the component types are registered by the time
  // LoadNow builds the scene.
  BlendShapesTest() { engine::render::RegisterComponents(Eng().Registry()); }
};

TEST_F(BlendShapesTest, AuthoredWeightsAreReadBackAndOnlyNamedShapesChange) {
  std::string error;
  ASSERT_TRUE(Eng().Scenes().LoadNow("Face", engine::LoadSceneMode::Single, &error)) << error;
  auto* shapes = World().FindObjectByName("Face")->GetComponent<BlendShapes>();
  ASSERT_NE(shapes, nullptr);
  ASSERT_EQ(shapes->BlendShapeCount(), 3);
  // These values can be held exactly in a float, so they are compared without a tolerance.
  EXPECT_EQ(shapes->GetBlendShapeWeight(0), 0.f);
  EXPECT_EQ(shapes->GetBlendShapeWeight(1), 25.5f);
  EXPECT_EQ(shapes->GetBlendShapeWeight(2), 100.f);

  shapes->SetBlendShapeWeight(2, 140);  // not clamped
  EXPECT_EQ(shapes->GetBlendShapeWeight(2), 140.f);

  engine_test::LogCapture log(engine::LogType::Error);
  // The nearest invalid index on each side of 0 to 2. A write there is dropped and a read gives 0,
  // and an error is logged with the index and the shape count.
  for (int index : {-1, 3}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(shapes->HasBlendShape(index));
    shapes->SetBlendShapeWeight(index, 50);
    EXPECT_EQ(shapes->GetBlendShapeWeight(index), 0.f);
    EXPECT_TRUE(log.Contains("Blend shape index " + std::to_string(index) + " out of range (3 shapes)"));
  }
  // The refused writes must neither add a shape nor spill into a neighbour.
  EXPECT_EQ(shapes->BlendShapeCount(), 3);
  EXPECT_EQ(shapes->GetBlendShapeWeight(0), 0.f);
  EXPECT_EQ(shapes->GetBlendShapeWeight(1), 25.5f);
}

}  // namespace
