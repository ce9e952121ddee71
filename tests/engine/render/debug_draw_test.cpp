// Debug lines: how long they stay, counted in frames that draw them, on the virtual clock.

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/debug_draw.h"
#include "engine_fixture.h"

namespace {

using engine::Color;
using engine::DebugDraw;
using engine::Vec3;

// Runs a callback in its Update (a line drawn from game code, inside a frame).
class Caller : public engine::Component {
 public:
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

class DebugDrawTest : public engine_test::EngineTest {
 protected:
  DebugDraw& Lines() { return DebugDraw::Of(Eng()); }
  // Frames whose render phase had at least one line, stepping until none is left (at most `limit`).
  int FramesDrawn(int limit = 500) {
    int frames = 0;
    for (int i = 0; i < limit; ++i) {
      Step();
      if (Lines().Lines().empty()) break;
      ++frames;
    }
    return frames;
  }
};

TEST_F(DebugDrawTest, ALineIsDrawnForItsDurationInGameTime) {
  // Frames are 0.02 s; durations sit between frame times so the count is not a rounding matter.
  struct Case {
    float duration;
    int frames;
  } cases[] = {{0.0f, 1}, {-1.0f, 1}, {std::numeric_limits<float>::quiet_NaN(), 1}, {0.05f, 2}, {0.25f, 12}, {1.01f, 50}};
  Step(3);
  for (const auto& c : cases) {
    Lines().AddLine({0, 0, 0}, {1, 0, 0}, Color::Red(), c.duration);
    EXPECT_EQ(FramesDrawn(), c.frames) << "duration " << c.duration;
  }
}

TEST_F(DebugDrawTest, AZeroDurationLineFromAFrameIsDrawnInThatFrameOnly) {
  auto* caller = World().CreateObject("Caller")->AddComponent<Caller>();
  int64_t drawnIn = -1;
  caller->onUpdate = [&] {
    if (drawnIn < 0) {
      Lines().AddLine({0, 0, 0}, {0, 1, 0}, Color::Green(), 0);
      drawnIn = engine::Time::FrameCount();
    }
  };
  Step();
  ASSERT_EQ(Lines().Lines().size(), 1u);
  EXPECT_EQ(Lines().Lines()[0].color, Color::Green());
  Step();
  EXPECT_TRUE(Lines().Lines().empty());
}

TEST_F(DebugDrawTest, PausedGameKeepsTimedLinesButNotOneFrameLines) {
  Step();
  engine::Time::SetTimeScale(0);
  Lines().AddLine({0, 0, 0}, {1, 1, 0}, Color::Blue(), 0.05f);
  Lines().AddLine({0, 0, 0}, {1, 1, 0}, Color::Red(), 0);
  Step(20);
  ASSERT_EQ(Lines().Lines().size(), 1u);
  EXPECT_EQ(Lines().Lines()[0].color, Color::Blue());
  engine::Time::SetTimeScale(1);
  Step(3);
  EXPECT_TRUE(Lines().Lines().empty());
}

TEST_F(DebugDrawTest, PointsThatAreNotFiniteAddNothing) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  Lines().AddLine({inf, 0, 0}, {1, 0, 0}, Color::Red(), 1);
  Lines().AddLine({0, 0, 0}, {1, nan, 0}, Color::Red(), 1);
  EXPECT_TRUE(Lines().Lines().empty());
  Lines().AddLine({0, 0, 0}, {1, 0, 0}, Color::Red(), 1);
  EXPECT_EQ(Lines().Lines().size(), 1u);
  EXPECT_EQ(DebugDraw::Current(), &Lines());
}

}  // namespace
