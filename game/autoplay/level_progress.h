#pragma once
// Follows the levels of a run as they are completed: one line per level, a summary at the end,
// quitting after a given number of levels, and the run's failure when a level cannot be
// cleared. Works for any player: the autoplay player, a replayed script or a person.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace game::autoplay {

/// One completed level as the level lifecycle recorded it.
struct LevelResult {
  int32_t level = 0;      ///< the level number that was completed
  std::string board;      ///< the scene it was played in
  int32_t moves = 0;      ///< releases of a picked piece
  int32_t wrongMoves = 0; ///< moves that ended against another piece
  double seconds = 0;     ///< from the level's start to its completion (run clock)
  bool operator==(const LevelResult&) const = default;
};

/// "level 3  GameScene1  moves 4  wrong 0  12.35 s"
std::string FormatLevelLine(const LevelResult& r);

class LevelProgress : public engine::Subsystem {
 public:
  /// Writes a line to `out` per completed level; with `quitAfter`, asks the engine to quit once
  /// that many levels are completed and recorded (the frame after the completion).
  explicit LevelProgress(std::ostream& out, std::optional<int> quitAfter = std::nullopt);
  ~LevelProgress() override;

  /// The level of `board` cannot be cleared: the run fails, the reason goes to the log (the
  /// caller prints FailureText for its user), and the engine is asked to quit. Only the first
  /// failure is kept.
  void Fail(const std::string& board, const std::string& why);
  bool Failed() const { return failure_.has_value(); }
  /// "level 5 (GameScene3) could not be cleared: <why>", or "" without a failure.
  std::string FailureText() const { return failure_.value_or(""); }
  /// True when a count was asked for and fewer levels were completed.
  bool ShortOfTarget() const { return quitAfter_ && static_cast<int>(results_.size()) < *quitAfter_; }

  const std::vector<LevelResult>& Results() const { return results_; }
  /// Levels started so far (a restarted level counts again).
  int64_t LevelsStarted() const { return started_; }
  /// "cleared 14 levels  moves 52  wrong 3  time 310.20 s"
  std::string Summary() const;
  /// Writes the summary line to `out`.
  void PrintSummary();

  void OnFrameBegin() override;

 private:
  void OnLevelStart();
  void OnLevelComplete();

  std::ostream& out_;
  std::optional<int> quitAfter_;
  std::vector<LevelResult> results_;
  std::optional<std::string> failure_;
  engine::SubscriberKey startKey_{}, completeKey_{};
  double levelStartTime_ = 0;
  int64_t started_ = 0;
  bool quitAsked_ = false;
};

}  // namespace game::autoplay
