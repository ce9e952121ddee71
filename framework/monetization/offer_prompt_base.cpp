/*
 * Drives a pop-up panel through tweens and reports the player's choice through two stored
 * callbacks. Awake must run first, since it wires the buttons and records the home position that
 * closing returns to. Both choices go through ClosePanel and then call back in the same call,
 * without waiting for the shrink to end. The callbacks stay stored afterwards, so a later opening
 * uses them again unless they are replaced.
 */
#include "framework/monetization/offer_prompt_base.h"

#include "engine/core/field_archive.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"

namespace QarvVantle::Monetization {

void OfferPromptBase::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("promptPanel", promptPanel);
  a("overlay", overlay);
  a("acceptButton", acceptButton);
  a("refuseButton", refuseButton);
}

void OfferPromptBase::Awake() {
  // Through the virtual slots, so that a derived prompt's Accept and Refuse run.
  if (acceptButton) acceptButton->onClick.Add([this] { Accept(); });
  if (refuseButton) refuseButton->onClick.Add([this] { Refuse(); });
  // Both positions start equal, so closing moves the panel only after SetCloseUpPoint has named
  // another place or something has shifted the panel.
  if (promptPanel) startPosition = closeUpPosition = promptPanel->transform().Position();
}

void OfferPromptBase::OpenPanel() {
  StartRoutine(ShowRefuseButtonLater());
  if (!promptPanel) return;
  engine::Transform& panel = promptPanel->transform();
  // Zeroed before activation so the panel does not appear at its old size for a moment.
  panel.SetLocalScale({0, 0, 0});
  promptPanel->SetActive(true);
  engine::Tweens::Scale(panel, 1.0f, ANIMATION_SECONDS).SetEase(engine::Ease::OutQuart);
  if (overlay) overlay->SetActive(true);
}

void OfferPromptBase::ClosePanel() {
  if (!promptPanel) return;
  engine::Transform& panel = promptPanel->transform();
  const engine::Vec3 d = panel.Position() - closeUpPosition;
  // Compares the squared distance, which needs no square root: 1e-10 stands for 0.00001 world
  // units, below which no move tween is started.
  if (d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f) engine::Tweens::Move(panel, closeUpPosition, ANIMATION_SECONDS);
  // The tween ends 0.3 s later, when this prompt may be gone; the reference lets the completion
  // check that, which a captured this could not.
  engine::Ref<OfferPromptBase> self(this);
  engine::Tweens::Scale(panel, 0.0f, ANIMATION_SECONDS).SetEase(engine::Ease::OutQuart).OnComplete([self] {
    if (!self) return;
    if (self->overlay) self->overlay->SetActive(false);
    if (self->promptPanel) {
      self->promptPanel->SetActive(false);
      // Moved home only once the panel is inactive, so the jump is not seen and the next opening
      // starts from the right place.
      self->promptPanel->transform().SetPosition(self->startPosition);
    }
  });
}

void OfferPromptBase::Accept() {
  SetCloseButtonsActive(false);
  ClosePanel();
  if (_onAcceptOffer) _onAcceptOffer();
}

void OfferPromptBase::Refuse() {
  ClosePanel();
  if (_onRefuseOffer) _onRefuseOffer();
}

OfferPromptBase& OfferPromptBase::OnAccept(Callback onAcceptOffer) {
  _onAcceptOffer = std::move(onAcceptOffer);
  return *this;
}

OfferPromptBase& OfferPromptBase::OnRefuse(Callback onRefuseOffer) {
  _onRefuseOffer = std::move(onRefuseOffer);
  return *this;
}

OfferPromptBase& OfferPromptBase::SetCloseUpPoint(engine::Vec3 pos) {
  closeUpPosition = pos;
  return *this;
}

void OfferPromptBase::SetCloseButtonsActive(bool value) {
  if (refuseButton) refuseButton->gameObject().SetActive(value);
}

engine::Routine OfferPromptBase::ShowRefuseButtonLater() {
  // Counts game time, so a time scale of 0 holds the refuse button back as well.
  co_await engine::WaitSeconds(REFUSE_BUTTON_DELAY);
  SetCloseButtonsActive(true);
}

}  // namespace QarvVantle::Monetization
