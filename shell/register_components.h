#pragma once
// The shell's component types, by the names scene files use.

namespace engine {
class ComponentRegistry;
}

namespace shell {

/// Registers GameManager, SplashLoadingScreen, RestartScene and DontDestroyOnLoadMarker.
void RegisterComponents(engine::ComponentRegistry& registry);

}  // namespace shell
