// Board files: the input is a board's JSON, parsed and checked; a board that passes is expanded
// into scene objects with the game's board style.

#include <optional>

#include "fuzz/harness_support.h"
#include "game/board/board.h"
#include "game/board/board_expander.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::optional<game::board::BoardStyle> style = [] {
    std::string err;
    return game::board::LoadBoardStyle(BOLT_ASSETS_DIR, &err);
  }();
  std::string err;
  auto board = game::board::ParseBoard(fuzzing::Text(data, size), "boards/Fuzz.json", &err);
  if (board && style) game::board::BoardObjects(*board, *style);
  return 0;
}
