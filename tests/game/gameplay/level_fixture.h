#pragma once
// A level scene built from a test's own board, with the game's templates, physics, sound and
// input installed, played through the programmatic input source the way a finger would.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "game/board/register.h"
#include "game/gameplay/playable_object.h"
#include "game/input/input_controller.h"
#include "game/managers/audio_manager.h"
#include "game/managers/level_controller.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/temp_folder.h"

namespace level_test {

using Main::Scripts::GamePlay::Object::ObjectState;
using Main::Scripts::GamePlay::Object::PlayableObject;

class LevelTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    // The game's content plus the test's boards and scenes, in a folder of the test's own.
    std::filesystem::copy(BOLT_ASSETS_DIR, assets_.Path(), std::filesystem::copy_options::recursive);
    ShellTest::SetUp();
    engine::InputSystem::Install(*eng);
    game::board::Install(*eng);
    AddStudioSdk(true);
  }
  std::filesystem::path AssetsDir() const override { return assets_.Path(); }

  /// Writes board `name` (board-file JSON) and a level scene of the same name that holds it.
  void AddLevel(const std::string& name, const std::string& boardJson) {
    std::filesystem::create_directories(assets_.Path() / "boards");
    std::ofstream(assets_.Path() / "boards" / (name + ".json")) << boardJson;
    std::ofstream(assets_.Path() / "scenes" / (name + ".json"))
        << R"({"objects": [{"board": ")" << name
        << R"("}, {"template": "LevelSystems"}, {"template": "GameplaySystems"}, {"template": "LevelUI"}]})";
  }
  /// Loads level `name` and runs until its level has started (input enabled).
  void Play(const std::string& name, int width, int height) {
    width_ = width;
    height_ = height;
    std::string error;
    ASSERT_TRUE(eng->Scenes().LoadNow(name, engine::LoadSceneMode::Single, &error)) << error;
    Steps(3);
    ASSERT_NE(Input(), nullptr);
    ASSERT_TRUE(Input()->isGamePlaySystem);
  }

  /// Centre of board cell (i, j) on the ground.
  engine::Vec3 Cell(float i, float j) const { return {i - (width_ - 1) / 2.0f, 0, j - (height_ - 1) / 2.0f}; }
  static engine::Vec2 Screen(engine::Vec3 world) {
    engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  static engine::ProgrammaticInput& Finger() { return engine::InputSystem::Current()->Programmatic(); }

  /// Presses over ground point `at`, holds a frame, moves the finger by `delta` (metres on the
  /// ground) over `moveFrames` frames and lifts it; the frame of the release has run on return.
  void Drag(engine::Vec3 at, engine::Vec3 delta, int moveFrames = 4) {
    engine::Vec2 p = Screen(at);
    Finger().PushPointerDown(p.x, p.y);
    Steps(2);
    for (int k = 1; k <= moveFrames; ++k) {
      p = Screen(at + delta * (static_cast<float>(k) / moveFrames));
      Finger().PushPointerMove(p.x, p.y);
      Steps(1);
    }
    Finger().PushPointerUp(p.x, p.y);
    Steps(1);
  }
  /// Drags piece `id` from its centre.
  void DragPiece(int id, engine::Vec3 delta, int moveFrames = 4) {
    engine::Vec3 c = Piece(id)->transform().Position();
    Drag({c.x, 0, c.z}, delta, moveFrames);
  }
  void Run(float seconds) { Steps(static_cast<int>(seconds * 60 + 0.5f)); }

  /// The piece numbered `id` (active or not).
  static PlayableObject* Piece(int id) {
    for (PlayableObject* p : engine::FindObjectsOfType<PlayableObject>(true))
      if (p->playableObjectID == id) return p;
    return nullptr;
  }
  static InputSystem::Scripts::Manager::Input::InputController* Input() {
    return InputSystem::Scripts::Manager::Input::InputController::Instance();
  }
  static Main::Scripts::Managers::Level::LevelController* Level() { return Main::Scripts::Managers::Level::LevelController::Instance(); }
  /// Plays of game sound `index` so far.
  static int64_t Plays(int index) {
    auto* audio = Main::Scripts::Managers::Audio::AudioManager::Instance();
    return audio && audio->_audios.at(static_cast<size_t>(index)) ? audio->_audios[static_cast<size_t>(index)]->PlayCount() : -1;
  }
  /// True when the piece is on the board, at rest and selectable.
  static bool Resting(const PlayableObject& p) { return p.playableObjectState == ObjectState::Selectable && !p.isMovement; }

 private:
  bolt_test::TempFolder assets_;
  int width_ = 0, height_ = 0;
};

}  // namespace level_test
