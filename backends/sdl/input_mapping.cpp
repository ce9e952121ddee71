/*
 * Turns single SDL events into engine input events, with positions in drawable pixels measured
 * from the bottom left. Translate picks the case by event type and leans on the other functions
 * for keys, mouse buttons and mouse positions; fingers it converts itself. An empty result means
 * the event is dropped. The one thing remembered between events is the finger being followed, so
 * one translator must see a touch from its press to its release, in order.
 */
#include "backends/sdl/input_mapping.h"

#include <SDL_touch.h>

namespace backends::sdl {

using engine::InputEvent;
using engine::InputEventType;
using engine::KeyCode;

// The three ranges are mapped by offset, so SDLK_c becomes KeyCode::A + 2; this needs the engine's
// letters, digits and function keys to be numbered consecutively in the same order. The switch
// takes the rest, with both enter keys giving Return.
std::optional<KeyCode> KeyFromSdl(SDL_Keycode key) {
  // Printable keys share their ASCII value with the engine's numbering.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return std::nullopt;
  }
}

std::optional<int> ButtonFromSdl(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return std::nullopt;
  }
}

// With an 800×600 window and a 1600×1200 drawable, the point (100, 50) is scaled to (200, 100) and
// then flipped to (200, 1100).
engine::Vec2 WindowToScreen(float x, float y, Size window, Size drawable) {
  const float sx = window.width > 0 ? static_cast<float>(drawable.width) / window.width : 1.0f;
  const float sy = window.height > 0 ? static_cast<float>(drawable.height) / window.height : 1.0f;
  return {x * sx, static_cast<float>(drawable.height) - y * sy};
}

std::optional<InputEvent> InputTranslator::Translate(const SDL_Event& e, Size window, Size drawable) {
  InputEvent out;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      auto button = ButtonFromSdl(e.button.button);
      // Other buttons are dropped on press and release alike, so the engine gets no half of a
      // click.
      if (!button) return std::nullopt;
      out.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown : InputEventType::PointerUp;
      out.button = *button;
      out.position = WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), window, drawable);
      return out;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      out.type = InputEventType::PointerMove;
      out.position = WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), window, drawable);
      return out;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.type == SDL_FINGERDOWN) {
        if (finger_) return std::nullopt;  // a second finger: only one pointer is tracked
        finger_ = e.tfinger.fingerId;
        out.type = InputEventType::PointerDown;
      } else {
        // Covers fingers that were ignored on landing: they stay ignored after the followed one
        // lifts, until they touch down again.
        if (!finger_ || *finger_ != e.tfinger.fingerId) return std::nullopt;
        if (e.type == SDL_FINGERUP) {
          // Freed on release, so the next finger to land, whatever its id, becomes the pointer.
          finger_.reset();
          out.type = InputEventType::PointerUp;
        } else {
          out.type = InputEventType::PointerMove;
        }
      }
      // Finger positions are 0..1 across the window, top-left origin.
      out.position = {e.tfinger.x * static_cast<float>(drawable.width),
                      (1.0f - e.tfinger.y) * static_cast<float>(drawable.height)};
      return out;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return std::nullopt;
      auto key = KeyFromSdl(e.key.keysym.sym);
      if (!key) return std::nullopt;
      out.type = e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
      out.key = *key;
      return out;
    }
    default: return std::nullopt;
  }
}

}  // namespace backends::sdl
