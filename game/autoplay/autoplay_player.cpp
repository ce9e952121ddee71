/*
 * Plays levels by turning the board it sees into pointer events, pushed at most one per frame.
 * OnFrameBegin drives it all: it drains pending_ first, then notices a new level, runs the step of
 * the current phase and last checks for a stall. Play waits for rest, reads the board, asks
 * NextMove for a move and queues its gesture; Finish queues a tap in the same way. plan_,
 * expected_ and before_ carry the plan from one move to the next, so a board that differs from
 * expected_ leads to a new plan. Once failure_ is set, nothing more is pushed.
 */
#include "game/autoplay/autoplay_player.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_raycast.h"
#include "game/autoplay/level_progress.h"
#include "game/board/solver.h"
#include "game/gameplay/playable_object.h"
#include "game/input/input_controller.h"
#include "game/tutorial/ftue_ui.h"
#include "shell/ui/in_game_ui.h"
#include "shell/ui/ui_manager.h"

namespace game::autoplay {
namespace {
using Main::Scripts::GamePlay::Object::ObjectState;
using QarvVantle::UI::Scripts::FtueUI;

// While the tutorial runs only the piece its step names can be picked: a move of that piece that
// clears it and leaves the board clearable; nullopt when there is none (the plan decides then).
std::optional<board::Move> TutorialMove(const board::BoardModel& model, int32_t id) {
  // p is the index in the model, which a Move carries, while id is the piece's own number; the two
  // need not match.
  for (int p = 0; p < static_cast<int>(model.pieces.size()); ++p) {
    const board::ModelPiece& piece = model.pieces[static_cast<size_t>(p)];
    if (piece.id != id || piece.cleared) continue;
    for (board::Dir d : board::kAllDirs) {
      // Play changes the board it is given, so each direction starts from a fresh copy.
      board::BoardModel after = model;
      if (board::Play(after, {p, d}).kind == board::SlideKind::Cleared && board::Solve(after)) return board::Move{p, d};
    }
  }
  return std::nullopt;
}

double Now() {
  engine::Engine* e = engine::Engine::TryCurrent();
  return e ? e->RealtimeNow() : 0.0;
}

// The continue button of the success overlay while it is on screen, or nullptr.
engine::Button* ShownContinueButton() {
  auto* ui = Qarv::Vantle::UI::UIManager::Instance();
  auto* panel = ui ? ui->InGameUI() : nullptr;
  if (!panel || !panel->successPanel || !panel->successPanel->ActiveInHierarchy()) return nullptr;
  engine::Button* button = panel->tapToContinueBtn.Get();
  if (!button || !button->gameObject().ActiveInHierarchy() || !engine::ui::IsShownByCanvases(button->gameObject()))
    return nullptr;
  return button;
}
}  // namespace

AutoplayPlayer::AutoplayPlayer(LevelProgress* progress, AutoplaySettings settings)
    : progress_(progress), settings_(settings) {}

void AutoplayPlayer::OnFrameBegin() {
  if (!failure_.empty()) return;
  auto* input = engine::InputSystem::Current();
  if (!input) return;
  // This frame's input is taken already; what is pushed now is applied in the next frame.
  input->EnsureSampled();
  const double now = Now();
  // While a gesture is being played nothing else runs, so no phase can queue a second gesture into
  // the first. The settle time counts from the push of the last event.
  if (!pending_.empty()) {
    input->Programmatic().Push(pending_.front());
    pending_.pop_front();
    if (pending_.empty()) restSince_ = now;
    return;
  }
  Controller* controller = Controller::Instance();
  // A different controller object is the sign of a new level; it is taken up in any phase, but
  // only once it is ready for play.
  if (controller && controller->isGamePlaySystem && controller != level_.Get()) StartLevel(*controller, now);
  switch (phase_) {
    case Phase::WaitLevel: break;
    case Phase::Play: Play(now); break;
    case Phase::Finish: Finish(now); break;
  }
  // Only a new level or a cleared piece resets this clock, so moves between rests do not hold off
  // the failure, and the wait for the success overlay counts from the last cleared piece.
  if (failure_.empty() && now - lastProgress_ > settings_.stallSeconds) {
    std::string state = phase_ == Phase::Play ? Unsettled() : phase_ == Phase::Finish ? "the board is empty" : "";
    Fail("no progress for " + std::to_string(static_cast<int>(settings_.stallSeconds)) + " s" + (state.empty() ? "" : " (" + state + ")"));
  }
}

// Drops all that was planned or expected on the previous board; a stale before_ could otherwise
// make the first board look like a move that did nothing.
void AutoplayPlayer::StartLevel(Controller& controller, double now) {
  level_ = &controller;
  pieces_.clear();
  for (Piece* p : engine::FindObjectsOfType<Piece>()) pieces_.emplace_back(p);
  onBoard_ = pieces_.size();
  plan_.clear();
  expected_.reset();
  before_.reset();
  repeats_ = 0;
  phase_ = Phase::Play;
  restSince_ = now;
  Progressed(now);
}

// Returns the first reason found. Play only asks whether the text is empty, while the stall
// message quotes it, so each reason must read well inside brackets.
std::string AutoplayPlayer::Unsettled() const {
  auto* input = engine::InputSystem::Current();
  if (input && input->ButtonHeld(0)) return "the pointer is held";
  if (!level_) return "no level";
  if (level_->isClick) return "a press is being handled";
  for (const auto& ref : pieces_) {
    Piece* p = ref.Get();
    // Cleared or destroyed pieces are passed over, or they could keep the board from ever counting
    // as at rest.
    if (!p || !OnBoard(*p)) continue;
    const std::string name = "piece " + std::to_string(p->playableObjectID);
    if (p->isMovement) return name + " is sliding (movement " + std::to_string(p->movementState) + ")";
    if (p->playableObjectState != ObjectState::Selectable) return name + " is not selectable";
    if (engine::Tweens::IsTweening(p->transform())) return name + " is moving to a rest";
  }
  return "";
}

void AutoplayPlayer::Play(double now) {
  if (!level_) {  // the level's scene went away
    phase_ = Phase::WaitLevel;
    return;
  }
  size_t onBoard = 0;
  for (const auto& ref : pieces_)
    if (ref && OnBoard(*ref)) ++onBoard;
  // Fewer pieces than in the last frame means one was cleared, whoever moved it.
  if (onBoard < onBoard_) Progressed(now);
  onBoard_ = onBoard;
  if (onBoard == 0) {
    phase_ = Phase::Finish;
    return;
  }
  // Each unsettled frame restarts the settle time: with 0.15 s and the last unsettled frame at
  // 10.0 s, a frame at 10.1 s still waits and one at 10.2 s reads the board.
  if (!Unsettled().empty()) {
    restSince_ = now;
    return;
  }
  if (now - restSince_ < settings_.settleSeconds) return;

  std::string why;
  std::optional<SeenBoard> seen = ReadBoard(&why);
  if (!seen) return Fail("the board cannot be read: " + why);
  std::optional<board::Move> move = NextMove(*seen, &why);
  if (!move) {
    engine::Log::Info("Autoplay: the board as seen: " + Describe(seen->model));
    return Fail(why);
  }
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return Fail("no main camera to aim at the pieces");
  // The move's piece index also fits pressPoints, as ReadBoard fills both lists in step.
  const size_t index = static_cast<size_t>(move->piece);
  // Grid i runs along world x and grid j along world z.
  const board::Cell step = board::Step(move->dir);
  const engine::Vec3 direction{static_cast<float>(step.i), 0, static_cast<float>(step.j)};
  auto gesture = MoveGesture(*camera, seen->pressPoints[index], direction,
                             {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())},
                             settings_.gesture);
  if (!gesture) return Fail("piece " + std::to_string(seen->model.pieces[index].id) + " is not in view");
  engine::Log::Info("Autoplay: " + board::Describe(seen->model, *move));
  // Only queued here; the first event goes out in the next OnFrameBegin.
  pending_.assign(gesture->begin(), gesture->end());
  ++movesPlayed_;
}

std::optional<board::Move> AutoplayPlayer::NextMove(const SeenBoard& seen, std::string* why) {
  const board::BoardModel& model = seen.model;
  // The tutorial's piece first, whatever the plan (made again from the board after it); a
  // tutorial move that left the board as it was goes to the plan's repeat handling instead.
  const int32_t step = FtueUI::GateStep();
  if (step < FtueUI::kDone && !(before_ && SameState(model, *before_))) {
    if (std::optional<board::Move> move = TutorialMove(model, step)) {
      // An empty plan_ forces a new solve after the tutorial's move, even when the board turns out
      // as expected.
      plan_.clear();
      before_ = model;
      board::BoardModel after = model;
      board::Play(after, *move);
      expected_ = std::move(after);
      return move;
    }
  }
  // The stored plan goes on only if the last move led exactly to the predicted board; otherwise
  // the rest of it may not apply.
  const bool onPlan = expected_ && !plan_.empty() && SameState(model, *expected_);
  if (!onPlan) {
    // A move that left the board as it was (the piece was not picked, or something undid it)
    // is not tried the same way again and again: each repeat takes the next move that keeps
    // the board clearable.
    repeats_ = before_ && SameState(model, *before_) ? repeats_ + 1 : 0;
    auto solution = board::Solve(model);
    if (!solution) {
      *why = "no plan from the board as seen";
      return std::nullopt;
    }
    plan_ = *solution;
    if (repeats_ > 0 && !plan_.empty()) {
      // ways[0] is the solver's own plan; each other entry is a different first move followed by a
      // solution of the board it leads to.
      std::vector<std::vector<board::Move>> ways{plan_};
      for (int p = 0; p < static_cast<int>(model.pieces.size()); ++p) {
        for (board::Dir d : board::kAllDirs) {
          board::Move m{p, d};
          if (m == plan_.front()) continue;
          board::BoardModel after = model;
          auto kind = board::Play(after, m).kind;
          // Moves that neither clear the piece nor bring it to a new rest cannot help and are left
          // out.
          if (kind != board::SlideKind::Cleared && kind != board::SlideKind::NewRest) continue;
          if (auto rest = board::Solve(after)) {
            rest->insert(rest->begin(), m);
            ways.push_back(std::move(*rest));
          }
        }
      }
      // Every way on has been tried twice and none changed the board.
      if (static_cast<size_t>(repeats_) > 2 * ways.size()) {
        *why = "no move changes the board: " + board::Describe(model, plan_.front()) + " (and " +
               std::to_string(ways.size() - 1) + " other ways on) left it as it was " + std::to_string(repeats_) +
               " times in a row";
        return std::nullopt;
      }
      // With three ways, repeats 1 to 6 pick entries 1, 2, 0, 1, 2, 0, and the seventh repeat
      // fails above. Entry 0 was already played before the first repeat.
      plan_ = ways[static_cast<size_t>(repeats_) % ways.size()];
    }
  }
  // Reached with an empty plan when the solver finds nothing left to do.
  if (plan_.empty()) {
    *why = "no plan from the board as seen";
    return std::nullopt;
  }
  board::Move move = plan_.front();
  plan_.erase(plan_.begin());
  before_ = model;
  board::BoardModel after = model;
  // Playing the move on a copy gives the board that the next call compares with what it sees.
  board::Play(after, move);
  expected_ = std::move(after);
  return move;
}

void AutoplayPlayer::Finish(double now) {
  engine::Button* button = ShownContinueButton();
  // lastTap_ starts far in the past, so the first tap is not held back. Later taps are spaced out,
  // as the button may stay on screen for a while after one.
  if (!button || now - lastTap_ < settings_.retapSeconds) return;
  auto* rect = dynamic_cast<engine::RectTransform*>(&button->transform());
  if (!rect) return Fail("the continue button has no screen rectangle");
  lastTap_ = now;
  auto tap = TapGesture(engine::ui::GetWorldRect(*rect).center());
  pending_.assign(tap.begin(), tap.end());
}

// Keeps the first reason only. As failure_ is not cleared again, this ends the player's work for
// good, later levels included.
void AutoplayPlayer::Fail(const std::string& why) {
  if (!failure_.empty()) return;
  failure_ = why;
  pending_.clear();
  if (progress_) progress_->Fail(engine::SceneManager::ActiveSceneName(), why);
  else engine::Log::Error("Autoplay gives up on " + engine::SceneManager::ActiveSceneName() + ": " + why);
}

}  // namespace game::autoplay
