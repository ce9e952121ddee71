/*
 * Fills the component registry with the scene names of the money display, its coin icons and the
 * upgrade cards, in one call that keeps no state of its own.
 */
#include "framework/economy/register_components.h"

#include "engine/core/component_registry.h"
#include "framework/economy/add_100k.h"
#include "framework/economy/currency_ui.h"
#include "framework/economy/incremental_card.h"
#include "framework/economy/incremental_manager.h"
#include "framework/economy/money_icon_animations.h"

namespace Qarv::Vantle::Economy {

void RegisterComponents(engine::ComponentRegistry& registry) {
  using namespace Qarv::Vantle::UI::Currency;
  using namespace QarvVantle::UI::Scripts::IncrementalUI;
  // The strings must match the "type" values in scene files; a C++ class can be renamed freely,
  // but its string cannot.
  registry.Add<CurrencyUI>("CurrencyUI");
  registry.Add<MoneyIconGroup>("MoneyIconGroup");
  registry.Add<MoneyIconAnimations>("MoneyIconAnimations");
  registry.Add<Add100K>("Add100K");
  registry.Add<IncrementalCard>("IncrementalCard");
  registry.Add<IncrementalFiniteCard>("IncrementalFiniteCard");
  registry.Add<IncrementalLevelBarCard>("IncrementalLevelBarCard");
  // The leading :: picks the class from the global namespace, whatever the using directives above
  // bring in.
  registry.Add<::IncrementalManager>("IncrementalManager");
}

}  // namespace Qarv::Vantle::Economy
