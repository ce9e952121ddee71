/*
 * Drives a tutorial hand along a list of points with one endless routine. Enabling computes the
 * point positions and starts the routine, which awaits a glide, press or lift in turn; disabling
 * ends the tweens and resets the hand. Each step starts a tween and then waits in real time
 * itself, so tween and wait must use the same clock.
 */
#include "game/tutorial/path_ftue.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_layout.h"
#include "framework/ui/tap_feedback_controller.h"
#include "framework/utilities/useful_functions.h"
#include "shell/better_wait_for_seconds.h"

using Qarv::Vantle::UI::TapFeedback::TapFeedbackController;

namespace {
// Unscaled updates are the time-scale compensation: the tween runs at real speed at any scale,
// time scale 0 included (where dividing by the scale would not).
engine::Tween RealTime(engine::Tween t) { return t.SetId(PathFtue::kTweenId).SetUpdate(true); }
}  // namespace

void PathFtue::PathPoint::Fields(engine::FieldArchive& a) {
  a("shouldFingerPress", shouldFingerPress);
  a("target", target);
  a("handSpeed", handSpeed);
  a("targetPos", targetPos);
}

void PathFtue::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("handT", handT);
  a("isLooped", isLooped);
  a("xRotation", xRotation);
  a("yRotation", yRotation);
  a("zRotation", zRotation);
  a("points", points);
}

void PathFtue::Awake() {
  _tapFeedbackController = engine::FindObjectOfType<TapFeedbackController>();
  // The canvas is looked up through the hand, so without a hand it stays unset and InitPoints
  // cannot project scene objects.
  if (handT) canvas = handT->gameObject().GetComponentInParent<engine::Canvas>();
  if (!handT) engine::Log::Error("PathFtue '" + gameObject().Name() + "': no hand image (handT)");
}

void PathFtue::Start() { PlaceAtStart(); }

void PathFtue::OnEnable() {
  // Positions first, so that the first glide already goes where the path says.
  InitPoints();
  StartRoutine(DoHandMove());
}

void PathFtue::OnDisable() {
  // Tweens run apart from the routine; one left alive would overwrite the position and rotation
  // set below.
  engine::Tweens::KillById(kTweenId);
  PlaceAtStart();
  if (handT) handT->SetLocalRotation(engine::Quat{});
}

void PathFtue::PlaceAtStart() {
  if (handT && !points.empty()) handT->SetAnchoredPosition(points[0].targetPos);
}

void PathFtue::InitPoints() {
  for (PathPoint& p : points) {
    if (!p.target) continue;
    // A UI target gives its anchored position as it stands, with no conversion between parents or
    // anchors.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&p.target->transform())) {
      p.targetPos = rect->AnchoredPosition();
    } else if (canvas) {
      p.targetPos = UsefulFunctions::WorldToCanvasPosition(p.target->transform(), *canvas);
    }
  }
}

engine::Routine PathFtue::DoHandMove() {
  if (!handT || points.empty()) co_return;
  bool pressed = false;
  size_t i = 0;
  for (;;) {
    if (i >= points.size()) {
      if (!isLooped) handT->SetAnchoredPosition(points[0].targetPos);
      i = 0;
    }
    // This reference is used again after the awaits, so points must not be resized while the
    // routine runs.
    const PathPoint& point = points[i];
    co_await MovePosition(point.targetPos, point.handSpeed);
    // Only a change of finger state turns the hand: flags false, true, true, false give one Tap
    // and one Untap. The state carries over the restart of the list.
    if (point.shouldFingerPress != pressed) {
      if (point.shouldFingerPress) co_await Tap(kPressSeconds, false);
      else co_await Untap(kLiftSeconds);
      pressed = point.shouldFingerPress;
    }
    ++i;
  }
}

engine::Routine PathFtue::MovePosition(engine::Vec2 targetPos, float handSpeed) {
  if (!handT) co_return;
  const float distance = (targetPos - handT->AnchoredPosition()).Length();
  // 600 units at a speed of 300 take 2 s.
  const float duration = handSpeed > 0 ? distance / handSpeed : 0.0f;
  if (duration <= 0) handT->SetAnchoredPosition(targetPos);
  else RealTime(engine::Tweens::AnchorPos(*handT, targetPos, duration));
  co_await BetterWaitForSeconds::WaitRealtime(duration);
}

engine::Routine PathFtue::Tap(float duration, bool useParticle) {
  if (!handT) co_return;
  RealTime(engine::Tweens::LocalRotate(*handT, {xRotation, yRotation, zRotation}, duration));
  // The wait ends 0.1 s before the turn does: a 0.4 s press waits 0.3 s. The lower bound keeps
  // durations under 0.1 s from giving a negative wait.
  co_await BetterWaitForSeconds::WaitRealtime(std::max(duration - 0.1f, 0.0f));
  if (useParticle && _tapFeedbackController && handT)
    _tapFeedbackController->PlayParticle(engine::ui::GetScreenPosition(*handT));
}

engine::Routine PathFtue::Untap(float duration) {
  if (!handT) co_return;
  RealTime(engine::Tweens::LocalRotate(*handT, {0, 0, 0}, duration));
  co_await BetterWaitForSeconds::WaitRealtime(duration);
}
