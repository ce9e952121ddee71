#pragma once
// Coloured information lines: each value is wrapped as "<color=C>value</color>" (C defaults to
// "red"), values and an optional context object's name joined by single spaces.
//
//   DebugExtension::Log(score);                    // "<color=red>12</color>"
//   DebugExtension::Log("hit", &gameObject(), "yellow");

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "shell/helper.h"

namespace QarvVantle::Utilities::Scripts::ExtensionMethods {

namespace detail {
template <class T>
inline constexpr bool IsContextArg = std::is_convertible_v<const T&, const engine::GameObject*> ||
                                     std::is_base_of_v<engine::GameObject, std::remove_cvref_t<T>>;
template <class T>
inline constexpr bool IsColorArg = std::is_convertible_v<const T&, std::string_view>;
}  // namespace detail

class DebugExtension {
 public:
  DebugExtension() = delete;

  /// "<color={color}>{value}</color>" with the value as Helper::ToText writes it.
  template <class T>
  static std::string Colored(const T& value, std::string_view color) {
    return "<color=" + std::string(color) + ">" + Helper::ToText(value) + "</color>";
  }

  /// "-".
  static void Log() { engine::Log::Info("-"); }
  /// "-", attached to the context object.
  static void Log(const engine::GameObject& context) { engine::Log::Write(engine::LogType::Info, "-", context.Name()); }

  /// The coloured value.
  template <class T>
    requires(!detail::IsContextArg<T>)
  static void Log(const T& value, std::string_view color = "red") {
    engine::Log::Info(Colored(value, color));
  }
  /// The coloured value, a space and the context's name ("" without a context).
  template <class T>
    requires(!detail::IsContextArg<T>)
  static void Log(const T& value, const engine::GameObject* context, std::string_view color = "red") {
    engine::Log::Write(engine::LogType::Info, Colored(value, color) + " " + ContextText(context), ContextText(context));
  }
  /// Both values coloured, separated by a space. A text second value counts as the colour
  /// (Log(value, "blue")); pass a colour as well to log two texts.
  template <class T1, class T2>
    requires(!detail::IsContextArg<T1> && !detail::IsContextArg<T2> && !detail::IsColorArg<T2>)
  static void Log(const T1& value1, const T2& value2) {
    engine::Log::Info(Colored(value1, "red") + " " + Colored(value2, "red"));
  }
  template <class T1, class T2>
    requires(!detail::IsContextArg<T1> && !detail::IsContextArg<T2>)
  static void Log(const T1& value1, const T2& value2, std::string_view color) {
    engine::Log::Info(Colored(value1, color) + " " + Colored(value2, color));
  }
  /// Both coloured values and the context's name, separated by spaces.
  template <class T1, class T2>
    requires(!detail::IsContextArg<T1> && !detail::IsContextArg<T2>)
  static void Log(const T1& value1, const T2& value2, const engine::GameObject* context, std::string_view color = "red") {
    engine::Log::Write(engine::LogType::Info, Colored(value1, color) + " " + Colored(value2, color) + " " + ContextText(context),
                       ContextText(context));
  }

 private:
  static std::string ContextText(const engine::GameObject* context) { return context ? context->Name() : std::string(); }
};

}  // namespace QarvVantle::Utilities::Scripts::ExtensionMethods
