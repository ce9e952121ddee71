#pragma once
// The content check behind `boltdrift --check-boards`: every board the level scenes use, and every
// file in assets/boards/, loaded, expanded and proved clearable by the solver.

#include <filesystem>
#include <ostream>

namespace game::board {

/// Checks the boards under `assetsDir` and writes one line per board (and per problem) to `out`.
/// A board is bad when it fails to load or expand, cannot be cleared, the search gives up, or a
/// slide reachable from its start is unreliable; a level scene without a board is bad too.
/// Returns 0 when all are good, else 1 (the last line names each bad board or scene).
int CheckBoards(const std::filesystem::path& assetsDir, std::ostream& out);

}  // namespace game::board
