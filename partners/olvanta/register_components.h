#pragma once
// The publisher SDK's component types, by the names scene files use.

namespace engine {
class ComponentRegistry;
}

namespace OlvantaSDK {

/// Registers OlvantaUI.
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace OlvantaSDK
