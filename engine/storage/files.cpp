/*
 * Forwards every static file call to one store held in a process-wide pointer, or answers with an
 * empty result when that pointer is null. The pointer owns nothing: FileStore's destructor clears
 * it if it still points at that store.
 */
#include "engine/storage/files.h"

namespace engine {

namespace {
// The file store the engine bound at start; the facade's only state.
FileStore* g_bound_files = nullptr;
}  // namespace

// Replaces the old binding without looking at it; ScopedBinding reads Bound() first so that it can
// put the previous store back.
void Files::Bind(FileStore* store) noexcept { g_bound_files = store; }
FileStore* Files::Bound() noexcept { return g_bound_files; }

std::optional<std::string> Files::ReadAllText(std::string_view name) {
  if (g_bound_files == nullptr) return std::nullopt;
  return g_bound_files->ReadAllText(name);
}
bool Files::WriteAllText(std::string_view name, std::string_view text) {
  // False covers a missing store as well as a failed write, and a missing store is not reported to
  // any sink.
  return g_bound_files != nullptr && g_bound_files->WriteAllText(name, text);
}
bool Files::Exists(std::string_view name) { return g_bound_files != nullptr && g_bound_files->Exists(name); }
bool Files::Delete(std::string_view name) { return g_bound_files != nullptr && g_bound_files->Delete(name); }
std::optional<std::string> Files::MoveAside(std::string_view name) {
  if (g_bound_files == nullptr) return std::nullopt;
  return g_bound_files->MoveAside(name);
}
int Files::RemoveStaleTempFiles(std::string_view name) {
  return g_bound_files == nullptr ? 0 : g_bound_files->RemoveStaleTempFiles(name);
}
std::optional<std::filesystem::path> Files::PathOf(std::string_view name) {
  if (g_bound_files == nullptr) return std::nullopt;
  return g_bound_files->PathOf(name);
}

}  // namespace engine
