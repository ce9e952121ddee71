#pragma once
// Opening the game's first scene: the start-up scene, or any other scene after the start-up
// scene's persistent objects and its start-up sequence, as a normal run would reach it.

#include <string>

namespace engine { class Engine; }

namespace boltdrift {

/// The scene a run starts with unless told otherwise.
inline constexpr const char* kStartupScene = "Startup";

/// Loads the start-up scene now; for another `scene`, also tells the game manager to open it
/// instead of the stored level when the start-up sequence is done (without a start-up scene in
/// the assets, `scene` loads at once). False with a one-line
/// `error` (nothing loaded) when `scene` is not a plain name, has no file, is not a scene file,
/// or a scene fails to load.
bool OpenStartScene(engine::Engine& eng, const std::string& scene, std::string* error);

}  // namespace boltdrift
