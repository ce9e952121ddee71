#pragma once
// Search over board states for a way to clear every piece.
//
// A state is where each piece rests (or that it is cleared). Only slides that clear a piece or move
// it to another rest change the state, so a found solution never contains a blocked slide and
// therefore never costs a wrong move. The search is breadth-first with pieces and directions tried
// in a fixed order: the same model always gives the same, shortest solution.

#include <optional>
#include <vector>

#include "game/board/board_model.h"

namespace game::board {

/// A slide whose outcome depends on timing, found while exploring; `depth` is how many moves from
/// the start the search first met it.
struct UnreliableSlide {
  Move move;
  int depth = 0;
  std::string why;
};

struct SolveReport {
  std::optional<std::vector<Move>> solution;  ///< absent: no way to clear every piece (or gave up)
  bool exhausted = false;  ///< the state limit stopped the search before it finished
  size_t states = 0;       ///< distinct states visited
  /// Unreliable slides reachable from the start (each piece, direction and position once).
  std::vector<UnreliableSlide> unreliable;
};

inline constexpr size_t kDefaultStateLimit = 2'000'000;

/// Explores every state reachable from `model` (up to `stateLimit`) and returns the shortest
/// solution with what was met on the way. A model with every piece cleared has the empty solution.
SolveReport Analyse(const BoardModel& model, size_t stateLimit = kDefaultStateLimit);

/// The shortest list of moves that clears every piece of `model`; nullopt when there is none.
std::optional<std::vector<Move>> Solve(const BoardModel& model);

}  // namespace game::board
