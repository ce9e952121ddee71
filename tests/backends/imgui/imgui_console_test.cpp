// The windowed debug console on a real offscreen window: F1 opens and closes it, it draws over
// the frame (screenshots included), a click on an operation's button runs it, a field's step
// button writes its property, and pointer input over it or keys typed into it never reach the
// game.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/imgui/imgui_console.h"
#include "engine/debug/debug_console.h"
#include "engine/input/input.h"
#include "tests/backends/window_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Effects {
  int gifts = 0;
  float distance = 10;
};

class SampleOptions : public engine::ConsoleOptions {
 public:
  explicit SampleOptions(Effects& fx) : fx_(fx) {}
  void Describe(engine::DebugOptionList& list) override {
    list.AddOperation("MONEY", "ADD_10K", [this] { fx_.gifts += 10000; });
    list.AddFloat("CAM DISTANCE", "PlayCamDistance", [this] { return fx_.distance; }, [this](float v) { fx_.distance = v; });
  }

 private:
  Effects& fx_;
};

SDL_Event Key(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  return e;
}

SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

class ImGuiConsoleTest : public backends_test::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    if (IsSkipped()) return;
    console_ = &engine::DebugConsole::Install(*engine_);
    console_->SetOptions(std::make_unique<SampleOptions>(fx_));
    std::string error;
    overlay_ = backends::imgui::ImGuiConsole::Create(*engine_, window_->Handle(), &error);
    ASSERT_TRUE(overlay_) << error;
  }
  void TearDown() override {
    overlay_.reset();
    WindowFixture::TearDown();
  }
  void Send(const SDL_Event& e) { windowSystem_->Handle(e); }
  /// Opens the console and lets ImGui settle its window's size (it fits it over two frames).
  void Open() {
    console_->SetOpen(true);
    engine_->Step();
    engine_->Step();
  }
  /// Presses and releases the left button at (x, y) window points, a frame for each step.
  void Click(engine::Vec2 at) {
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    Send(Mouse(SDL_MOUSEMOTION, x, y));
    engine_->Step();
    Send(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
    engine_->Step();
    Send(Mouse(SDL_MOUSEBUTTONUP, x, y));
    engine_->Step();
    engine_->Step();
  }
  std::vector<uint8_t> Frame() {
    int w = 0, h = 0;
    renderer_->Draw();
    return renderer_->ReadPixels(w, h);
  }

  Effects fx_;
  engine::DebugConsole* console_ = nullptr;
  std::unique_ptr<backends::imgui::ImGuiConsole> overlay_;
};

TEST_F(ImGuiConsoleTest, F1OpensItOverTheFrameAndClosesIt) {
  const auto without = Frame();
  Send(Key(SDL_KEYDOWN, SDLK_F1));
  Send(Key(SDL_KEYUP, SDLK_F1));
  EXPECT_TRUE(console_->IsOpen());
  engine_->Step();
  const auto with = Frame();
  ASSERT_EQ(with.size(), without.size());
  size_t changed = 0;
  for (size_t i = 0; i < with.size(); i += 4) changed += with[i] != without[i] || with[i + 1] != without[i + 1] || with[i + 2] != without[i + 2];
  // The console window covers a good part of the 200 x 400 window.
  EXPECT_GT(changed, static_cast<size_t>(kWidth * kHeight / 10)) << changed;
  EXPECT_TRUE(overlay_->LastDrawnRect("MONEY/ADD_10K"));
  EXPECT_TRUE(overlay_->LastDrawnRect("CAM DISTANCE"));
  // The toggle key is the console's: the game never sees F1.
  EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::F1));

  Send(Key(SDL_KEYDOWN, SDLK_F1));
  EXPECT_FALSE(console_->IsOpen());
  engine_->Step();
  EXPECT_EQ(Frame(), without);
  EXPECT_FALSE(overlay_->LastDrawnRect("MONEY/ADD_10K"));
}

TEST_F(ImGuiConsoleTest, AClickOnAButtonRunsItsOperationAndTheGameSeesNoPress) {
  Open();
  auto button = overlay_->LastDrawnRect("MONEY/ADD_10K");
  ASSERT_TRUE(button);
  int gamePresses = 0;
  const auto count = [&] { gamePresses += engine::Input::GetMouseButtonDown(0) || engine::Input::GetMouseButtonUp(0); };
  Click(button->center());
  count();
  EXPECT_EQ(fx_.gifts, 10000);
  EXPECT_EQ(overlay_->LastResult(), "MONEY/ADD_10K done");
  EXPECT_EQ(gamePresses, 0);
  EXPECT_FALSE(engine::Input::GetMouseButton(0));

  // A press and release within one frame is still one click.
  const int x = static_cast<int>(button->center().x), y = static_cast<int>(button->center().y);
  Send(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
  Send(Mouse(SDL_MOUSEBUTTONUP, x, y));
  engine_->Step();
  engine_->Step();
  EXPECT_EQ(fx_.gifts, 20000);

  // Off the console the same click is the game's, and runs nothing.
  const int outsideY = static_cast<int>(kHeight - 4);
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, outsideY));
  engine_->Step();
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  Send(Mouse(SDL_MOUSEBUTTONUP, 100, outsideY));
  engine_->Step();
  EXPECT_EQ(fx_.gifts, 20000);
  // A press the game got ends in the game, even when released over the console.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, outsideY));
  engine_->Step();
  Send(Mouse(SDL_MOUSEMOTION, x, y));
  Send(Mouse(SDL_MOUSEBUTTONUP, x, y));
  engine_->Step();
  EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
  EXPECT_FALSE(engine::Input::GetMouseButton(0));
  engine_->Step();
  EXPECT_EQ(fx_.gifts, 20000);
}

TEST_F(ImGuiConsoleTest, ATouchBelongsToWhereItBegan) {
  Open();
  const engine::Rect button = *overlay_->LastDrawnRect("MONEY/ADD_10K");
  auto finger = [&](Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 1;
    e.tfinger.x = x / kWidth;
    e.tfinger.y = y / kHeight;
    Send(e);
    engine_->Step();
  };
  struct Case {
    const char* what;
    engine::Vec2 down, up;
    bool gameSeesIt;
  };
  const engine::Vec2 below{100, kHeight - 4};
  const Case cases[] = {
      {"on the console", button.center(), button.center(), false},
      {"dragged off the console", button.center(), below, false},
      {"below the console", below, below, true},
      // The game had the press, so it gets the release too, or its pointer would stay held.
      {"dragged onto the console", below, button.center(), true},
      {"below the console again", below, below, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    finger(SDL_FINGERDOWN, c.down.x, c.down.y);
    EXPECT_EQ(engine::Input::GetMouseButtonDown(0), c.gameSeesIt);
    finger(SDL_FINGERUP, c.up.x, c.up.y);
    EXPECT_EQ(engine::Input::GetMouseButtonUp(0), c.gameSeesIt);
  }
}

TEST_F(ImGuiConsoleTest, AFieldsStepButtonWritesItsProperty) {
  Open();
  auto field = overlay_->LastDrawnRect("CAM DISTANCE/PlayCamDistance");
  ASSERT_TRUE(field);
  // InputFloat draws [value][-][+] and then its label; the "+" button sits just left of the
  // label, so its place is found by walking left from the item's end until a click changes it.
  bool stepped = false;
  for (float x = field->xMax() - 4; x > field->x && !stepped; x -= 6) {
    Click({x, field->center().y});
    stepped = fx_.distance != 10;
  }
  ASSERT_TRUE(stepped) << "no step button found in the field";
  EXPECT_TRUE(fx_.distance == 10.5f || fx_.distance == 9.5f) << fx_.distance;
  EXPECT_NE(overlay_->LastResult().find("CAM DISTANCE/PlayCamDistance = "), std::string::npos) << overlay_->LastResult();
}

TEST_F(ImGuiConsoleTest, KeysTypedIntoAFieldStayOutOfTheGame) {
  Open();
  auto typeA = [&] {
    Send(Key(SDL_KEYDOWN, SDLK_a));
    engine_->Step();
    const bool seen = engine::Input::GetKeyDown(engine::KeyCode::A);
    Send(Key(SDL_KEYUP, SDLK_a));
    engine_->Step();
    return seen;
  };
  // Open but not typed into: keys are the game's.
  EXPECT_TRUE(typeA());
  const engine::Rect field = *overlay_->LastDrawnRect("CAM DISTANCE/PlayCamDistance");
  Click({field.x + 10, field.center().y});  // the field's text box starts at its left edge
  EXPECT_FALSE(typeA());
  EXPECT_FLOAT_EQ(fx_.distance, 10);  // a key press without text typed nothing into the field
}

TEST_F(ImGuiConsoleTest, AScreenshotShowsTheOpenConsole) {
  const fs::path closedFile = data_.Path() / "closed.png", openFile = data_.Path() / "open.png";
  ASSERT_TRUE(renderer_->SaveScreenshot(closedFile));
  console_->SetOpen(true);
  engine_->Step();
  ASSERT_TRUE(renderer_->SaveScreenshot(openFile));
  EXPECT_NE(fs::file_size(closedFile), fs::file_size(openFile));
}

}  // namespace
