#pragma once
// An offer prompt with an identity: its opening and refusal are reported ("prompt_offered_" +
// id, "prompt_decline_" + id) and its shown-counter is kept under "prompt_shown_count_" + id.
// RewardedButtonBase is the matching base of a stand-alone rewarded button.

#include <cstdint>
#include <string>

#include "framework/monetization/offer_prompt_base.h"

namespace QarvVantle::Monetization {

/// Authored as OfferPromptBase plus "rewardedID": "revive".
class RewardedOfferBasePrompt : public OfferPromptBase {
 public:
  std::string rewardedID;
  const std::string& RewardedID() const { return rewardedID; }

  /// Reports the offer, then opens.
  void OpenPanel() override;
  /// How often this prompt was shown (the persisted counter; 0 when never counted).
  int32_t GetPromptShowCount() const;

  void Fields(engine::FieldArchive& a) override;

 protected:
  /// Reports the refusal, then closes and calls the refuse callback.
  void Refuse() override;
};

/// Authored as {"type": "RewardedButtonBase", "acceptButton": {"ref": 3}, "rewardedID": "coins"}.
class RewardedButtonBase : public engine::Component {
 public:
  engine::Ref<engine::Button> acceptButton;
  std::string rewardedID;
  const std::string& RewardedID() const { return rewardedID; }

  void Fields(engine::FieldArchive& a) override;

 protected:
  /// Wires a click of acceptButton to Accept.
  void Awake() override;
  /// What a click of the button does; nothing in the base.
  virtual void Accept() {}
};

}  // namespace QarvVantle::Monetization
