#pragma once
// The board as the solver sees it: cells, holes, pegs and where each piece rests, as plain data
// that can be built from a board file (ToModel) or from positions read off a live scene.
//
// A slide is modelled cell step by cell step (step k = the piece shifted k cells); within a step
// the physical events come in this order: touching another piece (0.1 m in), a peg under the
// shifted piece (0.5 m), the screw over a hole or a marker over a hole (0.7 m).

#include <optional>
#include <string>
#include <vector>

#include "game/board/board.h"

namespace game::board {

/// The four board directions a long drag slides a piece along.
enum class Dir { PlusX = 0, MinusX = 1, PlusZ = 2, MinusZ = 3 };
inline constexpr Dir kAllDirs[] = {Dir::PlusX, Dir::MinusX, Dir::PlusZ, Dir::MinusZ};
/// One cell step along `d`.
Cell Step(Dir d);
/// "+x", "-x", "+z" or "-z".
const char* DirName(Dir d);

struct ModelRest {
  Cell shift;  ///< where the piece's `cells` move to at this rest
  /// The cell under this rest's marker collider while the piece rests here; absent: the marker
  /// sits under the piece's screw.
  std::optional<Cell> marker;
};

struct ModelPiece {
  int id = 0;                ///< the piece's number (playableObjectID)
  std::vector<Cell> cells;   ///< the piece's cells at shift (0, 0)
  Cell screw;                ///< the screw's cell at shift (0, 0)
  std::vector<ModelRest> rests;  ///< rest 1 first; at least one
  int rest = 0;              ///< index into `rests` of where the piece is now
  bool cleared = false;
};

struct BoardModel {
  int width = 0;
  int height = 0;
  std::vector<Cell> holes;
  /// Every peg, the border ring included (cells outside the grid are not pegs unless listed).
  std::vector<Cell> pegs;
  std::vector<ModelPiece> pieces;

  bool IsHole(Cell c) const;
  bool IsPeg(Cell c) const;
  /// The cells piece `p` covers where it rests now.
  std::vector<Cell> CellsOf(int p) const;
};

/// The model of an authored board at its start: every piece at rest 1, the border pegs added.
BoardModel ToModel(const Board& board);

/// The border ring of a width × height grid (cells just outside it on all four sides).
std::vector<Cell> BorderPegs(int width, int height);

enum class SlideKind {
  Cleared,         ///< the screw reached a hole: the piece leaves the board
  NewRest,         ///< a marker reached its hole: the piece rests at `rest` now
  BlockedByPiece,  ///< halted by `blocker` and snapped back; the player is charged a wrong move
  BlockedByPeg,    ///< halted by a peg and snapped back
  Unreliable,      ///< the outcome depends on event timing; `why` says how. Never played.
  NotPlayable,     ///< the piece index is out of range, the piece is cleared, or a piece's rest index is bad
};

struct SlideOutcome {
  SlideKind kind = SlideKind::NotPlayable;
  int steps = 0;     ///< cell steps travelled when the outcome happened
  int rest = -1;     ///< NewRest: index of the new rest
  int blocker = -1;  ///< BlockedByPiece: index of the piece in the way
  std::string why;   ///< Unreliable: one line
};

struct Move {
  int piece = 0;  ///< index into BoardModel::pieces
  Dir dir = Dir::PlusX;
  friend bool operator==(const Move&, const Move&) = default;
};

/// What a long drag of piece index `piece` along `d` does on `model` (which is not changed).
SlideOutcome Slide(const BoardModel& model, int piece, Dir d);

/// Applies a slide's outcome to `model` (clears the piece or moves it to its new rest); returns the
/// outcome. Blocked, unreliable and unplayable slides leave the model as it was.
SlideOutcome Play(BoardModel& model, const Move& move);

/// "piece 3 (id 3) +x" for messages.
std::string Describe(const BoardModel& model, const Move& move);

}  // namespace game::board
