// A piece on a real board, played through the input source: the board direction of a drag, the
// three release classes, a slide into another piece, a slide onto a board screw, gold pieces,
// the combo pop-up, the sound switch, static obstacles leaving the view, and dynamic obstacles.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/storage/player_prefs.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "game/gameplay/obstacle_object.h"
#include "framework/utilities/particle_pooler.h"
#include "engine/render/particle_effect.h"
#include "game/managers/combo_pop_up.h"
#include "shell/level_manager.h"
#include "shell/player_pref_keys.h"
#include "shell/ui/ui_manager.h"
#include "tests/game/gameplay/level_fixture.h"

namespace {

using engine::Vec3;
using level_test::LevelTest;
using Main::Scripts::GamePlay::Object::PlayableObject;
using Main::Scripts::GamePlay::Obstacle::ObstacleObject;
using Main::Scripts::Managers::Audio::AudioManager;
using Qarv::Vantle::SceneManagement::LevelManager;

// 5 × 6. Piece 0 reaches the hole at (4, 1) two cells to its right; piece 1 runs into piece 2 two
// cells to its right; gold piece 2 reaches the hole at (4, 5) two cells up; a dynamic obstacle
// sits in the free left column.
constexpr const char* kPlayground = R"({
  "size": [5, 6],
  "holes": [[4, 1], [4, 5]],
  "pieces": [
    { "id": 0, "color": "Red", "cells": [[1, 1], [2, 1]], "screw": [2, 1] },
    { "id": 1, "color": "Blue", "cells": [[1, 3], [2, 3]], "screw": [1, 3] },
    { "id": 2, "color": "Yellow", "cells": [[4, 3]], "screw": [4, 3], "gold": true }
  ],
  "obstacles": [ { "kind": "dynamic", "cell": [0, 5] } ]
})";

// 5 × 3. Piece 0's way to its hole passes over a stud (a static obstacle).
constexpr const char* kStud = R"({
  "size": [5, 3],
  "holes": [[4, 1]],
  "pieces": [ { "id": 0, "color": "Red", "cells": [[0, 1], [1, 1]], "screw": [1, 1] } ],
  "obstacles": [ { "kind": "static", "cell": [3, 1] } ]
})";

// 5 × 5. Four single-cell pieces, each one cell below a hole.
constexpr const char* kCombo = R"({
  "size": [5, 5],
  "holes": [[0, 1], [2, 1], [4, 1], [2, 4]],
  "pieces": [
    { "id": 0, "color": "Orange", "cells": [[0, 0]], "screw": [0, 0] },
    { "id": 1, "color": "Green", "cells": [[2, 0]], "screw": [2, 0] },
    { "id": 2, "color": "Pink", "cells": [[4, 0]], "screw": [4, 0] },
    { "id": 3, "color": "Purple", "cells": [[2, 3]], "screw": [2, 3] }
  ]
})";

TEST(PieceDirection, EachAxisBeyondTheThresholdPicksABoardDirection) {
  struct Case {
    float x, z;
    Vec3 direction;
  };
  const Case cases[] = {
      {-0.5f, 0.1f, {1, 0, 0}},    // the finger moved towards +x
      {0.5f, 0, {-1, 0, 0}},
      {0, 0.31f, {0, 0, -1}},
      {0, -0.31f, {0, 0, 1}},
      {-0.5f, -0.5f, {1, 0, 1}},   // beyond on both axes: diagonal
      {0.2f, 0.2f, {0, 0, 0}},     // within ±0.3: no direction
      {0.3f, -0.3f, {0, 0, 0}},    // the threshold itself is inside
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlayableObject::Direction(c.x, c.z), c.direction) << "drag (" << c.x << ", " << c.z << ")";
}

TEST_F(LevelTest, ReleasesReturnDecideOrSlideByDragLength) {
  AddLevel("Playground", kPlayground);
  Play("Playground", 5, 6);
  PlayableObject* p1 = Piece(1);
  ASSERT_NE(p1, nullptr);
  const Vec3 rest = p1->transform().Position();

  // A tap: one move, back exactly to where it was picked up, selectable again.
  DragPiece(1, {0, 0, 0});
  EXPECT_EQ(Input()->moveCount, 1);
  Run(0.5f);
  EXPECT_EQ(p1->transform().Position(), rest);
  EXPECT_TRUE(Resting(*p1));

  // A medium drag (at least the swipe threshold, at most 0.3 m): it decides at its rest position.
  DragPiece(1, {0.25f, 0, 0});
  EXPECT_EQ(Input()->moveCount, 2);
  EXPECT_FALSE(p1->isMovement);
  Run(0.5f);
  EXPECT_LT(Distance(p1->transform().Position(), rest), 1e-3f);
  EXPECT_TRUE(Resting(*p1));

  // A long drag slides piece 0 two cells to the right onto its hole: cleared.
  DragPiece(0, {1, 0, 0});
  EXPECT_EQ(Input()->moveCount, 3);
  EXPECT_TRUE(Piece(0)->isMovement);
  Run(2.5f);
  EXPECT_TRUE(Piece(0)->screwObjectKillCheck);
  EXPECT_FALSE(Piece(0)->gameObject().ActiveSelf());
  EXPECT_EQ(Level()->_playableCount, 1);
}

TEST_F(LevelTest, ASlideIntoAnotherPieceHaltsBumpsOnceAndCountsOneWrongMove) {
  AddLevel("Playground", kPlayground);
  Play("Playground", 5, 6);
  PlayableObject* p1 = Piece(1);
  const Vec3 rest = p1->transform().Position();
  const int64_t bumps = Plays(AudioManager::kBump);
  DragPiece(1, {1, 0, 0});
  Run(3);
  EXPECT_LT(Distance(p1->transform().Position(), rest), 1e-3f) << "it snaps back to its rest position";
  EXPECT_TRUE(Resting(*p1));
  EXPECT_FALSE(p1->screwObjectKillCheck);
  EXPECT_TRUE(Piece(2)->gameObject().ActiveSelf());
  EXPECT_EQ(Plays(AudioManager::kBump) - bumps, 1);
  EXPECT_EQ(Level()->wrongMoveCount, 1);
  EXPECT_EQ(Level()->_playableCount, 0);
}

// A piece switched off while it still touches the piece it bumped hears the contact end once it
// is off: its bump guard cannot run any more, and that is no error to report.
TEST_F(LevelTest, APieceSwitchedOffWhileTouchingTheOneItBumpedLogsNoError) {
  AddLevel("Playground", kPlayground);
  Play("Playground", 5, 6);
  const int64_t bumps = Plays(AudioManager::kBump);
  DragPiece(1, {1, 0, 0});
  for (int i = 0; i < 120 && Plays(AudioManager::kBump) == bumps; ++i) Steps(1);
  ASSERT_EQ(Plays(AudioManager::kBump) - bumps, 1);
  Piece(1)->gameObject().SetActive(false);
  Steps(3);
  EXPECT_FALSE(Logged("Routine not started"));
}

TEST_F(LevelTest, AGoldPieceClearedRaisesTheStarCountByOne) {
  AddLevel("Playground", kPlayground);
  engine::PlayerPrefs::SetInt("StarCount", 4);
  Play("Playground", 5, 6);
  DragPiece(0, {1, 0, 0});  // a basic piece leaves the stars alone
  Run(2.5f);
  EXPECT_EQ(PlayerPrefKeys::StarCount(), 4);
  DragPiece(2, {0, 0, 1});
  Run(2.5f);
  EXPECT_TRUE(Piece(2)->screwObjectKillCheck);
  EXPECT_EQ(PlayerPrefKeys::StarCount(), 5);
  // Cleared at the end of a slide, while wobbling: once switched off nothing animates it any more.
  EXPECT_FALSE(Piece(2)->gameObject().ActiveSelf());
  EXPECT_FALSE(engine::Tweens::IsTweening(Piece(2)->transform()));
}

TEST_F(LevelTest, ClearingEveryPieceFillsTheBarAndWinsOnce) {
  AddLevel("Combo", kCombo);
  engine::PlayerPrefs::SetInt("CurrentLevel", 3);
  engine::PlayerPrefs::SetInt("ReachedLevel", 3);
  int completions = 0;
  LevelManager::LevelComplete.Add([&completions] { ++completions; });
  Play("Combo", 5, 5);
  auto* combo = Main::Scripts::UI::ComboPopUp::Instance();
  ASSERT_NE(combo, nullptr);
  std::vector<std::string> shown;
  // Three clears in quick succession count up; after a pause of 3 s the count starts again.
  for (int id : {0, 1, 2}) {
    DragPiece(id, {0, 0, 1});
    Run(0.8f);
    ASSERT_TRUE(Piece(id)->screwObjectKillCheck) << "piece " << id;
    shown.push_back(combo->comboValueText->GetText());
  }
  Run(3);
  DragPiece(3, {0, 0, 1});
  Run(0.8f);
  shown.push_back(combo->comboValueText->GetText());
  EXPECT_EQ(shown, (std::vector<std::string>{"X2", "X3", "X4", "X2"}));
  EXPECT_EQ(completions, 0) << "not before the bar has filled";
  Run(2);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(PlayerPrefKeys::CurrentLevel(), 4);
  EXPECT_EQ(Plays(AudioManager::kWin), 1);
  auto* ui = Qarv::Vantle::UI::UIManager::Instance();
  EXPECT_TRUE(ui->InGameUI()->successPanel->ActiveSelf());
  Run(3);
  EXPECT_EQ(completions, 1) << "the level is won once";
}

TEST_F(LevelTest, WithTheSoundSwitchedOffNoGameSoundPlays) {
  AddLevel("Playground", kPlayground);
  engine::PlayerPrefs::SetInt("SoundState", 0);
  Play("Playground", 5, 6);
  DragPiece(1, {1, 0, 0});  // select and bump
  DragPiece(0, {1, 0, 0});  // select and clear
  Run(3);
  ASSERT_TRUE(Piece(0)->screwObjectKillCheck);
  for (int sound = 0; sound < 4; ++sound) EXPECT_EQ(Plays(sound), 0) << "sound " << sound;

  engine::PlayerPrefs::SetInt("SoundState", 1);
  DragPiece(2, {0, 0, 1});
  Run(3);
  EXPECT_EQ(Plays(AudioManager::kSelect), 1);
  EXPECT_EQ(Plays(AudioManager::kClear), 1);
}

TEST_F(LevelTest, AStaticObstacleBumpsOnceAndDoesNotStopTheSlide) {
  AddLevel("Stud", kStud);
  Play("Stud", 5, 3);
  auto* pooler = Qarv::Vantle::Utilities::ParticlePooler::Instance();
  ASSERT_NE(pooler, nullptr);
  auto playing = [&] {
    int n = 0;
    for (auto& fx : pooler->PoolDictionary["Obstacle"]) n += fx && fx->gameObject().ActiveSelf() && fx->IsPlaying();
    return n;
  };
  const int64_t bumps = Plays(AudioManager::kBump);
  DragPiece(0, {1, 0, 0});
  int most = 0;
  for (int frame = 0; frame < 180; ++frame) {
    Steps(1);
    most = std::max(most, playing());
  }
  EXPECT_TRUE(Piece(0)->screwObjectKillCheck) << "the stud does not stop the piece";
  EXPECT_EQ(Plays(AudioManager::kBump) - bumps, 1);
  EXPECT_EQ(most, 1) << "one dust effect for the one contact";
  EXPECT_EQ(Level()->wrongMoveCount, 0) << "obstacles are never wrong moves";
}

TEST_F(LevelTest, OneHoleClearsOnePieceAfterAnother) {
  AddLevel("Shared", R"({
    "size": [5, 5],
    "holes": [[2, 2]],
    "pieces": [
      { "id": 0, "color": "Red", "cells": [[2, 0]], "screw": [2, 0] },
      { "id": 1, "color": "Blue", "cells": [[0, 2]], "screw": [0, 2] },
      { "id": 2, "color": "Green", "cells": [[2, 4]], "screw": [2, 4] }
    ]
  })");
  Play("Shared", 5, 5);
  const Vec3 moves[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}};
  for (int id = 0; id < 3; ++id) {
    DragPiece(id, moves[id]);
    Run(3);
    EXPECT_TRUE(Piece(id)->screwObjectKillCheck) << "piece " << id;
  }
}

TEST_F(LevelTest, AStaticObstacleSwitchesOffWhenTheViewLeavesIt) {
  // It keeps its last view test while nothing it depends on changed: each change of the camera
  // or of the screen must still reach it.
  struct Case {
    const char* name;
    std::function<void(engine::Camera&)> change;
  };
  const std::vector<Case> cases = {
      {"nothing changed", nullptr},
      {"camera moved aside", [](engine::Camera& c) { c.transform().Translate({60, 0, 0}, engine::Space::World); }},
      {"camera's parent moved",
       [](engine::Camera& c) { c.transform().Parent()->Translate({0, 0, 80}, engine::Space::World); }},
      {"camera turned away", [](engine::Camera& c) { c.transform().Rotate({0, 180, 0}, engine::Space::World); }},
      {"field of view narrowed", [](engine::Camera& c) { c.SetFieldOfView(0.5f); }},
      {"orthographic and tiny", [](engine::Camera& c) { c.SetOrthographic(true); c.SetOrthographicSize(0.01f); }},
      {"viewport a sliver", [](engine::Camera& c) { c.SetViewportRect({0, 0, 0.01f, 1}); }},
      {"screen a sliver", [this](engine::Camera&) { eng->SetScreenSize(4, 2000); }},
  };
  AddLevel("Stud", kStud);
  const int width = eng->ScreenWidth(), height = eng->ScreenHeight();
  for (const auto& c : cases) {
    Play("Stud", 5, 3);
    auto obstacles = engine::FindObjectsOfType<ObstacleObject>();
    ASSERT_EQ(obstacles.size(), 1u) << c.name;
    engine::Ref<ObstacleObject> o(obstacles[0]);
    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(cam->transform().Parent(), nullptr) << "the level's camera sits under its systems";
    Steps(5);
    ASSERT_TRUE(o->gameObject().ActiveSelf()) << c.name << ": in view at the start";
    if (c.change) c.change(*cam);
    Steps(2);
    EXPECT_EQ(o->gameObject().ActiveSelf(), c.change == nullptr) << c.name;
    eng->SetScreenSize(width, height);
  }
}

TEST_F(LevelTest, ADynamicObstacleDriftsShakesWhenPressedAndLeavesTheView) {
  AddLevel("Playground", kPlayground);
  Play("Playground", 5, 6);
  auto obstacles = engine::FindObjectsOfType<ObstacleObject>();
  ASSERT_EQ(obstacles.size(), 1u);
  ObstacleObject* o = obstacles[0];
  const float z0 = o->transform().Position().z;
  Run(0.3f);
  const Vec3 p = o->transform().Position();
  EXPECT_LT(p.z, z0) << "it drifts towards -z";
  // A press on it shakes its model and pauses the drift.
  Finger().PushPointerDown(Screen(p).x, Screen(p).y);
  Steps(2);
  EXPECT_TRUE(o->_isShake);
  Finger().PushPointerUp(Screen(p).x, Screen(p).y);
  Run(0.3f);
  EXPECT_FALSE(o->_isShake);
  EXPECT_EQ(o->transform().GetChild(0)->LocalRotation(), engine::Quat::Identity());
  Run(10);
  EXPECT_FALSE(o->gameObject().ActiveSelf()) << "switched off once out of the camera's view";
}

}  // namespace
