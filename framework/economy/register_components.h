#pragma once
// The money display, its coin icons and the upgrade cards, by the names scene files use.

namespace engine {
class ComponentRegistry;
}

namespace Qarv::Vantle::Economy {

/// Registers "CurrencyUI", "MoneyIconGroup", "MoneyIconAnimations", "Add100K",
/// "IncrementalCard", "IncrementalFiniteCard", "IncrementalLevelBarCard" and "IncrementalManager".
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace Qarv::Vantle::Economy
