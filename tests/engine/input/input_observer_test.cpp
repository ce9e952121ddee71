// The applied-event observer: every event, from every source, in order, with the time of the
// frame it takes effect in; a throwing observer costs no input.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "tests/engine/render/engine_fixture.h"

namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::InputSystem;

struct Seen {
  double time;
  InputEvent event;
};

class InputObserverTest : public engine_test::EngineTest {
 protected:
  InputObserverTest() : input_(InputSystem::Install(Eng())) {
    key_ = input_.applied.Add([this](double t, const InputEvent& e) { seen_.push_back({t, e}); });
  }
  ~InputObserverTest() override { input_.applied.Remove(key_); }

  InputSystem& input_;
  std::vector<Seen> seen_;
  engine::SubscriberKey key_;
};

TEST_F(InputObserverTest, SeesEverySourceInOrderAtTheFrameItApplies) {
  std::vector<engine::TimedInputEvent> script(1);
  script[0].time = 0.04;  // the second frame at 50 fps
  script[0].event.type = InputEventType::KeyDown;
  script[0].event.key = engine::KeyCode::Space;
  input_.AddSource(std::make_unique<engine::ScriptedInput>(script));
  // A tap pushed for one frame: the release is held back to the next frame.
  input_.Programmatic().PushPointerDown(10, 20);
  input_.Programmatic().PushPointerUp(10, 20);
  input_.Programmatic().PushPointerMove(30, 40);
  Step(3);

  ASSERT_EQ(seen_.size(), 4u);
  EXPECT_EQ(seen_[0].event.type, InputEventType::PointerDown);
  EXPECT_DOUBLE_EQ(seen_[0].time, 0.02);
  // Held back: it applies in the second frame, and what queued behind it waits with it.
  EXPECT_EQ(seen_[1].event.type, InputEventType::PointerUp);
  EXPECT_DOUBLE_EQ(seen_[1].time, 0.04);
  EXPECT_EQ(seen_[2].event.type, InputEventType::PointerMove);
  EXPECT_EQ(seen_[2].event.position, engine::Vec2(30, 40));
  EXPECT_EQ(seen_[3].event.key, engine::KeyCode::Space);
  EXPECT_DOUBLE_EQ(seen_[3].time, 0.04);
}

TEST_F(InputObserverTest, ThrowingObserverIsLoggedAndInputStillApplies) {
  engine_test::LogCapture log(engine::LogType::Exception);
  auto bad = input_.applied.Add([](double, const InputEvent&) { throw std::runtime_error("recorder broke"); });
  input_.Programmatic().PushPointerDown(5, 6);
  input_.Programmatic().PushPointerMove(7, 8);
  Step();
  input_.applied.Remove(bad);
  EXPECT_TRUE(engine::Input::GetMouseButton(0));
  EXPECT_EQ(engine::Input::MousePosition(), engine::Vec3(7, 8, 0));
  EXPECT_EQ(seen_.size(), 2u);
  EXPECT_TRUE(log.Contains("recorder broke"));
}

}  // namespace
