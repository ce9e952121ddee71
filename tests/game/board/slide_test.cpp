// What one slide does, step by step, as a table of small boards: the first event along the way
// decides, in the order piece contact, peg, screw or marker over a hole.

#include <gtest/gtest.h>

#include "game/board/board_model.h"

namespace game::board {
namespace {

struct PieceDef {
  std::vector<Cell> cells;
  Cell screw;
  std::vector<ModelRest> rests = {{}};
  int rest = 0;
  bool cleared = false;
};

// A 4 x 4 board (or `width` x 4) with the border ring (unless `border` is false) and pieces
// numbered in order.
BoardModel Model(std::vector<PieceDef> pieces, std::vector<Cell> holes, std::vector<Cell> pegs = {}, bool border = true,
                 int width = 4) {
  BoardModel m;
  m.width = width;
  m.height = 4;
  m.holes = std::move(holes);
  m.pegs = std::move(pegs);
  if (border)
    for (Cell c : BorderPegs(width, 4)) m.pegs.push_back(c);
  int id = 0;
  for (auto& d : pieces) m.pieces.push_back({id++, d.cells, d.screw, d.rests, d.rest, d.cleared});
  return m;
}

// A one-cell piece at (0, 0) whose start marker is the hole (3, 0) and whose second rest is two
// cells up with its marker on the hole (1, 2).
PieceDef TwoRests(int rest = 0) {
  return {{{0, 0}}, {0, 0}, {{{0, 0}, Cell{3, 0}}, {{0, 2}, Cell{1, 2}}}, rest};
}

struct SlideCase {
  const char* name;
  BoardModel model;
  int piece;
  Dir dir;
  SlideKind kind;
  int steps;
  int restOrBlocker = -1;  // NewRest: the rest; BlockedByPiece: the blocker
};

void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }

class SlideTable : public ::testing::TestWithParam<SlideCase> {};

TEST_P(SlideTable, FirstEventDecides) {
  const SlideCase& c = GetParam();
  SlideOutcome o = Slide(c.model, c.piece, c.dir);
  EXPECT_EQ(o.kind, c.kind) << o.why;
  EXPECT_EQ(o.steps, c.steps);
  if (c.kind == SlideKind::NewRest) EXPECT_EQ(o.rest, c.restOrBlocker);
  if (c.kind == SlideKind::BlockedByPiece) EXPECT_EQ(o.blocker, c.restOrBlocker);
  if (c.kind == SlideKind::Unreliable) EXPECT_FALSE(o.why.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SlideTable,
    ::testing::Values(
        SlideCase{"BlockedByPiece", Model({{{{0, 0}}, {0, 0}}, {{{2, 0}}, {2, 0}}}, {{3, 1}}), 0, Dir::PlusX,
                  SlideKind::BlockedByPiece, 2, 1},
        SlideCase{"BlockedByBorderPeg", Model({{{{0, 0}}, {0, 0}}}, {{3, 1}}), 0, Dir::MinusX, SlideKind::BlockedByPeg, 1},
        SlideCase{"BlockedByPegBeforeHoleBeyond", Model({{{{0, 0}}, {0, 0}}}, {{3, 0}}, {{2, 0}}), 0, Dir::PlusX,
                  SlideKind::BlockedByPeg, 2},
        SlideCase{"ClearedAtFirstHole", Model({{{{0, 0}}, {0, 0}}}, {{2, 0}, {3, 0}}), 0, Dir::PlusX, SlideKind::Cleared, 2},
        SlideCase{"LongPieceClearedWhenItsScrewArrives", Model({{{{0, 0}, {0, 1}, {0, 2}}, {0, 2}}}, {{0, 3}}), 0,
                  Dir::PlusZ, SlideKind::Cleared, 1},
        // Only the screw clears: a hole under another cell of the piece does nothing.
        SlideCase{"HoleUnderOtherCellIgnored", Model({{{{0, 0}, {0, 1}}, {0, 1}}}, {{1, 0}}), 0, Dir::PlusX,
                  SlideKind::BlockedByPeg, 4},
        // A piece lying on the hole stops the slide before the hole counts.
        SlideCase{"PieceBeatsHoleInSameStep", Model({{{{0, 0}}, {0, 0}}, {{{1, 0}, {1, 1}}, {1, 1}}}, {{1, 0}}), 0,
                  Dir::PlusX, SlideKind::BlockedByPiece, 1, 1},
        SlideCase{"PegBeatsHoleInSameStep", Model({{{{0, 0}, {1, 0}}, {0, 0}}}, {{1, 0}}, {{2, 0}}), 0, Dir::PlusX,
                  SlideKind::BlockedByPeg, 1},
        SlideCase{"ClearedPieceIsNoObstacle", Model({{{{0, 0}}, {0, 0}}, {{{2, 0}}, {2, 0}, {{}}, 0, true}}, {{3, 0}}), 0,
                  Dir::PlusX, SlideKind::Cleared, 3},
        SlideCase{"MarkerReachesItsRest", Model({TwoRests()}, {{3, 0}, {1, 2}}), 0, Dir::PlusZ, SlideKind::NewRest, 2, 1},
        SlideCase{"MarkerBackToStart", Model({TwoRests(1)}, {{3, 0}, {1, 2}}), 0, Dir::MinusZ, SlideKind::NewRest, 2, 0},
        // The current rest's marker is switched off: sliding along its own hole does nothing.
        SlideCase{"CurrentMarkerIgnored", Model({TwoRests(1)}, {{3, 0}, {1, 2}, {1, 3}}), 0, Dir::PlusZ,
                  SlideKind::BlockedByPeg, 2},
        SlideCase{"MarkerOnHoleAwayFromItsRest", Model({TwoRests()}, {{3, 0}, {1, 1}, {1, 2}}), 0, Dir::PlusZ,
                  SlideKind::Unreliable, 1},
        SlideCase{"ScrewAndMarkerInSameStep", Model({TwoRests()}, {{3, 0}, {0, 2}, {1, 2}}), 0, Dir::PlusZ,
                  SlideKind::Unreliable, 2},
        // A start rest without a marker keeps its marker under the screw: clearing from rest 2 is a toss-up.
        SlideCase{"MarkerlessStartRestUnderScrew",
                  Model({{{{0, 0}}, {0, 0}, {{{0, 0}, std::nullopt}, {{0, 2}, Cell{1, 2}}}, 1}}, {{1, 2}, {3, 2}}), 0,
                  Dir::PlusX, SlideKind::Unreliable, 1},
        SlideCase{"NoBorderLeavesBoard", Model({{{{0, 0}}, {0, 0}}}, {{3, 1}}, {}, false), 0, Dir::MinusX,
                  SlideKind::Unreliable, 2},
        // A hole right before another piece: the screw gets there first.
        SlideCase{"HoleJustBeforeAPiece",
                  Model({{{{0, 0}, {1, 0}, {2, 0}}, {2, 0}}, {{{5, 0}}, {5, 0}}}, {{4, 0}}, {}, true, 6), 0, Dir::PlusX,
                  SlideKind::Cleared, 2},
        SlideCase{"ClearedPieceNotPlayable", Model({{{{0, 0}}, {0, 0}, {{}}, 0, true}}, {}), 0, Dir::PlusX,
                  SlideKind::NotPlayable, 0},
        SlideCase{"IndexOutOfRange", Model({{{{0, 0}}, {0, 0}}}, {}), 1, Dir::PlusX, SlideKind::NotPlayable, 0},
        SlideCase{"BadRestIndex", Model({{{{0, 0}}, {0, 0}, {{}}, 3}}, {}), 0, Dir::PlusX, SlideKind::NotPlayable, 0}),
    [](const ::testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

TEST(Play, AppliesOnlyStateChanges) {
  BoardModel m = Model({TwoRests(), {{{2, 0}}, {2, 0}}}, {{3, 0}, {1, 2}, {2, 3}});
  EXPECT_EQ(Play(m, {1, Dir::MinusX}).kind, SlideKind::BlockedByPiece);
  EXPECT_EQ(m.CellsOf(1), (std::vector<Cell>{{2, 0}}));
  EXPECT_EQ(Play(m, {0, Dir::PlusZ}).kind, SlideKind::NewRest);
  EXPECT_EQ(m.pieces[0].rest, 1);
  EXPECT_EQ(m.CellsOf(0), (std::vector<Cell>{{0, 2}}));
  EXPECT_EQ(Play(m, {1, Dir::PlusZ}).kind, SlideKind::Cleared);
  EXPECT_TRUE(m.pieces[1].cleared);
  EXPECT_EQ(Play(m, {1, Dir::PlusZ}).kind, SlideKind::NotPlayable);
}

TEST(ToModel, AddsBorderAndStartsAtRestOne) {
  std::string error;
  auto b = ParseBoard(R"({"size": [2, 3], "holes": [[1, 2], [0, 2]], "pegs": [[1, 0]],
    "pieces": [{"id": 0, "color": "Green", "cells": [[0, 0], [0, 1]], "screw": [0, 0], "marker": [1, 2],
                "rests": [{"shift": [1, 1], "marker": [0, 2]}]}]})",
                      "boards/T.json", &error);
  ASSERT_TRUE(b) << error;
  BoardModel m = ToModel(*b);
  EXPECT_EQ(m.pegs.size(), 1u + 2 * 4 + 2 * 3);
  EXPECT_TRUE(m.IsPeg({-1, -1}) && m.IsPeg({2, 3}) && m.IsPeg({1, 0}) && m.IsPeg({-1, 1}));
  EXPECT_FALSE(m.IsPeg({0, 0}) || m.IsPeg({1, 1}));
  ASSERT_EQ(m.pieces.size(), 1u);
  EXPECT_EQ(m.pieces[0].rest, 0);
  ASSERT_EQ(m.pieces[0].rests.size(), 2u);
  EXPECT_EQ(m.pieces[0].rests[1].shift, (Cell{1, 1}));
  EXPECT_EQ(m.pieces[0].rests[0].marker, (Cell{1, 2}));
}

}  // namespace
}  // namespace game::board
