/*
 * Reads a whole file in binary mode, up to one byte past a limit, so a caller can tell an
 * oversized file.
 */
#include "game/board/detail/read_file.h"

#include <fstream>

namespace game::board::detail {

std::optional<std::string> ReadFile(const std::filesystem::path& file, size_t limit) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(limit + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the stream's fail state, but gcount still holds the bytes
  // read.
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

}  // namespace game::board::detail
