// The level screen played in-process through the programmatic input source, as the autoplay
// player plays it: every move does what the board model says, a won level shows the success
// overlay and is counted once, continue loads the next level; and bad input (a release outside
// the window, a second pointer, presses while a piece slides, a drag off the board, taps on the
// success overlay while the level is being won) leaves no piece off the board or unselectable
// and counts no level twice.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/boltdrift/component_types.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/preferences_store.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_layout.h"
#include "game/autoplay/autoplay_player.h"
#include "game/autoplay/board_view.h"
#include "game/autoplay/gesture.h"
#include "game/board/solver.h"
#include "game/gameplay/playable_object.h"
#include "game/input/input_controller.h"
#include "game/managers/level_controller.h"
#include "shell/level_manager.h"
#include "shell/player_pref_keys.h"
#include "shell/ui/in_game_ui.h"
#include "shell/ui/ui_manager.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/temp_folder.h"
#include "wexosdk/wexo_base.h"

namespace {

using game::autoplay::ReadBoard;
using game::autoplay::SeenBoard;
using InputSystem::Scripts::Manager::Input::InputController;
using Main::Scripts::GamePlay::Object::ObjectState;
using Main::Scripts::GamePlay::Object::PlayableObject;
using Qarv::Vantle::SceneManagement::LevelManager;

constexpr int kFps = 60;
// The first game scene: past the tutorial, so that every piece may be picked.
constexpr int kFirstGameLevel = 3;

class LevelFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_test::ResetProcessState();
    engine::Log::SetConsoleEnabled(false);
    completions_ = 0;
    completeKey_ = LevelManager::LevelComplete.Add([this] { ++completions_; });
    engine::EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.targetFrameRate = kFps;
    cfg.dataDir = data_.Path();
    cfg.assetsDir = BOLT_ASSETS_DIR;
    eng_ = std::make_unique<engine::Engine>(cfg);
    WexoSDK::Wexo::ResetSdk();
    // Nothing waits on a collection service: this one refuses at once.
    WexoSDK::WexoBase::SetBaseUrl("http://127.0.0.1:1");
    boltdrift::InstallModules(*eng_);
    eng_->Preferences()->SetInt("CurrentLevel", kFirstGameLevel);
    eng_->Preferences()->SetInt("ReachedLevel", kFirstGameLevel);
    std::string err;
    ASSERT_TRUE(eng_->Scenes().LoadNow("Startup", engine::LoadSceneMode::Single, &err)) << err;
    eng_->ReportFocus(true);
    ASSERT_TRUE(StepUntil([] { return LevelPlaying(); }, 30)) << "no level started";
    level_ = InputController::Instance();
  }
  void TearDown() override {
    eng_.reset();
    WexoSDK::Wexo::ResetSdk();
    LevelManager::LevelComplete.Remove(completeKey_);
    engine::Log::SetConsoleEnabled(true);
    shell_test::ResetProcessState();
  }

  static bool LevelPlaying() {
    auto* in = InputController::Instance();
    return in && in->isGamePlaySystem && LevelManager::IsLevelPlaying;
  }
  bool StepUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * kFps); ++i) {
      if (done()) return true;
      eng_->Step();
    }
    return done();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) eng_->Step();
  }
  engine::ProgrammaticInput& Pointer() { return engine::InputSystem::Current()->Programmatic(); }
  // Pushes one event per frame, as a finger would move.
  void Play(const std::vector<engine::InputEvent>& events) {
    for (const auto& e : events) {
      Pointer().Push(e);
      eng_->Step();
    }
  }
  static engine::Vec2 ScreenSize() {
    return {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
  }
  static engine::Vec2 OnScreen(engine::Vec3 world) {
    engine::Vec3 p = engine::Camera::Main()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  std::vector<engine::InputEvent> Gesture(const SeenBoard& seen, const game::board::Move& m) {
    game::board::Cell s = game::board::Step(m.dir);
    auto g = game::autoplay::MoveGesture(*engine::Camera::Main(), seen.pressPoints[static_cast<size_t>(m.piece)],
                                         {static_cast<float>(s.i), 0, static_cast<float>(s.j)}, ScreenSize());
    EXPECT_TRUE(g);
    return g.value_or(std::vector<engine::InputEvent>{});
  }
  SeenBoard Seen() {
    std::string why;
    auto seen = ReadBoard(&why);
    EXPECT_TRUE(seen) << why;
    return seen.value_or(SeenBoard{});
  }
  static std::vector<PlayableObject*> OnBoard() {
    std::vector<PlayableObject*> out;
    for (auto* p : engine::FindObjectsOfType<PlayableObject>())
      if (game::autoplay::OnBoard(*p)) out.push_back(p);
    return out;
  }
  // Every piece resting where it can be picked again, and no gesture left half handled.
  static bool AtRest() {
    auto* in = InputController::Instance();
    if (in && in->isClick) return false;
    for (auto* p : OnBoard())
      if (p->playableObjectState != ObjectState::Selectable || p->isMovement || engine::Tweens::IsTweening(p->transform()))
        return false;
    return true;
  }
  // At rest on whole cells inside the grid: nothing left off the board or between cells.
  void ExpectPiecesOnTheBoard(const std::string& when) {
    ASSERT_TRUE(StepUntil(AtRest, 10)) << when << ": a piece never came to rest";
    SeenBoard seen = Seen();
    const auto& m = seen.model;
    for (size_t p = 0; p < m.pieces.size(); ++p) {
      if (m.pieces[p].cleared) continue;
      const engine::Vec3 at = seen.pieces[p]->transform().Position();
      const engine::Vec3 rest = seen.pieces[p]->corners.empty()
                                    ? at
                                    : seen.pieces[p]->corners[static_cast<size_t>(m.pieces[p].rest)]->movementCorner;
      EXPECT_LT((at - rest).Length(), 0.02f) << when << ": piece " << m.pieces[p].id << " is not at its rest";
      for (auto c : m.CellsOf(static_cast<int>(p)))
        EXPECT_TRUE(c.i >= 0 && c.j >= 0 && c.i < m.width && c.j < m.height)
            << when << ": piece " << m.pieces[p].id << " is off the board";
    }
  }
  // The continue button's centre on screen (also while it is hidden).
  static engine::Vec2 ContinuePoint() {
    auto* panel = Qarv::Vantle::UI::UIManager::Instance()->InGameUI();
    auto* rect = dynamic_cast<engine::RectTransform*>(&panel->tapToContinueBtn->transform());
    return engine::ui::GetWorldRect(*rect).center();
  }
  static bool SuccessShown() {
    auto* panel = Qarv::Vantle::UI::UIManager::Instance()->InGameUI();
    return panel && panel->successPanel && panel->successPanel->ActiveInHierarchy();
  }
  // Plays the level to its end from what is on the board, checking each move against the model.
  // `whileWinning` runs every frame after the last move's release until the overlay shows.
  void ClearLevel(const std::function<void()>& whileWinning = {}) {
    ASSERT_TRUE(StepUntil(AtRest, 10));
    SeenBoard seen = Seen();
    auto plan = game::board::Solve(seen.model);
    ASSERT_TRUE(plan) << "no plan for " << game::autoplay::Describe(seen.model);
    ASSERT_FALSE(plan->empty());
    game::board::BoardModel expected = seen.model;
    for (size_t k = 0; k < plan->size(); ++k) {
      const auto& move = (*plan)[k];
      SCOPED_TRACE(game::board::Describe(expected, move));
      game::board::Play(expected, move);
      Play(Gesture(Seen(), move));
      if (k + 1 == plan->size()) break;
      ASSERT_TRUE(StepUntil(AtRest, 15));
      Steps(6);
      EXPECT_TRUE(game::autoplay::SameState(Seen().model, expected))
          << "seen " << game::autoplay::Describe(Seen().model) << "\nexpected " << game::autoplay::Describe(expected);
    }
    ASSERT_TRUE(StepUntil(
        [&] {
          if (whileWinning) whileWinning();
          return SuccessShown();
        },
        20))
        << "the success overlay never showed";
  }

  bolt_test::TempFolder data_;
  std::unique_ptr<engine::Engine> eng_;
  InputController* level_ = nullptr;
  int completions_ = 0;
  engine::SubscriberKey completeKey_{};
};

TEST_F(LevelFlowTest, WonLevelIsCountedOnceAndContinueLoadsTheNext) {
  const std::string board = engine::SceneManager::ActiveSceneName();
  // Taps where the continue button will be, while the last piece is clearing and the bar fills.
  int frame = 0;
  ClearLevel([&] {
    if (++frame % 3 == 0) Pointer().PushTap(ContinuePoint().x, ContinuePoint().y);
  });
  Steps(30);
  EXPECT_EQ(completions_, 1);
  EXPECT_EQ(PlayerPrefKeys::CurrentLevel(), kFirstGameLevel + 1);
  EXPECT_EQ(Main::Scripts::Managers::Level::LevelController::Instance()->wrongMoveCount, 0);
  EXPECT_TRUE(OnBoard().empty());

  // Continue: the next level's scene, its own counts, nothing counted again.
  engine::Vec2 at = ContinuePoint();
  Pointer().PushTap(at.x, at.y);
  Pointer().PushTap(at.x, at.y);  // a double tap loads one level
  ASSERT_TRUE(StepUntil([&] { return LevelPlaying() && InputController::Instance() != level_; }, 10));
  EXPECT_NE(engine::SceneManager::ActiveSceneName(), board);
  EXPECT_EQ(InputController::Instance()->moveCount, 0);
  EXPECT_FALSE(SuccessShown());
  EXPECT_FALSE(OnBoard().empty());
  Steps(60);
  EXPECT_EQ(completions_, 1);
  EXPECT_EQ(PlayerPrefKeys::CurrentLevel(), kFirstGameLevel + 1);
  ExpectPiecesOnTheBoard("the next level");
}

TEST_F(LevelFlowTest, BadInputLeavesEveryPieceOnTheBoardAndPickable) {
  using T = engine::InputEventType;
  auto event = [](T type, engine::Vec2 at, int button = 0) {
    engine::InputEvent e;
    e.type = type;
    e.position = at;
    e.button = button;
    return e;
  };
  struct Case {
    const char* name;
    std::function<void(const SeenBoard&, const game::board::Move&)> play;
  };
  const Case cases[] = {
      {"release outside the window",
       [&](const SeenBoard& seen, const game::board::Move& m) {
         auto g = Gesture(seen, m);
         g.back().position = {-40, -60};
         Play(g);
       }},
      {"a second pointer",
       [&](const SeenBoard& seen, const game::board::Move& m) {
         auto g = Gesture(seen, m);
         std::vector<engine::InputEvent> both;
         for (size_t k = 0; k < g.size(); ++k) {
           both.push_back(g[k]);
           if (k == 1) both.push_back(event(T::PointerDown, {40, 40}, 1));
           if (k == 3) both.push_back(event(T::PointerUp, {900, 300}, 1));
         }
         for (const auto& e : both) Pointer().Push(e);
         Steps(static_cast<int>(both.size()) + 4);
       }},
      {"presses while a piece slides",
       [&](const SeenBoard& seen, const game::board::Move& m) {
         Play(Gesture(seen, m));
         for (int k = 0; k < 40; ++k) {
           // On every piece, the sliding one included, with short drags.
           size_t p = static_cast<size_t>(k) % seen.pieces.size();
           engine::Vec2 at = OnScreen(seen.pieces[p] ? seen.pieces[p]->transform().Position() : seen.pressPoints[p]);
           Play({event(T::PointerDown, at), event(T::PointerMove, at + engine::Vec2(0, 40)), event(T::PointerUp, at)});
         }
       }},
      {"a drag off the board",
       [&](const SeenBoard& seen, const game::board::Move& m) {
         game::board::Cell s = game::board::Step(m.dir);
         engine::Vec3 from = seen.pressPoints[static_cast<size_t>(m.piece)];
         std::vector<engine::InputEvent> g{event(T::PointerDown, OnScreen(from)), event(T::PointerMove, OnScreen(from))};
         for (int k = 1; k <= 12; ++k) {
           engine::Vec3 to = from + engine::Vec3(static_cast<float>(s.i), 0, static_cast<float>(s.j)) * (k * 1.0f);
           g.push_back(event(T::PointerMove, OnScreen({to.x, 0, to.z})));
         }
         g.push_back(event(T::PointerUp, g.back().position));
         Play(g);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ASSERT_TRUE(StepUntil(AtRest, 10));
    SeenBoard seen = Seen();
    auto plan = game::board::Solve(seen.model);
    ASSERT_TRUE(plan && !plan->empty());
    c.play(seen, plan->front());
    ExpectPiecesOnTheBoard(c.name);
    EXPECT_EQ(completions_, 0);
    // The level can still be won, and is counted once.
    ClearLevel();
    Steps(30);
    EXPECT_EQ(completions_, 1);
    EXPECT_EQ(PlayerPrefKeys::CurrentLevel(), kFirstGameLevel + 1);
  }
}

}  // namespace
