#pragma once
// A control that gives the player money through the money display (a testing aid on the shop).

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

namespace Qarv::Vantle::UI::Currency {

/// Authored as {"type": "Add100K", "button": {"ref": 3}}; a click runs CurrencyUI::Add100K.
class Add100K : public engine::Component {
 public:
  engine::Ref<engine::Button> button;

  /// CurrencyUI::Add100K on the scene's money display; logs an error when there is none.
  void Add();

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override;
};

}  // namespace Qarv::Vantle::UI::Currency
