// The input recorder: what it writes reads back as a script, and replaying that script gives
// the same input state in every frame as the run that was recorded.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/autoplay/input_recorder.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::InputEvent;
using engine::InputEventType;
using game::autoplay::FormatScriptLine;
using game::autoplay::InputRecorder;

// Records a run of pushed input to a script file, replays the file in a second engine and compares
// the two runs frame by frame. VirtualClock gives both engines the same frame times, State turns
// one frame's input into a string that can be compared and printed, and ReadAll fetches the script
// for the parser and the failure messages. The recorder has to be open before the first step and
// closed before the file is read. Two smaller tests check the text of single script lines and the
// error for a path that cannot be opened.
engine::EngineConfig VirtualClock(const std::filesystem::path& data) {
  engine::EngineConfig c;
  c.virtualClock = true;
  c.targetFrameRate = 60;  // 1/60 s is not exact in binary: times must still land on their frame
  c.dataDir = data;
  c.usePreferences = false;
  return c;
}

// One frame's input as text.
std::string State(const engine::InputSystem& in) {
  std::ostringstream s;
  // Streams print six significant digits by default, so a y of 1234.567 is compared as 1234.57.
  s << in.ButtonDown(0) << in.ButtonHeld(0) << in.ButtonUp(0) << " " << in.PointerPosition().x << ","
    << in.PointerPosition().y << " " << in.KeyDown(engine::KeyCode::Space) << in.KeyHeld(engine::KeyCode::Space);
  return s.str();
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(InputRecorder, ReplayGivesTheRecordedStateInEveryFrame) {
  bolt_test::TempFolder dir;
  const auto file = dir.Path() / "run.script";
  std::vector<std::string> recorded;
  {
    // The inner scope ends the first engine and its recorder before the replay engine is made.
    engine::Engine eng(VirtualClock(dir.Path() / "a"));
    auto& input = engine::InputSystem::Install(eng);
    std::string err;
    auto recorder = InputRecorder::Open(file, input, &err);
    ASSERT_TRUE(recorder) << err;
    auto& p = input.Programmatic();
    for (int frame = 0; frame < 40; ++frame) {
      if (frame == 3) p.PushTap(100.25f, 200.125f);  // the release is held back a frame
      // Coordinates with no exact binary form, to test that they survive being written as text and
      // read back.
      if (frame == 7) p.PushPointerDown(333.3333f, 1234.567f);
      // Seven moves, frames 8 to 14; frame 8 goes to about (414.13, 1204.97).
      if (frame > 7 && frame < 15) p.PushPointerMove(333.3333f + frame * 10.1f, 1234.567f - frame * 3.7f);
      if (frame == 15) p.PushPointerUp(480, 1180.5f);
      if (frame == 20) p.PushPointer(engine::ProgrammaticInput::PointerAction::Down, 50, 60, 1);  // a second button
      if (frame == 22) p.PushKeyPress(engine::KeyCode::Space);
      // Not released before the run ends, so the replay must also keep the button held through the
      // last frame.
      if (frame == 30) p.PushPointerDown(1, 2);
      eng.Step();
      recorded.push_back(State(input));
    }
    // Guards against two runs that match merely because nothing was recorded.
    EXPECT_GT(recorder->Written(), 10);
    ASSERT_TRUE(recorder->Close(&err)) << err;
  }
  const std::string text = ReadAll(file);
  std::string parseError;
  // Parsed on its own first, so a malformed line fails with the parser's message and the script
  // text rather than as a state mismatch.
  ASSERT_TRUE(engine::input::ParseInputScript(text, "run.script", &parseError)) << parseError << "\n" << text;

  engine::Engine eng(VirtualClock(dir.Path() / "b"));
  auto& input = engine::InputSystem::Install(eng);
  std::string err;
  auto source = engine::input::LoadInputScript(file, &err);
  ASSERT_TRUE(source) << err;
  // Added before the first step, so that replay frame 0 lines up with recorded[0].
  input.AddSource(std::move(source));
  for (size_t frame = 0; frame < recorded.size(); ++frame) {
    eng.Step();
    EXPECT_EQ(State(input), recorded[frame]) << "frame " << frame << "\n" << text;
  }
}

TEST(InputRecorder, LinesForEachKindOfEvent) {
  auto pointer = [](InputEventType t, float x, float y, int button = 0) {
    InputEvent e;
    e.type = t;
    e.position = {x, y};
    e.button = button;
    return e;
  };
  InputEvent key;
  key.type = InputEventType::KeyUp;
  key.key = engine::KeyCode::Escape;
  // The times and coordinates are exact in binary, so the expected text involves no rounding;
  // whole values appear without a decimal point.
  struct Case {
    double time;
    InputEvent event;
    const char* line;
  } cases[] = {
      {0.5, pointer(InputEventType::PointerDown, 560, 1200), "0.5 down 560 1200"},
      {1.25, pointer(InputEventType::PointerUp, 0.5f, 7), "1.25 up 0.5 7"},
      {2, pointer(InputEventType::PointerMove, 12.75f, 3), "2 move 12.75 3"},
      // Only the primary button has a name in scripts: another one keeps its position only.
      {3, pointer(InputEventType::PointerDown, 9, 8, 1), "3 move 9 8"},
      {4, key, "4 keyup escape"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatScriptLine(c.time, c.event), c.line);
}

TEST(InputRecorder, UnwritableFileIsAnErrorNamingIt) {
  bolt_test::TempFolder dir;
  engine::Engine eng(VirtualClock(dir.Path()));
  auto& input = engine::InputSystem::Install(eng);
  std::string err;
  // The parent folder is not created, which makes opening the file fail.
  auto bad = dir.Path() / "no-such-folder" / "run.script";
  EXPECT_FALSE(InputRecorder::Open(bad, input, &err));
  EXPECT_NE(err.find(bad.string()), std::string::npos) << err;
  // A refused Open must leave nothing attached to the input system.
  EXPECT_EQ(input.applied.Count(), 0u);
}

}  // namespace
