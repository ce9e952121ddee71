// boltdrift: the game executable.

#include <csignal>

#include <atomic>

#include "engine/core/stop_signal.h"
#include "game_app.h"
#include "game_options.h"

namespace {
// Set from the signal handler; the frame loop polls it and quits through the normal path, and
// long loads inside a frame give up on the engine's stop signal.
std::atomic<bool> g_stop{false};
void OnSignal(int) {
  g_stop.store(true);
  engine::StopSignal::Raise();
}
}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  auto options = boltdrift::ParseGameOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  struct sigaction sa{};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);  // the terminal closed: quit as for SIGTERM
  return boltdrift::RunGame(*options, &g_stop);
}
