#pragma once
// An authored board as read from its compact file (assets/boards/<name>.json), checked in full.
// The file format is described in README.md ("Board format"); the limits are the constants below.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/gameplay/playable_object_color.h"

namespace game::board {

/// A board cell: i along x (0 = left), j along z (0 = nearest the camera).
struct Cell {
  int i = 0;
  int j = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
  friend Cell operator+(Cell a, Cell b) { return {a.i + b.i, a.j + b.j}; }
  friend Cell operator-(Cell a, Cell b) { return {a.i - b.i, a.j - b.j}; }
};

/// The eight piece colours: the pieces' own enumeration, so the numbers and names cannot drift apart.
using PieceColor = Main::Scripts::Utilities::PlayableObjectColor;
using Main::Scripts::Utilities::ColorName;
using Main::Scripts::Utilities::kColorCount;
using Main::Scripts::Utilities::ParseColor;

/// A further place a piece can rest: the piece shifted by `shift` cells from where it starts, with
/// its marker collider on the hole `marker` while it rests there.
struct RestSpec {
  Cell shift;
  Cell marker;
};

struct PieceSpec {
  int id = 0;
  PieceColor color = PieceColor::Orange;
  std::vector<Cell> cells;  ///< at the start, a straight line of 1..kMaxPieceLength cells
  Cell screw;               ///< one of `cells`
  bool gold = false;
  /// The hole under the start rest's marker; required when the piece has extra rests.
  std::optional<Cell> marker;
  std::vector<RestSpec> rests;  ///< extra rests (the start is rest 1, these are 2, 3, ...)
};

enum class ObstacleKind { Dynamic = 0, Static = 1 };

struct ObstacleSpec {
  ObstacleKind kind = ObstacleKind::Static;
  Cell cell;
};

struct Board {
  int width = 0;   ///< cells along x
  int height = 0;  ///< cells along z
  std::vector<Cell> holes;
  std::vector<Cell> pegs;  ///< interior pegs only; the border ring is implied
  std::vector<PieceSpec> pieces;  ///< in file order
  std::vector<ObstacleSpec> obstacles;
};

// Limits of a board file (a file beyond them is refused, naming the field).
inline constexpr int kMaxBoardWidth = 8;
inline constexpr int kMaxBoardHeight = 10;
inline constexpr int kMaxPieces = 24;
inline constexpr int kMaxPieceLength = 4;
inline constexpr int kMaxExtraRests = 3;
inline constexpr int kMaxObstacles = 12;
inline constexpr size_t kMaxBoardFileBytes = 64 * 1024;

/// Parses and validates a board file's text; `label` names the file in errors
/// ("boards/Board07.json"). On failure returns nullopt and sets `*error` (when given) to one line
/// "<label>: <field>: <why>", e.g. "boards/Board07.json: pieces[3].screw: not one of the piece's cells".
std::optional<Board> ParseBoard(std::string_view text, const std::string& label, std::string* error);

}  // namespace game::board
