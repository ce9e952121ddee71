#pragma once
// Log lines of any values joined by single spaces, a debugging pause, and a delayed call.
//
//   Helper::Log("score", 12, 0.5f);            // "score 12 0.5"
//   Helper::LogWarning("missing", gameObject()); // trailing scene object: the line's context
//   StartRoutine(Helper::InvokeAction([] { ... }, 1.5f));

#include <charconv>
#include <concepts>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/routine/routine.h"

namespace detail_helper {

template <class T>
concept HasAdlToString = requires(const T& v) {
  { ToString(v) } -> std::convertible_to<std::string_view>;
};
template <class T>
concept Streamable = requires(std::ostream& os, const T& v) { os << v; };

template <class T>
inline constexpr bool IsContext =
    std::is_same_v<std::remove_cvref_t<T>, engine::GameObject> ||
    std::is_same_v<std::remove_cv_t<std::remove_pointer_t<std::decay_t<T>>>, engine::GameObject>;

std::string FormatFloat(double value, bool single);
void Write(engine::LogType type, const std::string& text, const engine::GameObject* context);

}  // namespace detail_helper

class Helper {
 public:
  Helper() = delete;

  /// One value as log text: texts as they are, numbers in the invariant form ("0.5", shortest
  /// round trip), bool as true/false, enumerations by their ToString when they have one (else
  /// their number), scene objects by name, null pointers as "null".
  template <class T>
  static std::string ToText(const T& value);

  /// Information line of up to four values joined by single spaces ("-" for none); a trailing
  /// scene object is the line's context, not a value.
  template <class... V>
  static void Log(const V&... values) { Emit(engine::LogType::Info, values...); }
  /// As Log, at warning severity.
  template <class... V>
  static void LogWarning(const V&... values) { Emit(engine::LogType::Warning, values...); }
  /// As Log, at error severity.
  template <class... V>
  static void LogError(const V&... values) { Emit(engine::LogType::Error, values...); }

  /// A debugging break. The runtime has no debugger pause, so it logs a warning and play goes on.
  static void Pause();

  /// A routine that waits `delay` seconds of scaled game time, calls `action` once and ends; the
  /// caller starts it on one of its own components. An empty action is skipped.
  static engine::Routine InvokeAction(std::function<void()> action, float delay);

 private:
  template <class... V>
  static void Emit(engine::LogType type, const V&... values);
};

// ---- implementation --------------------------------------------------------------------------

template <class T>
std::string Helper::ToText(const T& value) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, std::string>) {
    return value;
  } else if constexpr (std::is_convertible_v<const U&, std::string_view> && !std::is_pointer_v<std::decay_t<U>>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<std::decay_t<U>, const char*> || std::is_same_v<std::decay_t<U>, char*>) {
    return value ? std::string(value) : std::string("null");
  } else if constexpr (std::is_same_v<U, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_same_v<U, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_integral_v<U>) {
    return std::to_string(value);
  } else if constexpr (std::is_floating_point_v<U>) {
    return detail_helper::FormatFloat(static_cast<double>(value), std::is_same_v<U, float>);
  } else if constexpr (std::is_enum_v<U>) {
    if constexpr (detail_helper::HasAdlToString<U>) return std::string(std::string_view(ToString(value)));
    else return std::to_string(static_cast<std::underlying_type_t<U>>(value));
  } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
    return "null";
  } else if constexpr (std::is_base_of_v<engine::GameObject, U>) {
    return value.Name();
  } else if constexpr (std::is_pointer_v<U>) {
    if (!value) return "null";
    return ToText(*value);
  } else if constexpr (detail_helper::Streamable<U>) {
    std::ostringstream os;
    os << value;
    return os.str();
  } else {
    static_assert(detail_helper::Streamable<U>, "Helper::ToText: no text form for this type");
    return {};
  }
}

template <class... V>
void Helper::Emit(engine::LogType type, const V&... values) {
  constexpr size_t n = sizeof...(V);
  const engine::GameObject* context = nullptr;
  constexpr bool hasContext = [] {
    if constexpr (n == 0) return false;
    else return detail_helper::IsContext<std::tuple_element_t<n - 1, std::tuple<V...>>>;
  }();
  constexpr size_t shown = hasContext ? n - 1 : n;
  static_assert(shown <= 4, "Helper logs at most four values");

  std::string text;
  size_t index = 0;
  auto add = [&](const auto& v) {
    using A = std::remove_cvref_t<decltype(v)>;
    if constexpr (detail_helper::IsContext<A>) {
      if (hasContext && index == n - 1) {
        if constexpr (std::is_pointer_v<A>) context = v;
        else context = &v;
        ++index;
        return;
      }
    }
    if (index > 0) text += ' ';
    text += ToText(v);
    ++index;
  };
  (add(values), ...);
  if (shown == 0) text = "-";
  detail_helper::Write(type, text, context);
}
