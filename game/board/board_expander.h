#pragma once
// Turns a board named in a scene file into the ordinary scene objects the gameplay components
// expect: ground, plate, holes, pegs, pieces with their marker children, obstacles.
//
// A scene names its board with one entry of its "objects" array: {"board": "Board07"} reads
// assets/boards/Board07.json. The entry is replaced, in place, by the board's objects. Their ids
// start at kFirstBoardId, so a scene's own ids must stay below it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/board/board.h"

namespace game::board {

inline constexpr int64_t kFirstBoardId = 1'000'000;

/// The board file `name` under `assetsDir`/boards, parsed and checked. A name that is not plain
/// (letters, digits, '_' and '-' only) is refused before any file is read. On failure sets `*error`
/// to one line naming the file and the field.
std::optional<Board> LoadBoard(const std::filesystem::path& assetsDir, const std::string& name, std::string* error);

/// The look and feel of expanded boards: the pieces' authored movement values and the material
/// names, from the data asset BoardSettings (assets/resources/BoardSettings.json).
struct BoardStyle {
  nlohmann::json pieceFields = nlohmann::json::object();  ///< copied into every PlayableObject
  std::string plateMaterial, frameMaterial, holeMaterial, pegMaterial, screwMaterial, goldMaterial;
  std::string staticObstacleMaterial, dynamicObstacleMaterial;
  float dynamicObstacleDrag = 0;
};

/// The style from `assetsDir`/resources/BoardSettings.json; nullopt with `*error` set when the
/// file is missing or a field is wrong.
std::optional<BoardStyle> LoadBoardStyle(const std::filesystem::path& assetsDir, std::string* error);

/// The scene objects of `board`, in order: "Ground", "Board" (plate, frame, holes, pegs), then one
/// root per piece in file order, then the obstacles. Ids are numbered from `firstId` upwards.
nlohmann::json BoardObjects(const Board& board, const BoardStyle& style, int64_t firstId = kFirstBoardId);

/// Replaces the board entry of `scene` (if any) by the board's objects. Throws std::runtime_error
/// with one line naming the board file and field (or the scene's problem: two boards, a bad name,
/// an id in the board's range). A scene without a board entry is left as it is.
void ExpandBoards(nlohmann::json& scene, const std::filesystem::path& assetsDir);

/// The board names a scene's JSON refers to, in order (no file is read).
std::vector<std::string> BoardNames(const nlohmann::json& scene);

}  // namespace game::board
