#pragma once
// The SDK's component types by the names scene files use, and the one call that readies an
// engine for the SDK.

#include <memory>

namespace engine {
class ComponentRegistry;
class Engine;
}  // namespace engine

namespace partners::wexo_controller {
class WexoControllerHost;
struct ControllerSettings;
}  // namespace partners::wexo_controller

namespace WexoSDK {

/// Registers "Wexo", "NetworkOfflinePrompt" and "OpenUrl".
void RegisterComponents(engine::ComponentRegistry& registry);

/// Registers the SDK's component types on `engine` and the desktop device controller on its
/// native bridge. Returns the controller's host (its settings and consent dialogs).
std::shared_ptr<partners::wexo_controller::WexoControllerHost> Install(engine::Engine& engine);
/// The same with the controller's settings given.
std::shared_ptr<partners::wexo_controller::WexoControllerHost> Install(
    engine::Engine& engine, const partners::wexo_controller::ControllerSettings& settings);

}  // namespace WexoSDK
