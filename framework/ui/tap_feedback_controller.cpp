/*
 * Awake builds a fixed pool of rings from the template, and a press outside level play takes the
 * ring at the front of the queue, plays it and puts it at the back. The queue holds the playing
 * order, while the list keeps creation order for UpdateParticles.
 */
#include "framework/ui/tap_feedback_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/template.h"
#include "framework/ui/tap_feedback.h"
#include "shell/level_manager.h"

namespace Qarv::Vantle::UI::TapFeedback {

void TapFeedbackController::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("animationTime", animationTime);
  a("size", size);
  a("timeCurve", timeCurve);
  a("particleTemplate", particleTemplate);
  a("particleColor", particleColor);
}

engine::Color TapFeedbackController::ParticleColor() const {
  // The float divisor avoids integer division: the default red of 240 becomes about 0.94, not 0.
  return {particleColor[0] / 255.0f, particleColor[1] / 255.0f, particleColor[2] / 255.0f, particleColor[3] / 255.0f};
}

void TapFeedbackController::Awake() {
  if (!particleTemplate) {
    engine::Log::Error("TapFeedbackController '" + gameObject().Name() + "': no ring template; taps show nothing");
    return;
  }
  for (int i = 0; i < kRingCount; ++i) {
    engine::GameObject* copy = engine::Instantiate(*particleTemplate, &transform());
    TapFeedback* ring = copy ? copy->GetComponent<TapFeedback>() : nullptr;
    if (!ring) {
      engine::Log::Error("TapFeedbackController '" + gameObject().Name() + "': the ring template has no TapFeedback");
      if (copy) engine::Destroy(*copy);
      // Stops at the first bad copy, as the same template would fail again on the next pass.
      return;
    }
    ring->InitParticle(ParticleColor(), timeCurve, animationTime, size);
    // A ring is on only while it plays.
    copy->SetActive(false);
    particleQueue.emplace_back(ring);
    particleList.emplace_back(ring);
  }
}

void TapFeedbackController::Update() {
  if (engine::Input::GetMouseButtonDown(0) && !SceneManagement::LevelManager::IsLevelPlaying) {
    const engine::Vec3 p = engine::Input::MousePosition();
    PlayParticle({p.x, p.y});
  }
}

// The level check sits in Update, so a direct call plays a ring during a level too.
void TapFeedbackController::PlayParticle(engine::Vec2 position) {
  // Rings destroyed with their scene drop out of the rotation.
  while (!particleQueue.empty() && !particleQueue.front()) particleQueue.pop_front();
  if (particleQueue.empty()) return;
  engine::Ref<TapFeedback> ring = particleQueue.front();
  particleQueue.pop_front();
  ring->PlayParticle(position);
  // Goes back in even while still playing; with the default 1 second animation, an eleventh tap
  // within that second restarts the first ring.
  particleQueue.push_back(ring);
}

void TapFeedbackController::UpdateParticles() {
  // A ring in mid-play keeps its clock: 0.4 seconds in, raising animationTime from 1 to 2 drops
  // its progress from 0.4 to 0.2.
  for (auto& ring : particleList)
    if (ring) ring->InitParticle(ParticleColor(), timeCurve, animationTime, size);
}

}  // namespace Qarv::Vantle::UI::TapFeedback
