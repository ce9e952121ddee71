#pragma once
// The shell's component types, by the names scene files use.

namespace engine {
class ComponentRegistry;
}

namespace shell {

/// Registers GameManager, SplashLoadingScreen, RestartScene, DontDestroyOnLoadMarker and the
/// interim UI widgets PendingText, PendingRawImage and PendingButton.
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace shell
