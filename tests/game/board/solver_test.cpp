// The solver: shortest solutions that never bump, the order of moves where pieces block one
// another, rests on the way, unsolvable boards, the state limit and unreliable slides reported.

#include <gtest/gtest.h>

#include "game/board/solver.h"

namespace game::board {
namespace {

BoardModel Parsed(const char* text) {
  std::string error;
  auto b = ParseBoard(text, "boards/T.json", &error);
  EXPECT_TRUE(b) << error;
  return b ? ToModel(*b) : BoardModel{};
}

// Plays `moves` on a copy of `m`: every move must clear a piece or move it to a rest, and the
// board must end empty.
void ExpectClears(const BoardModel& m, const std::vector<Move>& moves) {
  BoardModel play = m;
  for (const Move& mv : moves) {
    SlideKind k = Play(play, mv).kind;
    EXPECT_TRUE(k == SlideKind::Cleared || k == SlideKind::NewRest) << Describe(m, mv);
  }
  for (const ModelPiece& p : play.pieces) EXPECT_TRUE(p.cleared) << "piece id " << p.id << " left";
}

// Piece 0 can only leave by +x, through the cell piece 1 covers; piece 1 leaves by +z. The blocked
// first move (0 +x) comes first in the solver's order, so a solver that played it would bump.
constexpr const char* kOrderMatters = R"({
  "size": [3, 3], "holes": [[2, 0], [1, 2]],
  "pieces": [
    { "id": 0, "color": "Red", "cells": [[0, 0]], "screw": [0, 0] },
    { "id": 1, "color": "Blue", "cells": [[1, 0], [1, 1]], "screw": [1, 1] }
  ]})";

TEST(Solver, BlockingPieceGoesFirst) {
  BoardModel m = Parsed(kOrderMatters);
  auto moves = Solve(m);
  ASSERT_TRUE(moves);
  EXPECT_EQ(*moves, (std::vector<Move>{{1, Dir::PlusZ}, {0, Dir::PlusX}}));
  ExpectClears(m, *moves);
}

// Piece 0's screw reaches no hole from the start; it must first ride up to its second rest (its
// marker there on hole [2, 2]), from where +x clears it. Piece 1 is in the way up until cleared.
constexpr const char* kRestOnTheWay = R"({
  "size": [4, 4], "holes": [[1, 1], [2, 2]],
  "pieces": [
    { "id": 0, "color": "Green", "cells": [[0, 0]], "screw": [0, 0], "marker": [1, 1],
      "rests": [ { "shift": [0, 2], "marker": [2, 2] } ] },
    { "id": 1, "color": "Pink", "cells": [[0, 1]], "screw": [0, 1] }
  ]})";

TEST(Solver, UsesRestsOnTheWay) {
  BoardModel m = Parsed(kRestOnTheWay);
  ASSERT_EQ(m.pieces.size(), 2u);
  auto moves = Solve(m);
  ASSERT_TRUE(moves);
  EXPECT_EQ(*moves, (std::vector<Move>{{1, Dir::PlusX}, {0, Dir::PlusZ}, {0, Dir::PlusX}}));
  ExpectClears(m, *moves);
}

TEST(Solver, UnsolvableBoardHasNoSolution) {
  // Piece 1 can only leave through hole [0, 2], but piece 0 sits on the way and has no hole at all.
  BoardModel m = Parsed(R"({
    "size": [3, 3], "holes": [[0, 2]],
    "pieces": [
      { "id": 0, "color": "Red", "cells": [[0, 1], [1, 1]], "screw": [1, 1] },
      { "id": 1, "color": "Blue", "cells": [[0, 0]], "screw": [0, 0] }
    ]})");
  SolveReport r = Analyse(m);
  EXPECT_FALSE(r.solution);
  EXPECT_FALSE(r.exhausted);
  EXPECT_EQ(r.states, 1u);
  EXPECT_FALSE(Solve(m));
}

TEST(Solver, StateLimitGivesUp) {
  BoardModel m = Parsed(kOrderMatters);
  SolveReport r = Analyse(m, 1);
  EXPECT_TRUE(r.exhausted);
  EXPECT_FALSE(r.solution);
}

TEST(Solver, EmptyBoardNeedsNoMoves) {
  BoardModel m = Parsed(kOrderMatters);
  for (auto& p : m.pieces) p.cleared = true;
  auto moves = Solve(m);
  ASSERT_TRUE(moves);
  EXPECT_TRUE(moves->empty());
}

TEST(Solver, ReportsReachableUnreliableSlides) {
  // From its start the piece's marker of rest 2 passes hole [1, 1] one step before its rest.
  BoardModel m = Parsed(R"({
    "size": [4, 4], "holes": [[3, 1], [1, 1], [1, 2]],
    "pieces": [ { "id": 0, "color": "Red", "cells": [[0, 0]], "screw": [0, 0], "marker": [3, 1],
                  "rests": [ { "shift": [0, 2], "marker": [1, 2] } ] } ]})");
  SolveReport r = Analyse(m);
  ASSERT_EQ(r.unreliable.size(), 1u);
  EXPECT_EQ(r.unreliable[0].move, (Move{0, Dir::PlusZ}));
  EXPECT_EQ(r.unreliable[0].depth, 0);
  EXPECT_FALSE(r.solution);  // the only way on is the unreliable slide
}

TEST(Solver, SameModelSameSolution) {
  BoardModel m = Parsed(kRestOnTheWay);
  EXPECT_EQ(Solve(m), Solve(m));
}

}  // namespace
}  // namespace game::board
