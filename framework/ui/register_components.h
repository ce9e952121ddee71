#pragma once
// The framework's self-running UI widgets, by the names scene files use.

namespace engine {
class ComponentRegistry;
}

namespace Qarv::Vantle::UI {

/// Registers "TapFeedbackController", "TapFeedback", "LoadingSphereAnimation",
/// "LoadingSquareAnimation" and "PlayCurrentLevelButton".
void RegisterWidgetComponents(engine::ComponentRegistry& registry);

}  // namespace Qarv::Vantle::UI
