#pragma once
// The built-in player (`boltdrift --autoplay`): it looks at the level as a player sees it, plans
// the moves with the board solver, and plays each one as a pointer press, drag and release
// through the programmatic input source; after a win it taps the success overlay's continue
// button. It never calls gameplay code: everything it does goes through the input path.
//
// Per level: wait until the level accepts input → wait until the board is at rest (nothing held,
// sliding, tweening or unselectable, for a short settle time) → read the board, plan from it,
// play the plan's first move → repeat; once the board is empty, tap continue when it shows.
// The board is read again after every move: when it is not what the plan expected (a person
// moved a piece, a move did nothing), the player plans again from what it sees.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/input/input_source.h"
#include "game/autoplay/board_view.h"
#include "game/autoplay/gesture.h"
#include "game/board/board_model.h"

namespace InputSystem::Scripts::Manager::Input {
class InputController;
}

namespace game::autoplay {

class LevelProgress;

struct AutoplaySettings {
  /// Seconds the board must stay at rest before the next move.
  double settleSeconds = 0.15;
  /// Seconds without a cleared piece or a new level before the level counts as not clearable.
  double stallSeconds = 60;
  /// Seconds between taps on the continue button while it stays on screen.
  double retapSeconds = 1.0;
  GestureShape gesture;
};

class AutoplayPlayer : public engine::Subsystem {
 public:
  /// A player that reports a level it cannot clear to `progress` (which must outlive it; nullptr:
  /// the failure is only logged and kept).
  explicit AutoplayPlayer(LevelProgress* progress, AutoplaySettings settings = {});

  /// Gestures started (each one move of a piece).
  int64_t MovesPlayed() const { return movesPlayed_; }
  /// Why the player gave up ("" while it has not).
  const std::string& Failure() const { return failure_; }

  void OnFrameBegin() override;

 private:
  enum class Phase { WaitLevel, Play, Finish };
  using Controller = InputSystem::Scripts::Manager::Input::InputController;

  void StartLevel(Controller& input, double now);
  void Play(double now);
  void Finish(double now);
  /// What keeps the board from being at rest ("" when it is: nothing held, sliding, tweening or
  /// unselectable).
  std::string Unsettled() const;
  /// The next move from the live board, re-planned when the board is not what the plan expected.
  /// nullopt with `why` set when there is no way on.
  std::optional<board::Move> NextMove(const SeenBoard& seen, std::string* why);
  void Fail(const std::string& why);
  void Progressed(double now) { lastProgress_ = now; }

  LevelProgress* progress_;
  AutoplaySettings settings_;
  Phase phase_ = Phase::WaitLevel;
  engine::Ref<Controller> level_;
  std::vector<engine::Ref<Piece>> pieces_;
  std::deque<engine::InputEvent> pending_;  // one event per frame
  std::vector<board::Move> plan_;
  std::optional<board::BoardModel> expected_;  // the board the plan's next move starts from
  std::optional<board::BoardModel> before_;    // the board the last move started from
  int repeats_ = 0;                            // moves in a row that left the board as it was
  size_t onBoard_ = 0;
  double restSince_ = 0, lastProgress_ = 0, lastTap_ = -1e9;
  int64_t movesPlayed_ = 0;
  std::string failure_;
};

}  // namespace game::autoplay
