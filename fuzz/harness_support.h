#pragma once
// What the engine-side harnesses share: one quiet engine on the virtual clock over a scratch
// assets folder whose resources and templates are the game's own (linked, never written).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace fuzzing {

/// A scratch folder for one fuzzing process, removed at exit.
class Scratch {
 public:
  Scratch() {
    path_ = std::filesystem::temp_directory_path() / ("bolt-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }
  /// Writes `bytes` to `rel` under the folder (whole file).
  void Write(const std::string& rel, std::string_view bytes) const {
    std::ofstream(path_ / rel, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

/// An assets folder: scenes/ is the harness's own, resources/, templates/ and boards/ are the game's.
inline void MakeAssets(const Scratch& scratch) {
  const std::filesystem::path game = BOLT_ASSETS_DIR;
  std::filesystem::create_directories(scratch.Path() / "assets" / "scenes");
  for (const char* sub : {"resources", "templates", "boards"})
    if (std::filesystem::exists(game / sub)) std::filesystem::create_directory_symlink(game / sub, scratch.Path() / "assets" / sub);
}

/// Turns the engine's console log off, unless BOLT_FUZZ_LOG is set (to see why inputs fail).
inline void Quiet() {
  const char* keep = std::getenv("BOLT_FUZZ_LOG");
  engine::Log::SetConsoleEnabled(keep && *keep);
}

/// Prints why an input was refused, when BOLT_FUZZ_LOG is set.
inline void Note(const std::string& why) {
  const char* keep = std::getenv("BOLT_FUZZ_LOG");
  if (keep && *keep && !why.empty()) std::fprintf(stderr, "refused: %s\n", why.c_str());
}

/// An engine on the virtual clock over the scratch assets, without a preferences file, logging nowhere.
inline std::unique_ptr<engine::Engine> MakeEngine(const Scratch& scratch) {
  Quiet();
  std::filesystem::create_directories(scratch.Path() / "data");
  engine::EngineConfig cfg;
  cfg.assetsDir = scratch.Path() / "assets";
  cfg.dataDir = scratch.Path() / "data";
  cfg.virtualClock = true;
  cfg.usePreferences = false;
  return std::make_unique<engine::Engine>(cfg);
}

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace fuzzing
