#pragma once
// Keyboard keys. Values follow the common engine numbering (ASCII for printable keys) so that
// logs and recorded scripts stay readable.

#include <optional>
#include <string_view>

namespace engine {

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  RightShift = 303, LeftShift = 304, RightControl = 305, LeftControl = 306, RightAlt = 307, LeftAlt = 308,
};

/// Number of distinct key slots (every KeyCode value is below this).
inline constexpr int kKeyCodeSlots = 512;

namespace input {
/// The key of a name as written in input scripts: "space", "escape", "return", "tab",
/// "backspace", "delete", "up"/"down"/"left"/"right", "f1".."f12", "a".."z", "0".."9",
/// "leftshift" … (case-insensitive); nullopt for an unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
/// The script name of a key ("space", "e", "f1"); "none" for KeyCode::None or an unnamed value.
std::string_view KeyCodeName(KeyCode key);
}  // namespace input

}  // namespace engine
