#pragma once
// Puts the creative-build tools into the game: their component types, and the long-press toggle
// over the level label of every level scene.

namespace engine {
class Engine;
class ComponentRegistry;
}  // namespace engine

namespace Qarv::Vantle::CreativeBuild {

/// Name of the template laid over the level UI (assets/templates/CreativeToggle.json): an
/// invisible hold area on the level number label, on a canvas just above the level UI's.
inline constexpr const char* kToggleTemplate = "CreativeToggle";
/// Name of the level UI template the toggle goes with.
inline constexpr const char* kLevelUiTemplate = "LevelUI";

/// Registers the component types (see RegisterComponents) and makes every scene that places the
/// level UI template place the toggle template right after it, before the scene is built. Call
/// while setting up the engine.
void Install(engine::Engine& engine);

}  // namespace Qarv::Vantle::CreativeBuild
