#pragma once
// The QA panel's component types, by the names scene files use.

namespace engine {
class ComponentRegistry;
}

namespace QA {

/// Registers QAPanel, QAMoneyButton, QATimeScaleButton and RemoteConfigManager.
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace QA
