/*
 * Keeps the score of a run from two static LevelManager events. A level start stamps the clock, a
 * completion gathers the level's counters into a LevelResult, stores it and prints its line, and
 * the frame hook compares the number of results with the target and asks the engine to quit. Fail
 * ends the run by the same quit request, and quitAsked_ is shared by both paths so that the frame
 * hook does not ask again.
 */
#include "game/autoplay/level_progress.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/input/input_controller.h"
#include "game/managers/level_controller.h"
#include "shell/level_manager.h"
#include "shell/player_pref_keys.h"

namespace game::autoplay {
namespace {
using Qarv::Vantle::SceneManagement::LevelManager;

// Without a current engine the clock reads 0, so a time taken then is not comparable with one from
// a running engine.
double Now() {
  engine::Engine* e = engine::Engine::TryCurrent();
  return e ? e->RealtimeNow() : 0.0;
}

std::string Fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}
}  // namespace

std::string FormatLevelLine(const LevelResult& r) {
  return "level " + std::to_string(r.level) + "  " + r.board + "  moves " + std::to_string(r.moves) + "  wrong " +
         std::to_string(r.wrongMoves) + "  " + Fixed(r.seconds, 2) + " s";
}

LevelProgress::LevelProgress(std::ostream& out, std::optional<int> quitAfter) : out_(out), quitAfter_(quitAfter) {
  startKey_ = LevelManager::LevelStart.Add([this] { OnLevelStart(); });
  completeKey_ = LevelManager::LevelComplete.Add([this] { OnLevelComplete(); });
}

LevelProgress::~LevelProgress() {
  // The callbacks capture this, so they must be gone before the object is.
  LevelManager::LevelStart.Remove(startKey_);
  LevelManager::LevelComplete.Remove(completeKey_);
}

void LevelProgress::OnLevelStart() {
  ++started_;
  // A restart overwrites the stamp, so the reported seconds run from the last start, not the
  // first.
  levelStartTime_ = Now();
}

void LevelProgress::OnLevelComplete() {
  // Raised from inside the completion, before the level numbers advance: the level being
  // played is still the current one, and the counters still hold this level's moves.
  LevelResult r;
  r.level = PlayerPrefKeys::CurrentLevel();
  r.board = engine::SceneManager::ActiveSceneName();
  // A controller that does not exist leaves its counter at 0.
  if (auto* input = InputSystem::Scripts::Manager::Input::InputController::Instance()) r.moves = input->moveCount;
  if (auto* level = Main::Scripts::Managers::Level::LevelController::Instance()) r.wrongMoves = level->wrongMoveCount;
  r.seconds = Now() - levelStartTime_;
  results_.push_back(r);
  out_ << FormatLevelLine(r) << std::endl;
}

void LevelProgress::OnFrameBegin() {
  // One frame after the completion: by then the level numbers are stored and the completion
  // handed to analytics, and quitting lets the normal path send it.
  if (!quitAsked_ && quitAfter_ && static_cast<int>(results_.size()) >= *quitAfter_) {
    quitAsked_ = true;
    if (auto* e = engine::Engine::TryCurrent()) e->RequestQuit();
  }
}

void LevelProgress::Fail(const std::string& board, const std::string& why) {
  if (failure_) return;
  failure_ = "level " + std::to_string(PlayerPrefKeys::CurrentLevel()) + " (" + board + ") could not be cleared: " + why;
  engine::Log::Error(*failure_);
  // Stops OnFrameBegin from sending a second quit request for the same run.
  quitAsked_ = true;
  if (auto* e = engine::Engine::TryCurrent()) e->RequestQuit();
}

std::string LevelProgress::Summary() const {
  int64_t moves = 0, wrong = 0;
  double seconds = 0;
  for (const auto& r : results_) {
    moves += r.moves;
    wrong += r.wrongMoves;
    seconds += r.seconds;
  }
  return "cleared " + std::to_string(results_.size()) + (results_.size() == 1 ? " level" : " levels") + "  moves " +
         std::to_string(moves) + "  wrong " + std::to_string(wrong) + "  time " + Fixed(seconds, 2) + " s";
}

void LevelProgress::PrintSummary() { out_ << Summary() << std::endl; }

}  // namespace game::autoplay
