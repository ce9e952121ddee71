// The per-frame input state: pressed / held / released, positions, keys, transitions spread over
// frames, and a script replayed against the virtual clock (0.02 s per frame).

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "tests/engine/render/engine_fixture.h"

namespace {

using engine::Input;
using engine::InputSystem;
using engine::KeyCode;
using engine::Vec3;

class InputSystemTest : public engine_test::EngineTest {
 protected:
  InputSystemTest() : input_(InputSystem::Install(Eng())) {}

  // One frame's pointer state as text: "D" down, "H" held, "U" up.
  std::string Pointer() {
    std::string s;
    if (Input::GetMouseButtonDown(0)) s += 'D';
    if (Input::GetMouseButton(0)) s += 'H';
    if (Input::GetMouseButtonUp(0)) s += 'U';
    return s.empty() ? "-" : s;
  }
  std::string Key(KeyCode k) {
    std::string s;
    if (Input::GetKeyDown(k)) s += 'D';
    if (Input::GetKey(k)) s += 'H';
    if (Input::GetKeyUp(k)) s += 'U';
    return s.empty() ? "-" : s;
  }

  // Bound to the system that Install returned for this engine; the fixture does not own it.
  InputSystem& input_;
};

// No fixture, so no input system is installed, and the static queries must answer with defaults.
TEST(InputWithoutSystem, ReadsAsNothing) {
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_EQ(Input::MousePosition(), Vec3());
}

TEST_F(InputSystemTest, InstallIsIdempotent) { EXPECT_EQ(&InputSystem::Install(Eng()), &input_); }

TEST_F(InputSystemTest, PointerSequencesFrameByFrame) {
  // A release waits for the frame after its press, and what follows it waits too. In "double tap"
  // the four pushes therefore take four frames, DH, U, DH, U, before "-" shows an idle pointer.
  struct Case {
    const char* name;
    std::vector<std::pair<char, engine::Vec2>> pushes;  // pushed before the first frame: d(own) m(ove) u(p)
    std::vector<std::string> frames;                    // pointer state per frame
    engine::Vec2 finalPosition;
  } cases[] = {
      {"tap spreads over two frames", {{'d', {10, 20}}, {'u', {10, 20}}}, {"DH", "U", "-"}, {10, 20}},
      {"press held", {{'d', {5, 5}}}, {"DH", "H", "H"}, {5, 5}},
      {"down, move, up: the move rides with the down", {{'d', {0, 0}}, {'m', {7, 8}}, {'u', {9, 9}}}, {"DH", "U", "-"}, {9, 9}},
      {"double tap", {{'d', {1, 1}}, {'u', {1, 1}}, {'d', {2, 2}}, {'u', {2, 2}}}, {"DH", "U", "DH", "U", "-"}, {2, 2}},
      {"release without press only moves", {{'u', {3, 4}}}, {"-", "-"}, {3, 4}},
      {"second down while held is ignored", {{'d', {1, 1}}, {'d', {6, 6}}}, {"DH", "H"}, {6, 6}},
  };
  // The cases run on one shared engine, so each must start with the pointer released and the queue
  // empty.
  for (const auto& c : cases) {
    for (auto& [kind, p] : c.pushes) {
      auto action = kind == 'd'   ? engine::ProgrammaticInput::PointerAction::Down
                    : kind == 'u' ? engine::ProgrammaticInput::PointerAction::Up
                                  : engine::ProgrammaticInput::PointerAction::Move;
      input_.Programmatic().PushPointer(action, p.x, p.y);
    }
    for (size_t f = 0; f < c.frames.size(); ++f) {
      Step();
      EXPECT_EQ(Pointer(), c.frames[f]) << c.name << ", frame " << f + 1;
    }
    EXPECT_EQ(Input::MousePosition(), Vec3(c.finalPosition)) << c.name;
    // Leave the pointer released for the next case.
    if (Input::GetMouseButton(0)) {
      // The position does not matter, as every case pushes its own before checking it.
      input_.Programmatic().PushPointerUp(0, 0);
      Step();
    }
    // One more frame clears a release reported in the last one, so it cannot leak into the next
    // case as "U".
    Step();
  }
}

TEST_F(InputSystemTest, KeysPressAndHold) {
  // Queues a down and an up. The up is deferred by one frame, and the T key pushed next is stuck
  // behind it.
  input_.Programmatic().PushKeyPress(KeyCode::Escape);
  input_.Programmatic().PushKey(KeyCode::T, true);
  Step();
  EXPECT_EQ(Key(KeyCode::Escape), "DH");
  EXPECT_EQ(Key(KeyCode::T), "-") << "events after a deferred one wait their turn";
  Step();
  EXPECT_EQ(Key(KeyCode::Escape), "U");
  EXPECT_EQ(Key(KeyCode::T), "DH");
  Step(3);
  EXPECT_EQ(Key(KeyCode::T), "H");
  input_.Programmatic().PushKey(KeyCode::T, false);
  Step();
  EXPECT_EQ(Key(KeyCode::T), "U");
  // Codes outside the key range must read as not held instead of reaching past the key state.
  EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(-1)));
  EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(99999)));
}

TEST_F(InputSystemTest, SamplingHappensOncePerFrame) {
  input_.Programmatic().PushPointerDown(1, 1);
  Step();
  input_.Programmatic().PushPointerUp(1, 1);
  // Step() has already sampled this frame, so the release stays queued until the next Step().
  input_.EnsureSampled();  // same frame: nothing new is taken
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputSystemTest, AScriptFiresEachEventInTheFrameItsTimeIsReached) {
  std::string error;
  auto source = engine::input::LoadInputScript(std::string(BOLT_SOURCE_DIR) + "/tests/engine/input/fixtures/drag.script", &error);
  ASSERT_NE(source, nullptr) << error;
  input_.AddSource(std::move(source));
  // Frame n has real time n × 0.02 s.
  std::map<int, std::string> pointerAt{{4, "-"}, {5, "DH"}, {6, "H"}, {9, "H"}, {10, "U"}, {11, "-"}};
  // The script's moves at 0.14 s and 0.18 s land in frames 7 and 9, since 0.14 / 0.02 = 7 and 0.18
  // / 0.02 = 9.
  std::map<int, Vec3> positionAt{{5, {560, 1200, 0}}, {7, {560, 1100, 0}}, {9, {560, 900, 0}}};
  for (int frame = 1; frame <= 60; ++frame) {
    Step();
    if (pointerAt.count(frame)) EXPECT_EQ(Pointer(), pointerAt[frame]) << "frame " << frame;
    if (positionAt.count(frame)) EXPECT_EQ(Input::MousePosition(), positionAt[frame]) << "frame " << frame;
    // Space goes down, Space goes up and E goes down, all due at 1.00 s, frame 50. The deferred
    // release pushes itself and E into frame 51.
    if (frame == 50) {
      EXPECT_EQ(Key(KeyCode::Space), "DH");
      EXPECT_EQ(Key(KeyCode::E), "-") << "keydown e waits behind the space press's release";
    }
    if (frame == 51) {
      EXPECT_EQ(Key(KeyCode::Space), "U");
      EXPECT_EQ(Key(KeyCode::E), "DH");
    }
    // E's release is due at 1.10 s, frame 55, long after its delayed press, so it is not deferred.
    if (frame == 55) EXPECT_EQ(Key(KeyCode::E), "U");
  }
  EXPECT_TRUE(input_.SourcesFinished());
}

}  // namespace
