// The built-in player on a tutorial level: it honours the step gate as a player must, clearing
// piece 0, then piece 1, then the rest, although its plan for the board would start elsewhere.

#include <algorithm>
#include <fstream>
#include <vector>

#include "game/autoplay/autoplay_player.h"
#include "game/tutorial/ftue_ui.h"
#include "tests/game/gameplay/level_fixture.h"

namespace {

using level_test::LevelTest;
using QarvVantle::UI::Scripts::FtueUI;

// Three single-cell pieces below their holes, listed from the highest number down, so that a
// plan that follows the file's order starts with piece 2.
constexpr const char* kReversed = R"({
  "size": [5, 5],
  "holes": [[0, 2], [2, 2], [4, 2]],
  "pieces": [
    { "id": 2, "color": "Pink", "cells": [[0, 1]], "screw": [0, 1] },
    { "id": 1, "color": "Green", "cells": [[2, 1]], "screw": [2, 1] },
    { "id": 0, "color": "Orange", "cells": [[4, 1]], "screw": [4, 1] }
  ]
})";

TEST_F(LevelTest, AutoplayClearsTheTutorialPiecesFirstInTheirOrder) {
  AddLevel("Reversed", kReversed);
  std::ofstream(AssetsDir() / "scenes" / "Reversed.json")
      << R"({"objects": [{"board": "Reversed"}, {"template": "LevelSystems"}, {"template": "GameplaySystems"},
            {"template": "LevelUI"}, {"name": "FtueUI", "components": [{"type": "FtueUI"}],
             "children": [{"name": "Step0", "active": false}, {"name": "Step1", "active": false}]}]})";
  Play("Reversed", 5, 5);
  ASSERT_EQ(FtueUI::FTUE(), 0);
  auto& player = eng->AddSubsystem<game::autoplay::AutoplayPlayer>(nullptr);
  std::vector<int> order;
  for (int frame = 0; frame < 60 * 20 && order.size() < 3; ++frame) {
    Steps(1);
    for (int id = 0; id < 3; ++id)
      if (!Piece(id)->gameObject().ActiveSelf() && std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(FtueUI::FTUE(), 2);
  // One move a piece: no press on a piece the tutorial does not allow yet.
  EXPECT_EQ(player.MovesPlayed(), 3);
  EXPECT_EQ(player.Failure(), "");
}

}  // namespace
