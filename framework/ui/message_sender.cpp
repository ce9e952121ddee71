/*
 * Shows messages through a ring of reusable slots. SpawnMessage takes the slot at the cursor,
 * resets it, and starts a routine that raises, holds and fades it before switching it off. That
 * routine belongs to the slot's AlphaGroup, so stopping the group's routines ends the old message
 * without touching other slots.
 */
#include "framework/ui/message_sender.h"

#include <algorithm>

#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"

namespace {
struct Animation {
  float scaleUpDuration, alphaDuration, waitTime;
  engine::AnimationCurve curve;
};

// Runs on the slot's alpha group, so a new message in the slot stops it; it holds its own copy
// of the timings and checked references, never the sender.
engine::Routine MessageRoutine(MessageSender::MessageHolder slot, Animation anim) {
  const engine::Vec2 start{0, 0};
  // The message rises by a quarter of the screen height, for example 480 on a screen 1920 high.
  const engine::Vec2 end{0, static_cast<float>(engine::Screen::Height()) * 0.25f};
  for (float elapsed = 0; elapsed < anim.scaleUpDuration; elapsed += engine::Time::DeltaTime()) {
    // Clamped so that a curve that overshoots cannot push the message past its end point or full
    // size. A duration of 0 skips the loop, so the division is not reached.
    const float k = std::clamp(anim.curve.Evaluate(elapsed / anim.scaleUpDuration), 0.0f, 1.0f);
    if (!slot.rect) co_return;
    slot.rect->SetAnchoredPosition({start.x + (end.x - start.x) * k, start.y + (end.y - start.y) * k});
    slot.rect->SetLocalScale({k, k, k});
    co_await engine::NextFrame();
  }
  co_await engine::WaitSeconds(anim.waitTime);
  if (!slot.alphaGroup) co_return;
  slot.alphaGroup->SetAlpha(1);
  for (float elapsed = 0; elapsed < anim.alphaDuration;) {
    // Time is added before the alpha is set, so the last pass reaches exactly 0.
    elapsed += engine::Time::DeltaTime();
    slot.alphaGroup->SetAlpha(1 - std::min(elapsed / anim.alphaDuration, 1.0f));
    co_await engine::NextFrame();
  }
  if (slot.rect) slot.rect->gameObject().SetActive(false);
}
}  // namespace

void MessageSender::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("messageHolders", messageHolders);
  a("scaleUpDuration", scaleUpDuration);
  a("alphaDuration", alphaDuration);
  a("waitTime", waitTime);
  a("animationCurve", animationCurve);
}

void MessageSender::SetupMessageHolders() {
  _messageHolders.clear();
  for (const auto& rect : messageHolders) {
    if (!rect) continue;
    MessageHolder holder;
    holder.rect = rect.Get();
    holder.alphaGroup = rect->gameObject().GetComponent<AlphaGroup>();
    holder.text = rect->gameObject().GetComponentInChildren<engine::Text>(true);
    // A slot enters the ring only when complete, so the cursor counts usable slots rather than
    // authored holders.
    if (!holder.alphaGroup || !holder.text) {
      engine::Log::Warning("MessageSender: holder '" + rect->gameObject().Name() + "' needs an AlphaGroup and a text label; left out");
      continue;
    }
    _messageHolders.push_back(holder);
  }
}

void MessageSender::ResetImage(engine::RectTransform& image) {
  image.SetLocalScale({0, 0, 0});
  image.SetAnchoredPosition({0, 0});
}

void MessageSender::SpawnMessage(const std::string& message) {
  // Slots are built on first use and then kept; later changes to messageHolders need another
  // SetupMessageHolders call.
  if (_messageHolders.empty()) SetupMessageHolders();
  if (_messageHolders.empty()) {
    engine::Log::Warning("MessageSender: no message holders; '" + message + "' is not shown");
    return;
  }
  // The cursor is public and the slot list can be rebuilt shorter, so it is checked before
  // indexing.
  if (cursor < 0 || cursor >= static_cast<int>(_messageHolders.size())) cursor = 0;
  MessageHolder& slot = _messageHolders[static_cast<size_t>(cursor)];
  if (!slot.rect || !slot.alphaGroup || !slot.text) {
    engine::Log::Warning("MessageSender: a message holder is gone; '" + message + "' is not shown");
  } else {
    // The old routine has to stop before the reset, or it would go on moving and fading the slot
    // under the new message.
    slot.alphaGroup->StopAllRoutines();
    ResetImage(*slot.rect);
    // Undoes a fade that was cut short. On a group not yet set up, this also records the base
    // alphas before any fade has changed them.
    slot.alphaGroup->SetAlpha(1);
    slot.rect->gameObject().SetActive(true);
    slot.text->SetText(message);
    // Started only after the object is active, since a routine needs an active owner.
    slot.alphaGroup->StartRoutine(MessageRoutine(slot, {scaleUpDuration, alphaDuration, waitTime, animationCurve}));
  }
  // Moves on even when the slot was gone, so the next message tries another one; with 2 slots the
  // cursor runs 0, 1, 0.
  cursor = (cursor + 1) % static_cast<int>(_messageHolders.size());
}
