#pragma once
// The board as a player sees it: where the pieces, their screws and rest markers, the holes and
// the pegs are in the live level scene, turned into the solver's model. Only positions and the
// pieces' visible state are read; nothing in the scene is changed.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/board/board_model.h"

namespace Main::Scripts::GamePlay::Object {
class PlayableObject;
}

namespace game::autoplay {

using Piece = Main::Scripts::GamePlay::Object::PlayableObject;

/// The live board: the model, and for each model piece (same index) the scene piece it shows.
struct SeenBoard {
  board::BoardModel model;
  std::vector<engine::Ref<Piece>> pieces;
  /// World centre of each piece's solid box (where a press picks it).
  std::vector<engine::Vec3> pressPoints;
};

/// True for a piece still on the board (not cleared, its object on).
bool OnBoard(const Piece& piece);

/// Reads the pieces (cleared ones marked so, in a stable order) and the board screws of the loaded scenes. Holes and pegs
/// are told apart by height (a hole's volume sits low, a peg's high); the grid size follows
/// from the ring of border pegs. nullopt with `why` set when the scene holds no readable board.
std::optional<SeenBoard> ReadBoard(std::string* why);

/// The board cell under a world position on a `width` × `height` grid (cell = 1 m).
board::Cell CellAt(engine::Vec3 world, int width, int height);

/// One line: size, holes, peg count, and each piece's cells, screw and rest (for the log).
std::string Describe(const board::BoardModel& model);

/// True when both models have the same pieces, each cleared alike or resting on the same cells.
bool SameState(const board::BoardModel& a, const board::BoardModel& b);

}  // namespace game::autoplay
