/*
 * Translates between key codes and the names used in input scripts. A hand-written list holds the
 * special keys and their aliases; a table indexed by key value is filled from that list and from
 * loops over letters, digits and function keys. Looking up a name tries the list and then the
 * table, while naming a key needs the table alone.
 */
#include "engine/input/key_code.h"

#include <array>
#include <cctype>
#include <string>

namespace engine::input {
namespace {

struct NamedKey {
  KeyCode key;
  std::string_view name;
};

// Where a key has two names, the first listed is the one KeyCodeName returns: "esc" is accepted as
// input, but Escape reads back as "escape".
constexpr NamedKey kNamed[] = {
    {KeyCode::Space, "space"},         {KeyCode::Escape, "escape"},         {KeyCode::Escape, "esc"},
    {KeyCode::Return, "return"},       {KeyCode::Return, "enter"},          {KeyCode::Tab, "tab"},
    {KeyCode::Backspace, "backspace"}, {KeyCode::Delete, "delete"},         {KeyCode::UpArrow, "up"},
    {KeyCode::DownArrow, "down"},      {KeyCode::LeftArrow, "left"},        {KeyCode::RightArrow, "right"},
    {KeyCode::LeftShift, "leftshift"}, {KeyCode::RightShift, "rightshift"}, {KeyCode::LeftControl, "leftctrl"},
    {KeyCode::RightControl, "rightctrl"}, {KeyCode::LeftAlt, "leftalt"},   {KeyCode::RightAlt, "rightalt"},
};

// Names for letters, digits and function keys, built once; the table is read-only afterwards.
const std::array<std::string, kKeyCodeSlots>& Names() {
  static const std::array<std::string, kKeyCodeSlots> names = [] {
    std::array<std::string, kKeyCodeSlots> n;
    for (const auto& k : kNamed)
      if (n[static_cast<int>(k.key)].empty()) n[static_cast<int>(k.key)] = std::string(k.name);
    for (char c = 'a'; c <= 'z'; ++c) n[static_cast<int>(c)] = std::string(1, c);
    for (char c = '0'; c <= '9'; ++c) n[static_cast<int>(c)] = std::string(1, c);
    // Relies on F1 to F12 being consecutive: i = 11 fills slot 282 + 11 = 293 with "f12".
    for (int i = 0; i < 12; ++i) n[static_cast<int>(KeyCode::F1) + i] = "f" + std::to_string(i + 1);
    return n;
  }();
  return names;
}

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
  if (lower.empty()) return std::nullopt;
  for (const auto& k : kNamed)
    if (k.name == lower) return k.key;
  const auto& names = Names();
  for (int i = 1; i < kKeyCodeSlots; ++i)
    if (names[i] == lower) return static_cast<KeyCode>(i);
  return std::nullopt;
}

std::string_view KeyCodeName(KeyCode key) {
  int v = static_cast<int>(key);
  if (v <= 0 || v >= kKeyCodeSlots || Names()[v].empty()) return "none";
  return Names()[v];
}

}  // namespace engine::input
