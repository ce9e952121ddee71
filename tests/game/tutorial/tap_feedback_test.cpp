// Tap rings in a level scene, tapped through the input source: none while the level is played,
// ten rings in rotation on the success screen, the eleventh tap reusing the first ring.

#include <set>

#include "engine/render/material.h"
#include "engine/ui/rect_layout.h"
#include "framework/ui/tap_feedback.h"
#include "framework/ui/tap_feedback_controller.h"
#include "shell/level_manager.h"
#include "tests/game/gameplay/level_fixture.h"

namespace {

using engine::Vec2;
using level_test::LevelTest;
using Qarv::Vantle::SceneManagement::LevelManager;
using Qarv::Vantle::UI::TapFeedback::TapFeedback;
using Qarv::Vantle::UI::TapFeedback::TapFeedbackController;

// One piece one cell below a hole: a drag up wins the level.
constexpr const char* kOne = R"({
  "size": [3, 3],
  "holes": [[1, 2]],
  "pieces": [ { "id": 0, "color": "Blue", "cells": [[1, 1]], "screw": [1, 1] } ]
})";

class TapFeedbackTest : public LevelTest {
 protected:
  void Tap(Vec2 p) {
    Finger().PushPointerDown(p.x, p.y);
    Steps(1);
    Finger().PushPointerUp(p.x, p.y);
    Steps(1);
  }
  static int Playing(const TapFeedbackController& c) {
    int n = 0;
    for (const auto& ring : c.particleList) n += ring->gameObject().ActiveSelf() ? 1 : 0;
    return n;
  }
  /// The i-th of a row of tap points across the upper screen, clear of every button.
  Vec2 Point(int i) const {
    return {eng->ScreenWidth() * (0.08f + 0.08f * static_cast<float>(i)), eng->ScreenHeight() * 0.68f};
  }
};

TEST_F(TapFeedbackTest, NoRingDuringPlayTenRingsInTurnOnTheSuccessScreen) {
  AddLevel("One", kOne);
  Play("One", 3, 3);
  auto* controller = engine::FindObjectOfType<TapFeedbackController>();
  ASSERT_NE(controller, nullptr);
  ASSERT_EQ(controller->particleList.size(), 10u);
  EXPECT_EQ(Playing(*controller), 0);

  ASSERT_TRUE(LevelManager::IsLevelPlaying);
  Tap(Point(0));
  EXPECT_EQ(Playing(*controller), 0);

  DragPiece(0, {0, 0, 1});
  Run(3.0f);
  ASSERT_FALSE(LevelManager::IsLevelPlaying) << "the level was not won";

  // Ten taps within one ring's time: ten different rings, each where it was tapped.
  for (int i = 0; i < 10; ++i) Tap(Point(i));
  ASSERT_LT(20 / 60.0f, controller->animationTime);
  EXPECT_EQ(Playing(*controller), 10);
  for (int i = 0; i < 10; ++i) {
    TapFeedback& ring = *controller->particleList[static_cast<size_t>(i)];
    const Vec2 at = engine::ui::GetScreenPosition(*ring.RingRect());
    EXPECT_NEAR(at.x, Point(i).x, 0.5f) << "ring " << i;
    EXPECT_GT(ring.RingMaterial()->GetFloat(TapFeedback::kRadius), 0) << "ring " << i;
  }
  // Every ring animates its own material.
  std::set<const engine::Material*> materials;
  for (const auto& ring : controller->particleList) materials.insert(ring->RingMaterial());
  EXPECT_EQ(materials.size(), 10u);

  // The eleventh reuses the first, moving it and playing it from the start.
  Tap(Point(10));
  TapFeedback& first = *controller->particleList[0];
  EXPECT_NEAR(engine::ui::GetScreenPosition(*first.RingRect()).x, Point(10).x, 0.5f);
  EXPECT_LT(first.CurrentTime(), 3 / 60.0f + 1e-4f);
  EXPECT_EQ(Playing(*controller), 10);

  // Played out: every ring off, its radius back to nothing.
  Run(controller->animationTime + 0.1f);
  EXPECT_EQ(Playing(*controller), 0);
  for (const auto& ring : controller->particleList) EXPECT_EQ(ring->RingMaterial()->GetFloat(TapFeedback::kRadius), 0);
}

}  // namespace
