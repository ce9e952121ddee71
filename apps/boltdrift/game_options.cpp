/*
 * Turns the command line into one options value and settles which assets folder a run reads.
 * Options are bound straight to the fields of a local struct, so CLI11 fills them while parsing,
 * and the attached checks refuse a bad value before the struct is handed back. The consent answer
 * and the window size are taken as text first and converted once parsing has succeeded. The assets
 * folder is resolved by a separate call, because the environment and the disk also have a say in
 * it.
 */
#include "game_options.h"

#include <charconv>
#include <cstdlib>
#include <iostream>

#include <CLI/CLI.hpp>

#include "option_checks.h"

namespace boltdrift {

// Splits at the first lowercase 'x' and reads each side strictly. "540x1170" splits at index 3
// into 540 and 1170; "540x" fails on its empty height, and "1x2x3" fails because "2x3" is not all
// digits.
std::optional<WindowSizeOption> ParseWindowSize(const std::string& text) {
  const auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  auto side = [](const char* first, const char* last) -> std::optional<int> {
    int v = 0;
    // Digits only: from_chars alone would take a sign.
    if (first == last || *first < '0' || *first > '9') return std::nullopt;
    // A number too large for int comes back as an error code, and end != last catches trailing
    // text such as "540px", so neither gets as far as the range test.
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || v < kMinWindowSide || v > kMaxWindowSide) return std::nullopt;
    return v;
  };
  const auto width = side(text.data(), text.data() + x);
  const auto height = side(text.data() + x + 1, text.data() + text.size());
  if (!width || !height) return std::nullopt;
  return WindowSizeOption{*width, *height};
}

// Sets exitCode on each way out, so the caller can return it directly when the result is nullopt.
std::optional<GameOptions> ParseGameOptions(int argc, char** argv, int& exitCode) {
  GameOptions o;
  CLI::App app{"Bolt Drift: a casual 3D screw puzzle.\n"
               "Drag a piece along the board; clear it by bringing its screw to a board screw."};
  app.add_flag("--headless", o.headless, "Run without a window, sound or GPU");
  app.add_flag("--virtual-time", o.virtualTime,
               "Deterministic clock: every frame advances exactly 1/60 s, as fast as the CPU allows");
  // Every value goes through one of the shared checks (option_checks.h): one clear line each.
  app.add_option("--frames", o.frames, "Quit after N frames")->check(options::WholeNumber(1));
  app.add_option("--seconds", o.seconds, "Quit after S seconds of (virtual or real) time")->check(options::NumberAbove(0));
  app.add_option("--data-dir", o.dataDir, "Folder for saved progress and SDK files (default $XDG_DATA_HOME/BoltDrift)");
  app.add_option("--assets", o.assetsDir, "Folder of the authored content (default: the built-in assets)");
  app.add_option("--scene", o.scene, "Scene to open after the start-up sequence instead of the stored level (default Startup: just start up)");
  app.add_option("--log-file", o.logFile, "Also write every log line to FILE")->check(options::OutputFile());
  app.add_option("--script", o.script, "Replay recorded input from FILE (lines like \"0.50 down 560 1200\")")
      ->check(options::ExistingFile());
  app.add_option("--collector", o.collector,
                 "Base address of the analytics collection service (default: the local collector, http://127.0.0.1:8787)")
      ->check(options::WebAddress());
  // Starts as "accept" so that leaving the option out gives the same result as naming the default.
  // The text becomes the refuseConsent flag after parsing.
  std::string consent = "accept";
  app.add_option("--consent", consent, "Answer to the analytics consent dialog: accept (default) or refuse")
      ->check(CLI::IsMember({"accept", "refuse"}));
  app.add_option("--screenshot", o.screenshot, "Save the last frame as a PNG file when the run ends (needs a window)")
      ->check(options::OutputFile());
  app.add_option("--seed", o.seed, "Seed of the random generator (deterministic runs)")->check(options::UnsignedWholeNumber());
  app.add_flag("--autoplay", o.autoplay,
               "The built-in player solves each level by pressing, dragging and releasing pieces, then continues");
  // The check works in 64 bits but the field is an int, so the upper bound is stated here:
  // 3000000000 is refused with the range in the message.
  app.add_option("--levels", o.levels,
                 "Quit after N completed levels; prints a line per level and a summary (exit 1 if a level is not cleared)")
      ->check(options::WholeNumber(1, std::numeric_limits<int>::max()));
  app.add_option("--record", o.record, "Write the run's input to FILE as a script that --script replays")
      ->check(options::OutputFile());
  app.add_flag("--check-boards", o.checkBoards,
               "Load every authored board, prove each clearable with the solver and exit (1 naming each bad board)");
  // One value per use keeps the vector option from swallowing the words that follow it; take_all
  // then collects the values of repeated uses in order.
  app.add_option("--debug", o.debugLines,
                 "Run a debug console line once the level has started, e.g. --debug \"MONEY/ADD_10K\" or "
                 "--debug \"CAM ROT/CamObjectROT_X=30\" (repeatable, run in order)")
      ->expected(1)
      ->take_all();
  app.add_flag("--console", o.console, "Open the debug console (F1) at start (needs a window)");
  std::string windowSize;
  app.add_option("--window-size", windowSize,
                 "Window size in pixels, WIDTHxHEIGHT (default 540x1170, shrunk to fit the display)")
      ->check(CLI::Validator(
          [](std::string& s) -> std::string {
            // Calls the same parser that makes the final value, so what the check accepts and what
            // is stored cannot drift apart.
            if (ParseWindowSize(s)) return "";
            return "expected WIDTHxHEIGHT in pixels, each from " + std::to_string(kMinWindowSide) + " to " +
                   std::to_string(kMaxWindowSide) + " (e.g. 540x1170), got '" + s + "'";
          },
          "WxH"));
  // The help request is itself a kind of ParseError in CLI11, so its handler has to come first;
  // otherwise --help would print an error and exit with 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    exitCode = 0;
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    std::cerr << "boltdrift: " << e.what() << " (see --help)\n";
    exitCode = 2;
    return std::nullopt;
  }
  o.refuseConsent = consent == "refuse";
  // The text has already passed the validator by now. Without the option it is empty and
  // windowSize stays absent, which leaves the size to the window code.
  if (!windowSize.empty()) o.windowSize = ParseWindowSize(windowSize);
  exitCode = 0;
  return o;
}

// The first source that applies wins. A folder named by the option or the environment is returned
// without looking at the disk, so a wrong path shows up only when content is loaded.
std::filesystem::path ResolveAssetsDir(const std::filesystem::path& option) {
  if (!option.empty()) return option;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("BOLTDRIFT_ASSETS"); env && *env) return env;
#ifdef BOLT_ASSETS_DIR
  // The built-in path is fixed at compile time and may not exist on the machine running the game,
  // hence the test before using it.
  if (std::filesystem::is_directory(BOLT_ASSETS_DIR)) return BOLT_ASSETS_DIR;
#endif
  // Relative, so it depends on the folder the game is started from.
  return "assets";
}

}  // namespace boltdrift
