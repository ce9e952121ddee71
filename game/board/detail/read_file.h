#pragma once
// Whole small files read at once. Internal: no compatibility promise.

#include <filesystem>
#include <optional>
#include <string>

namespace game::board::detail {

/// The file's bytes, at most `limit` + 1 of them (one past the limit is enough to refuse the
/// file); nullopt when it cannot be opened.
std::optional<std::string> ReadFile(const std::filesystem::path& file, size_t limit);

}  // namespace game::board::detail
