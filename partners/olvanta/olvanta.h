#pragma once
// The publisher SDK's analytics calls. Fire-and-forget: each call is logged and kept in a list
// that tests and tools can read.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"

namespace OlvantaSDK {

class Olvanta {
 public:
  Olvanta() = delete;

  /// An optional parameter bag: (name, text) pairs.
  using Parameters = std::vector<std::pair<std::string, std::string>>;

  enum class Kind { LevelStarted = 0, LevelFailed = 1, LevelCompleted = 2, Event = 3 };
  /// One call as received.
  struct Sent {
    Kind kind;
    /// The event name for Kind::Event, "" for level calls.
    std::string name;
    int32_t level;
    Parameters parameters;
  };

  /// Level `level` started.
  static void LevelStarted(int32_t level, const Parameters& parameters = {});
  /// Level `level` failed.
  static void LevelFailed(int32_t level, const Parameters& parameters = {});
  /// Level `level` completed; raises OnLevelCompleted after recording the call.
  static void LevelCompleted(int32_t level, const Parameters& parameters = {});
  /// The publisher's level-completed notification (its ad wrapper paces interstitials on it).
  static engine::Event<int32_t>& OnLevelCompleted();
  /// A custom event `name` at level `level`.
  static void Event(const std::string& name, int32_t level, const Parameters& parameters = {});

  /// Calls kept for inspection; older ones are dropped beyond this many.
  static constexpr size_t kKeptCalls = 1000;
  /// The calls received since start (or since ClearSent), oldest first, at most kKeptCalls.
  static const std::deque<Sent>& SentEvents();
  /// Forgets the received calls.
  static void ClearSent();
};

/// "LevelStarted", "LevelFailed", "LevelCompleted", "Event".
const char* ToString(Olvanta::Kind kind);

}  // namespace OlvantaSDK
