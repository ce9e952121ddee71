#include "qa/debug_console/debug_lines.h"

#include "engine/core/log.h"
#include "shell/level_manager.h"

namespace qa::debug_console {

DebugLines& DebugLines::Install(engine::Engine& engine, std::vector<std::string> lines) {
  engine::DebugConsole::Install(engine);
  return engine.AddSubsystem<DebugLines>(std::move(lines));
}

std::string DebugLines::FirstRefusal() const {
  const engine::DebugConsole* console = engine::DebugConsole::Current();
  for (const auto& line : lines_) {
    if (!console) return "'" + line + "': there is no debug console";
    if (auto r = console->Check(line); !r) return "'" + line + "': " + r.message;
  }
  return {};
}

void DebugLines::OnFrameBegin() {
  if (Applied()) return;
  // The level starts inside a frame's updates, so the first frame begin that sees it playing is
  // the first frame after the start: everything the start set up has run once.
  if (Qarv::Vantle::SceneManagement::LevelManager::IsLevelPlaying) ApplyAll();
}

void DebugLines::ApplyAll() {
  applied_ = true;
  engine::DebugConsole* console = engine::DebugConsole::Current();
  for (const auto& line : lines_) {
    const engine::ConsoleResult r = console ? console->Apply(line) : engine::ConsoleResult{false, "there is no debug console"};
    if (r) {
      engine::Log::Info("Debug line '" + line + "': " + r.message);
    } else {
      engine::Log::Error("Debug line '" + line + "' refused: " + r.message);
      failures_.push_back("'" + line + "': " + r.message);
    }
  }
}

}  // namespace qa::debug_console
