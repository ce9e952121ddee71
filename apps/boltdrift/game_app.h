#pragma once
// Runs the game: builds the engine, loads the start scene, runs the frame loop, quits cleanly.

#include <atomic>

#include "game_options.h"

namespace boltdrift {

/// Runs the game until it quits, a frame/second limit is reached or `stop` becomes true (signals).
/// Returns the process exit status: 0, or 2 for a start scene that is unknown or broken.
int RunGame(const GameOptions& options, const std::atomic<bool>* stop = nullptr);

}  // namespace boltdrift
