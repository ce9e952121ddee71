#pragma once
// The authored coin icons of the money display: each one spins and flies into the counter's coin
// when switched on and goes back to where it started when switched off.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace Qarv::Vantle::UI::Currency {

/// Authored as {"type": "MoneyIconAnimations"} on each coin icon; `target` is set by its group.
class MoneyIconAnimations : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  /// Raised when the icon arrives at `target`.
  engine::Event<> onComplete;
  /// The icon's world position when it was switched on.
  engine::Vec3 startPos{};

  /// The money display's animation length (seconds); 1.5 when there is no money display.
  float duration() const;

  void Fields(engine::FieldArchive& a) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

/// Authored as {"type": "MoneyIconGroup", "target": {"ref": 9}} on the parent of the coin icons.
class MoneyIconGroup : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  /// One icon per direct child, in order; built on the first enable and kept.
  std::vector<engine::Ref<MoneyIconAnimations>> anims;

  /// Sends every icon flying; each landing punches `target`. After 2.5 s of game time the
  /// target's scale is set back to 1.
  void Init();

  void Fields(engine::FieldArchive& a) override;

 protected:
  void OnEnable() override;

 private:
  bool built_ = false;
  std::vector<engine::SubscriberKey> landingKeys_;
};

}  // namespace Qarv::Vantle::UI::Currency
