#pragma once
// Console lines given on the command line, run once the level is being played: in order, at the
// start of the first frame after the level started, each result logged.

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/debug/debug_console.h"

namespace qa::debug_console {

class DebugLines : public engine::Subsystem {
 public:
  /// Adds the runner of `lines` to `engine` (which must have its debug console installed).
  static DebugLines& Install(engine::Engine& engine, std::vector<std::string> lines);

  explicit DebugLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  /// Each line as the console would take it; the refusal ("'X': why") of the first bad one,
  /// or an empty text when every line is good.
  std::string FirstRefusal() const;
  /// True once the lines have been run (at once when there are none).
  bool Applied() const { return applied_ || lines_.empty(); }
  /// The lines that failed when run, each with its reason, in order.
  const std::vector<std::string>& Failures() const { return failures_; }

  void OnFrameBegin() override;

 private:
  void ApplyAll();
  std::vector<std::string> lines_;
  std::vector<std::string> failures_;
  bool applied_ = false;
};

}  // namespace qa::debug_console
