// The tutorial played through the input source: the step gate and its advance on a real board,
// the shipped tutorial scenes' hands showing moves that clear their pieces, and the hand's path
// timing (presses, lifts, restarts, the game's time scale).

#include <cmath>
#include <fstream>
#include <string>

#include "engine/core/time.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/canvas.h"
#include "game/tutorial/ftue_ui.h"
#include "game/tutorial/path_ftue.h"
#include "tests/game/gameplay/level_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using level_test::LevelTest;
using QarvVantle::UI::Scripts::FtueUI;

// 5 × 5: three single-cell pieces, each one cell below a hole; a drag up clears it.
constexpr const char* kThree = R"({
  "size": [5, 5],
  "holes": [[0, 2], [2, 2], [4, 2]],
  "pieces": [
    { "id": 0, "color": "Orange", "cells": [[0, 1]], "screw": [0, 1] },
    { "id": 1, "color": "Green", "cells": [[2, 1]], "screw": [2, 1] },
    { "id": 2, "color": "Pink", "cells": [[4, 1]], "screw": [4, 1] }
  ]
})";

// A tutorial with two plain step children (switched off, as authored).
constexpr const char* kTutorialObject = R"({"name": "FtueUI", "components": [{"type": "FtueUI"}],
  "children": [{"name": "Step0", "active": false}, {"name": "Step1", "active": false}]})";

class TutorialTest : public LevelTest {
 protected:
  /// A level of board kThree whose scene also holds `extra` (an object entry), named "Three".
  void AddThree(const std::string& extra) {
    AddLevel("Three", kThree);
    std::ofstream(AssetsDir() / "scenes" / "Three.json")
        << R"({"objects": [{"board": "Three"}, {"template": "LevelSystems"}, {"template": "GameplaySystems"},
              {"template": "LevelUI"})" << (extra.empty() ? "" : ", " + extra) << "]}";
  }
  static bool StepShown(int index) {
    FtueUI* ftue = FtueUI::Instance();
    return ftue && ftue->transform().GetChild(index)->gameObject().ActiveSelf();
  }
  /// Presses piece `id` and slides it up one cell (clearing it when it may be picked).
  void TryClear(int id) {
    DragPiece(id, {0, 0, 1});
    Run(0.8f);
  }
  static bool Cleared(int id) { return !Piece(id)->gameObject().ActiveSelf(); }
};

TEST_F(TutorialTest, FreshInstallTeachesPieceZeroThenOneThenFreesAll) {
  AddThree(kTutorialObject);
  Play("Three", 5, 5);
  EXPECT_EQ(FtueUI::FTUE(), 0);
  EXPECT_TRUE(StepShown(0));
  EXPECT_FALSE(StepShown(1));

  // Step 0: pieces 2 and 1 cannot be picked (no select sound, no move), piece 0 can.
  const int64_t selects = Plays(2);
  TryClear(2);
  TryClear(1);
  EXPECT_FALSE(Cleared(2));
  EXPECT_FALSE(Cleared(1));
  EXPECT_EQ(Plays(2), selects);
  EXPECT_EQ(Input()->moveCount, 0);
  TryClear(0);
  ASSERT_TRUE(Cleared(0));
  EXPECT_EQ(Plays(2), selects + 1);
  EXPECT_EQ(FtueUI::FTUE(), 1);
  EXPECT_FALSE(StepShown(0));
  EXPECT_TRUE(StepShown(1));

  // Step 1: only piece 1.
  TryClear(2);
  EXPECT_FALSE(Cleared(2));
  TryClear(1);
  ASSERT_TRUE(Cleared(1));
  EXPECT_EQ(FtueUI::FTUE(), 2);
  EXPECT_FALSE(StepShown(0));
  EXPECT_FALSE(StepShown(1));

  // Done: any piece.
  TryClear(2);
  EXPECT_TRUE(Cleared(2));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Ftue"), 2);
}

TEST_F(TutorialTest, LevelStartResetsAnUnfinishedTutorialButNotAFinishedOne) {
  struct Case {
    int32_t stored;
    int32_t afterStart;
    bool childZeroShown;
  };
  const Case cases[] = {{1, 0, true}, {0, 0, true}, {-3, 0, true}, {2, 2, false}, {7, 7, false}};
  AddThree(kTutorialObject);
  for (const Case& c : cases) {
    FtueUI::SetFTUE(c.stored);
    Play("Three", 5, 5);
    EXPECT_EQ(FtueUI::FTUE(), c.afterStart) << "stored " << c.stored;
    EXPECT_EQ(StepShown(0), c.childZeroShown) << "stored " << c.stored;
    EXPECT_FALSE(StepShown(1)) << "stored " << c.stored;
  }
}

TEST_F(TutorialTest, RestartAtStepOneTeachesTheFirstMoveAgain) {
  AddThree(kTutorialObject);
  Play("Three", 5, 5);
  TryClear(0);
  ASSERT_EQ(FtueUI::FTUE(), 1);
  Play("Three", 5, 5);
  EXPECT_EQ(FtueUI::FTUE(), 0);
  EXPECT_TRUE(StepShown(0));
  EXPECT_FALSE(StepShown(1));
  TryClear(1);
  EXPECT_FALSE(Cleared(1));
  TryClear(0);
  EXPECT_TRUE(Cleared(0));
}

TEST_F(TutorialTest, ALevelWithoutATutorialHoldsNoPieceBack) {
  AddThree("");
  FtueUI::SetFTUE(1);
  Play("Three", 5, 5);
  TryClear(2);
  EXPECT_TRUE(Cleared(2));
  EXPECT_EQ(FtueUI::FTUE(), 1);
}

// The hand of each shipped tutorial step shows a move that, made with a finger, clears its piece:
// the press (first pressed point) lies on the piece, the glide while pressed is the drag.
TEST_F(TutorialTest, ShippedTutorialHandsShowMovesThatClearTheirPieces) {
  const std::string tutorials[] = {"Tutorial1", "Tutorial2"};
  for (const std::string& scene : tutorials) {
    SCOPED_TRACE(scene);
    std::string error;
    ASSERT_TRUE(eng->Scenes().LoadNow(scene, engine::LoadSceneMode::Single, &error)) << error;
    Steps(3);
    FtueUI* ftue = FtueUI::Instance();
    ASSERT_NE(ftue, nullptr);
    for (int step = 0; step < 2; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      ASSERT_TRUE(StepShown(step));
      auto* path = ftue->transform().GetChild(step)->gameObject().GetComponent<PathFtue>();
      ASSERT_NE(path, nullptr);
      const PathFtue::PathPoint* press = nullptr;
      const PathFtue::PathPoint* lift = nullptr;
      for (const auto& p : path->points) {
        if (!press && p.shouldFingerPress) press = &p;
        else if (press && !lift && !p.shouldFingerPress) lift = &p;
      }
      ASSERT_TRUE(press && lift && press->target && lift->target);
      const Vec3 from = press->target->transform().Position(), to = lift->target->transform().Position();
      // The hand's press point is on the piece's screen spot.
      const Vec3 centre = Piece(step)->transform().Position();
      EXPECT_LT((Screen({from.x, 0, from.z}) - Screen({centre.x, 0, centre.z})).Length(), 40.0f);
      Drag({from.x, 0, from.z}, {to.x - from.x, 0, to.z - from.z}, 6);
      Run(3.5f);
      EXPECT_FALSE(Piece(step)->gameObject().ActiveSelf()) << "the hand's move does not clear piece " << step;
    }
    EXPECT_EQ(FtueUI::FTUE(), 2);
    FtueUI::SetFTUE(0);
  }
}

// ---- the hand's path ----------------------------------------------------------------------

// A hand on a canvas with three rect targets: 300 units apart, glides of 1 s at speed 300.
constexpr const char* kPathScene = R"({"objects": [
  {"name": "Canvas", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
   "components": [{"type": "Canvas"}],
   "children": [
     {"id": 1, "name": "P1", "rect": {"anchoredPosition": [300, 0]}},
     {"id": 2, "name": "P2", "rect": {"anchoredPosition": [300, 300]}},
     {"id": 3, "name": "P3", "rect": {"anchoredPosition": [0, 300]}},
     {"name": "Path", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [{"type": "PathFtue", "handT": {"ref": 4}, "isLooped": LOOPED, "points": [
        {"target": {"ref": 1}, "handSpeed": 300},
        {"target": {"ref": 2}, "handSpeed": 300, "shouldFingerPress": true},
        {"target": {"ref": 3}, "handSpeed": 300}]}],
      "children": [{"id": 4, "name": "Hand", "rect": {"anchoredPosition": [300, 0], "sizeDelta": [50, 50]}}]}
   ]}
]})";

class PathTest : public LevelTest {
 protected:
  void Load(bool looped) {
    std::string scene = kPathScene;
    scene.replace(scene.find("LOOPED"), 6, looped ? "true" : "false");
    std::ofstream(AssetsDir() / "scenes" / "PathScene.json") << scene;
    std::string error;
    ASSERT_TRUE(eng->Scenes().LoadNow("PathScene", engine::LoadSceneMode::Single, &error)) << error;
    hand_ = engine::FindObjectOfType<PathFtue>()->handT.Get();
    start_ = engine::Time::RealtimeSinceStartup();
  }
  /// Runs until `seconds` of real time after the load.
  void RunTo(double seconds) {
    while (engine::Time::RealtimeSinceStartup() - start_ < seconds - 1e-6) Steps(1);
  }
  Vec2 Pos() const { return hand_->AnchoredPosition(); }
  /// How far the hand is turned, in degrees (0: upright; the press turns it about 33°).
  float Turn() const {
    const float w = std::fabs(hand_->LocalRotation().w);
    return 2.0f * std::acos(std::fmin(w, 1.0f)) * 57.29578f;
  }
  static constexpr float kPressTurn = 33.4f;
  engine::RectTransform* hand_ = nullptr;
  double start_ = 0;
};

TEST_F(PathTest, ThreePointsGlideGlidePressGlideLiftThenStartOver) {
  for (bool looped : {false, true}) {
    SCOPED_TRACE(looped ? "looped" : "not looped");
    Load(looped);
    // Glide to P1 takes nothing (the hand is there); the glide to P2 runs 0–1 s.
    RunTo(0.5);
    EXPECT_NEAR(Pos().x, 300, 0.01f);
    EXPECT_GT(Pos().y, 10);
    EXPECT_LT(Pos().y, 290);
    EXPECT_NEAR(Turn(), 0, 0.1f);
    // Press at P2: 0.4 s of turning, the next glide 0.1 s before it ends.
    RunTo(1.2);
    EXPECT_NEAR(Pos().x, 300, 0.01f);
    EXPECT_NEAR(Pos().y, 300, 0.01f);
    EXPECT_GT(Turn(), 3);
    EXPECT_LT(Turn(), kPressTurn - 3);
    // Pressed glide to P3 (about 1.3–2.3 s).
    RunTo(1.9);
    EXPECT_NEAR(Pos().y, 300, 0.01f);
    EXPECT_GT(Pos().x, 10);
    EXPECT_LT(Pos().x, 290);
    EXPECT_NEAR(Turn(), kPressTurn, 1);
    // Lift at P3 (about 2.3–2.5 s).
    RunTo(2.42);
    EXPECT_NEAR(Pos().x, 0, 0.01f);
    EXPECT_NEAR(Pos().y, 300, 0.01f);
    EXPECT_GT(Turn(), 3);
    EXPECT_LT(Turn(), kPressTurn - 3);
    // Then the path starts over: a jump to P1 and the glide to P2 again, or, looped, a glide
    // back from P3 to P1 (424 units, 1.41 s).
    RunTo(2.9);
    EXPECT_NEAR(Turn(), 0, 0.1f);
    if (!looped) {
      EXPECT_NEAR(Pos().x, 300, 0.01f);
      EXPECT_GT(Pos().y, 10);
      EXPECT_LT(Pos().y, 290);
    } else {
      EXPECT_NEAR(Pos().x + Pos().y, 300, 0.5f);
      EXPECT_GT(Pos().x, 10);
      EXPECT_LT(Pos().x, 290);
    }
  }
}

TEST_F(PathTest, HandKeepsRealSpeedWhateverTheTimeScale) {
  struct Sample {
    Vec2 half, end;
  };
  Sample at[2];
  const float scales[] = {1.0f, 0.5f};
  for (int k = 0; k < 2; ++k) {
    engine::Time::SetTimeScale(scales[k]);
    Load(false);
    RunTo(0.5);
    at[k].half = Pos();
    RunTo(1.9);
    at[k].end = Pos();
  }
  engine::Time::SetTimeScale(1);
  EXPECT_NEAR(at[1].half.y, at[0].half.y, 0.5f);
  EXPECT_NEAR(at[1].end.x, at[0].end.x, 0.5f);
  EXPECT_GT(at[1].half.y, 10);
}

TEST_F(PathTest, SwitchedOffTheHandStopsAndWaitsAtTheFirstPoint) {
  Load(false);
  RunTo(1.9);
  auto* path = engine::FindObjectOfType<PathFtue>();
  path->gameObject().SetActive(false);
  Steps(1);
  EXPECT_NEAR(Pos().x, 300, 0.01f);
  EXPECT_NEAR(Pos().y, 0, 0.01f);
  EXPECT_NEAR(Turn(), 0, 0.1f);
  Steps(30);
  EXPECT_NEAR(Pos().y, 0, 0.01f);
  // On again, it starts the path over from the first point.
  path->gameObject().SetActive(true);
  Run(0.4f);
  EXPECT_NEAR(Pos().x, 300, 0.01f);
  EXPECT_GT(Pos().y, 10);
}

}  // namespace
