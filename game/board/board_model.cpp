/*
 * Works out what one long drag does to a piece on a cell grid. A Board becomes plain model data
 * with a ring of border pegs added, and Slide checks that data, lays it out on a grid and hands
 * over to SlideOn, which walks the piece cell by cell until something decides the outcome. Play is
 * the step that writes an outcome back, by clearing the piece or changing its rest index. SlideOn
 * takes a prepared grid, so that grid must match the model's current rests and cleared flags.
 */
#include "game/board/board_model.h"

#include "game/board/detail/slide_grid.h"

#include <algorithm>

namespace game::board {

Cell Step(Dir d) {
  switch (d) {
    case Dir::PlusX: return {1, 0};
    case Dir::MinusX: return {-1, 0};
    case Dir::PlusZ: return {0, 1};
    case Dir::MinusZ: return {0, -1};
  }
  return {};
}

const char* DirName(Dir d) {
  switch (d) {
    case Dir::PlusX: return "+x";
    case Dir::MinusX: return "-x";
    case Dir::PlusZ: return "+z";
    case Dir::MinusZ: return "-z";
  }
  return "?";
}

bool BoardModel::IsHole(Cell c) const { return std::find(holes.begin(), holes.end(), c) != holes.end(); }
bool BoardModel::IsPeg(Cell c) const { return std::find(pegs.begin(), pegs.end(), c) != pegs.end(); }

// Adds the current rest's shift to the cells stored at shift (0, 0): cell (1, 2) at a rest shifted
// by (3, 0) gives (4, 2). Neither `p` nor the rest index is checked, so both must be valid.
std::vector<Cell> BoardModel::CellsOf(int p) const {
  const ModelPiece& piece = pieces[static_cast<size_t>(p)];
  Cell shift = piece.rests[static_cast<size_t>(piece.rest)].shift;
  std::vector<Cell> out;
  out.reserve(piece.cells.size());
  for (Cell c : piece.cells) out.push_back(c + shift);
  return out;
}

// The first loop covers both long rows with their corners, so the second leaves the corners out
// and no cell is listed twice. A 2 × 1 grid gives 8 + 2 = 10 pegs.
std::vector<Cell> BorderPegs(int width, int height) {
  std::vector<Cell> out;
  for (int i = -1; i <= width; ++i) {
    out.push_back({i, -1});
    out.push_back({i, height});
  }
  for (int j = 0; j < height; ++j) {
    out.push_back({-1, j});
    out.push_back({width, j});
  }
  return out;
}

BoardModel ToModel(const Board& board) {
  BoardModel m;
  m.width = board.width;
  m.height = board.height;
  m.holes = board.holes;
  m.pegs = board.pegs;
  for (Cell c : BorderPegs(board.width, board.height)) m.pegs.push_back(c);
  for (const PieceSpec& p : board.pieces) {
    ModelPiece mp;
    mp.id = p.id;
    mp.cells = p.cells;
    mp.screw = p.screw;
    // The starting position takes index 0 with no shift, so the file's own rests begin at index 1.
    mp.rests.push_back({Cell{}, p.marker});
    for (const RestSpec& r : p.rests) mp.rests.push_back({r.shift, r.marker});
    m.pieces.push_back(std::move(mp));
  }
  return m;
}

namespace detail {

SlideGrid::SlideGrid(const BoardModel& model)
    : w_(model.width + 2 * kMargin),
      h_(model.height + 2 * kMargin),
      pegs_(static_cast<size_t>(w_ * h_), false),
      holes_(static_cast<size_t>(w_ * h_), false),
      occupant_(static_cast<size_t>(w_ * h_), -1) {
  for (Cell c : model.pegs) Set(pegs_, c, true);
  for (Cell c : model.holes) Set(holes_, c, true);
  PlacePieces(model);
}

// Resets only the occupants; pegs and holes stay as the constructor set them, so a grid can be
// refreshed after pieces move or are cleared.
void SlideGrid::PlacePieces(const BoardModel& model) {
  std::fill(occupant_.begin(), occupant_.end(), -1);
  // Backwards, so that where two pieces claim a cell the lower index is named.
  for (size_t q = model.pieces.size(); q-- > 0;) {
    if (model.pieces[q].cleared) continue;
    for (Cell c : model.CellsOf(static_cast<int>(q))) Set(occupant_, c, static_cast<int>(q));
  }
}

SlideOutcome SlideOn(const SlideGrid& grid, const BoardModel& model, int p, Dir d) {
  SlideOutcome out;
  const ModelPiece& piece = model.pieces[static_cast<size_t>(p)];
  const Cell base = piece.rests[static_cast<size_t>(piece.rest)].shift;
  // Each rest's marker relative to the piece's cells at shift (0, 0).
  Cell markerOffsets[256];
  const size_t restCount = std::min<size_t>(piece.rests.size(), 256);
  for (size_t m = 0; m < restCount; ++m) {
    const ModelRest& r = piece.rests[m];
    // A marker is stored as a board cell, so its rest's shift is taken off: marker (5, 2) at shift
    // (3, 0) becomes (2, 2), and adding a trial offset then gives its cell there.
    markerOffsets[m] = r.marker ? *r.marker - r.shift : piece.screw;
  }
  // The border ring itself still counts as inside: with width 5, column 5 is inside and column 6
  // is outside.
  auto outside = [&](Cell c) { return c.i < -1 || c.i > model.width || c.j < -1 || c.j > model.height; };
  const Cell step = Step(d);
  for (int k = 1;; ++k) {
    // Offsets count from shift (0, 0), not from where the piece rests: from base (2, 0), three
    // steps along -x give (-1, 0).
    const Cell off = base + Cell{step.i * k, step.j * k};
    out.steps = k;
    // 1. another piece, 0.1 m into the step
    int blocker = -1;
    for (Cell c : piece.cells) {
      int q = grid.Occupant(c + off);
      // The grid still holds the piece at its starting cells, so its own index is ignored. Taking
      // the lowest index keeps the named blocker independent of cell order.
      if (q >= 0 && q != p && (blocker < 0 || q < blocker)) blocker = q;
    }
    if (blocker >= 0) {
      out.kind = SlideKind::BlockedByPiece;
      out.blocker = blocker;
      return out;
    }
    // 2. a peg, 0.5 m into the step
    if (std::any_of(piece.cells.begin(), piece.cells.end(), [&](Cell c) { return grid.Peg(c + off); })) {
      out.kind = SlideKind::BlockedByPeg;
      return out;
    }
    // 3. and 4. the screw or a marker over a hole, both 0.7 m into the step
    const bool screw = grid.Hole(piece.screw + off);
    int first = -1, second = -1;
    for (size_t m = 0; m < restCount; ++m) {
      // The marker of the rest the piece is leaving does not count, even if it passes over another
      // hole.
      if (static_cast<int>(m) == piece.rest || !grid.Hole(markerOffsets[m] + off)) continue;
      (first < 0 ? first : second) = static_cast<int>(m);
      if (second >= 0) break;
    }
    if (screw && first >= 0) {
      out.kind = SlideKind::Unreliable;
      out.why = "the screw and the marker of rest " + std::to_string(first + 1) + " reach holes in the same step";
      return out;
    }
    if (screw) {
      out.kind = SlideKind::Cleared;
      return out;
    }
    if (second >= 0) {
      out.kind = SlideKind::Unreliable;
      out.why = "the markers of rests " + std::to_string(first + 1) + " and " + std::to_string(second + 1) +
                " reach holes in the same step";
      return out;
    }
    if (first >= 0) {
      // A marker over a hole is a new rest only if the piece has travelled to exactly that rest's
      // shift. With shift (3, 0), a hole met at offset (2, 0) is reported as unreliable instead.
      if (piece.rests[static_cast<size_t>(first)].shift == off) {
        out.kind = SlideKind::NewRest;
        out.rest = first;
      } else {
        out.kind = SlideKind::Unreliable;
        out.why = "the marker of rest " + std::to_string(first + 1) + " reaches a hole away from that rest";
      }
      return out;
    }
    // No border peg where one should be: the piece would slide away for good.
    if (std::all_of(piece.cells.begin(), piece.cells.end(), [&](Cell c) { return outside(c + off); })) {
      out.kind = SlideKind::Unreliable;
      out.why = "nothing stops the piece: it leaves the board";
      return out;
    }
  }
}

// Every piece must have a valid rest index, so one bad piece makes slides of all the others
// unplayable too. The size limits keep the grid's int cell count far from overflow.
bool Modelled(const BoardModel& model) {
  if (model.width < 1 || model.height < 1 || model.width > 1000 || model.height > 1000) return false;
  for (const ModelPiece& q : model.pieces)
    if (q.rests.empty() || q.rests.size() > 255 || q.rest < 0 || q.rest >= static_cast<int>(q.rests.size()))
      return false;
  return true;
}

}  // namespace detail

// The index is tested before it is used, and a refusal returns the default outcome, NotPlayable
// with 0 steps. The grid is built afresh on each call.
SlideOutcome Slide(const BoardModel& model, int p, Dir d) {
  if (p < 0 || p >= static_cast<int>(model.pieces.size()) || model.pieces[static_cast<size_t>(p)].cleared ||
      !detail::Modelled(model))
    return {};
  return detail::SlideOn(detail::SlideGrid(model), model, p, d);
}

SlideOutcome Play(BoardModel& model, const Move& move) {
  SlideOutcome o = Slide(model, move.piece, move.dir);
  if (o.kind == SlideKind::Cleared) model.pieces[static_cast<size_t>(move.piece)].cleared = true;
  if (o.kind == SlideKind::NewRest) model.pieces[static_cast<size_t>(move.piece)].rest = o.rest;
  return o;
}

std::string Describe(const BoardModel& model, const Move& move) {
  std::string s = "piece " + std::to_string(move.piece);
  if (move.piece >= 0 && move.piece < static_cast<int>(model.pieces.size()))
    s += " (id " + std::to_string(model.pieces[static_cast<size_t>(move.piece)].id) + ")";
  return s + " " + DirName(move.dir);
}

}  // namespace game::board
