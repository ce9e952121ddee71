#pragma once
// SDL events → the engine's input events: keys by their engine code, pointer positions in
// screen pixels from the bottom-left corner.

#include <SDL_events.h>

#include <cstdint>
#include <optional>

#include "backends/sdl/window.h"
#include "engine/input/input_source.h"
#include "engine/input/key_code.h"

namespace backends::sdl {

/// The engine key for an SDL key; nullopt for a key the engine has no code for.
std::optional<engine::KeyCode> KeyFromSdl(SDL_Keycode key);

/// The engine pointer button for an SDL mouse button (left 0, right 1, middle 2); nullopt otherwise.
std::optional<int> ButtonFromSdl(uint8_t button);

/// A window point (points, top-left origin) → screen pixels (drawable pixels, bottom-left
/// origin): scaled by drawable / window size and flipped in y. A window without size maps 1:1.
engine::Vec2 WindowToScreen(float x, float y, Size window, Size drawable);

/// Turns SDL events into engine input events. Touch comes in as the primary pointer (the first
/// finger down until it lifts); the mouse events SDL makes up from touch are dropped, so a touch
/// is never seen twice. Key repeats are dropped (a held key is one press).
class InputTranslator {
 public:
  /// The engine event for `e`, or nullopt when it is not input the engine takes.
  std::optional<engine::InputEvent> Translate(const SDL_Event& e, Size window, Size drawable);

 private:
  std::optional<SDL_FingerID> finger_;
};

}  // namespace backends::sdl
