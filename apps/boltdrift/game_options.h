#pragma once
// Command-line options of the game executable.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace boltdrift {

/// A window size in pixels, as --window-size gives it.
struct WindowSizeOption {
  int width = 0;
  int height = 0;
};

/// Smallest and largest width or height --window-size takes.
inline constexpr int kMinWindowSide = 64;
inline constexpr int kMaxWindowSide = 16384;

struct GameOptions {
  bool headless = false;
  bool virtualTime = false;
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  std::filesystem::path dataDir;     // empty: the default data folder
  std::filesystem::path assetsDir;   // empty: the built-in default
  std::string scene = "Startup";
  std::string logFile;
  std::filesystem::path script;       // recorded input to replay; empty: none
  std::string collector;              // base address of the collection service; empty: the settings asset's
  bool refuseConsent = false;         // answer the SDK's consent dialog with a refusal (headless policy)
  std::filesystem::path screenshot;   // PNG of the last frame, written when the run ends; empty: none
  uint64_t seed = 0x5eed;
  bool autoplay = false;              // the built-in player solves the levels through the input path
  std::optional<int> levels;          // quit after this many completed levels
  std::filesystem::path record;       // write the run's input as a script to replay; empty: none
  bool checkBoards = false;           // prove every authored board clearable, then exit (no game run)
  std::vector<std::string> debugLines;  // debug console lines, run in order once the level has started
  bool console = false;               // open the windowed debug console at start
  std::optional<WindowSizeOption> windowSize;  // exact window size; absent: 540 x 1170 fitted to the display
};

/// "WxH" (e.g. "540x1170"), each side a whole number from kMinWindowSide to kMaxWindowSide;
/// nullopt for anything else.
std::optional<WindowSizeOption> ParseWindowSize(const std::string& text);

/// Parses argv. Returns nullopt after printing help (exitCode 0) or an error (exitCode 2).
std::optional<GameOptions> ParseGameOptions(int argc, char** argv, int& exitCode);

/// The assets folder to use: the option, $BOLTDRIFT_ASSETS, the source tree's, or ./assets.
std::filesystem::path ResolveAssetsDir(const std::filesystem::path& option);

}  // namespace boltdrift
