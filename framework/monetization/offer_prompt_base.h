#pragma once
// A pop-up offer with an accept and a refuse button: it scales open, shows its refuse button
// only 2 s (game time) after opening, shrinks closed (moving to a close-up point when one is
// set) and calls back whoever opened it.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "engine/ui/button.h"

namespace QarvVantle::Monetization {

/// Authored as {"type": "OfferPromptBase", "promptPanel": {"ref": 3}, "overlay": {"ref": 5},
/// "acceptButton": {"ref": 7}, "refuseButton": {"ref": 9}} (both buttons optional).
class OfferPromptBase : public engine::Component {
 public:
  using Callback = std::function<void()>;

  /// Game seconds after opening before the refuse button shows.
  static constexpr float REFUSE_BUTTON_DELAY = 2.0f;
  /// Length of the open and close animations, in game seconds.
  static constexpr float ANIMATION_SECONDS = 0.3f;

  engine::Ref<engine::GameObject> promptPanel;
  engine::Ref<engine::GameObject> overlay;
  engine::Ref<engine::Button> acceptButton;
  engine::Ref<engine::Button> refuseButton;
  /// Where the panel travels while closing (world); its own start position unless set.
  engine::Vec3 closeUpPosition{};
  /// The panel's world position at creation, restored after closing.
  engine::Vec3 startPosition{};

  /// Opens the panel: scale 0 → 1 in 0.3 s (quartic ease-out), overlay on, refuse button 2 s later.
  virtual void OpenPanel();
  /// Closes the panel: scale → 0 in 0.3 s (moving to closeUpPosition when elsewhere); then panel
  /// and overlay off and the panel back at startPosition.
  virtual void ClosePanel();
  /// Stores the accept callback (replacing the earlier one); returns *this.
  virtual OfferPromptBase& OnAccept(Callback onAcceptOffer);
  /// Stores the refuse callback; returns *this.
  virtual OfferPromptBase& OnRefuse(Callback onRefuseOffer);
  /// Sets closeUpPosition; returns *this.
  virtual OfferPromptBase& SetCloseUpPoint(engine::Vec3 pos);
  /// Shows or hides the refuse button's object; nothing without a refuse button.
  void SetCloseButtonsActive(bool value);

  void Fields(engine::FieldArchive& a) override;

 protected:
  /// Wires the buttons to Accept and Refuse and records the panel's position.
  void Awake() override;
  /// Hides the close buttons, closes, then the accept callback.
  virtual void Accept();
  /// Closes, then the refuse callback (the refuse button stays shown).
  virtual void Refuse();

  Callback _onAcceptOffer;
  Callback _onRefuseOffer;

 private:
  engine::Routine ShowRefuseButtonLater();
};

}  // namespace QarvVantle::Monetization
