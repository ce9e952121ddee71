#pragma once
// Lookup tables of one board state for fast slides: pegs, holes and which piece covers each cell,
// over the grid and a margin of two cells. Internal: no compatibility promise.

#include <vector>

#include "game/board/board_model.h"

namespace game::board::detail {

class SlideGrid {
 public:
  /// Tables for `model` with every piece where it rests now.
  explicit SlideGrid(const BoardModel& model);
  /// Re-reads where the pieces are (pegs and holes never change).
  void PlacePieces(const BoardModel& model);

  bool Peg(Cell c) const { return At(pegs_, c, false); }
  bool Hole(Cell c) const { return At(holes_, c, false); }
  /// Index of the piece covering `c`, or -1.
  int Occupant(Cell c) const { return At(occupant_, c, -1); }

 private:
  static constexpr int kMargin = 2;
  template <class T>
  T At(const std::vector<T>& v, Cell c, T outside) const {
    int x = c.i + kMargin, z = c.j + kMargin;
    if (x < 0 || z < 0 || x >= w_ || z >= h_) return outside;
    return v[static_cast<size_t>(z * w_ + x)];
  }
  template <class T>
  void Set(std::vector<T>& v, Cell c, T value) {
    int x = c.i + kMargin, z = c.j + kMargin;
    if (x < 0 || z < 0 || x >= w_ || z >= h_) return;
    v[static_cast<size_t>(z * w_ + x)] = value;
  }
  int w_, h_;
  std::vector<bool> pegs_, holes_;
  std::vector<int> occupant_;
};

/// True when `model` can be slid on: a sane grid and every piece's rest index in range (at most
/// 255 rests per piece).
bool Modelled(const BoardModel& model);
/// Slide() on tables already made for `model` (which Modelled() accepts; `piece` not cleared).
SlideOutcome SlideOn(const SlideGrid& grid, const BoardModel& model, int piece, Dir d);

}  // namespace game::board::detail
