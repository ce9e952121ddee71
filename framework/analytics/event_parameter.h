#pragma once
// One analytics event parameter: a name and a value of any type. Values of the types the studio
// SDK carries are kept as they are; an enumeration is kept as its member name (from its
// ToString, found next to the enumeration); anything else is kept as "unsupported" and skipped,
// with an error line, when the event is built.
//
//   AnalyticsManager::LogLevelCompleteEvent(7, {{"moveCount", 12}, {"mode", Mode::Hard}});

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace Qarv::Vantle::Analytics {

namespace detail {
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { ToString(e) } -> std::convertible_to<std::string_view>;
};
}  // namespace detail

class EventValue {
 public:
  /// An enumeration member, by name.
  struct EnumName {
    std::string name;
    bool operator==(const EnumName&) const = default;
  };
  /// No value (null).
  struct Absent {
    bool operator==(const Absent&) const = default;
  };
  /// A value of a type the SDK cannot carry.
  struct Unsupported {
    bool operator==(const Unsupported&) const = default;
  };
  using Variant = std::variant<Absent, int32_t, float, bool, std::string, double, int64_t, char, EnumName, Unsupported>;

  /// An absent value (also from nullptr).
  EventValue() = default;
  EventValue(std::nullptr_t) {}
  /// Any value; its exact type decides how it is kept (see the file comment).
  template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, EventValue>)
  EventValue(T&& value) : value_(Classify(std::forward<T>(value))) {}

  /// The value as kept.
  const Variant& Value() const { return value_; }

 private:
  template <class T>
  static Variant Classify(T&& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, int32_t>) return value;
    else if constexpr (std::is_same_v<U, float>) return value;
    else if constexpr (std::is_same_v<U, bool>) return value;
    else if constexpr (std::is_same_v<U, std::string>) return std::string(std::forward<T>(value));
    else if constexpr (std::is_same_v<U, std::string_view>) return std::string(value);
    else if constexpr (std::is_same_v<std::decay_t<U>, const char*> || std::is_same_v<std::decay_t<U>, char*>) {
      if (value == nullptr) return Absent{};
      return std::string(value);
    } else if constexpr (std::is_same_v<U, double>) return value;
    // long and long long are both 64 bits here; either is the SDK's 64-bit integer.
    else if constexpr (std::is_integral_v<U> && std::is_signed_v<U> && sizeof(U) == 8) return static_cast<int64_t>(value);
    else if constexpr (std::is_same_v<U, char>) return value;
    else if constexpr (std::is_enum_v<U>) {
      static_assert(detail::NamedEnum<U>,
                    "an enumeration sent as an event parameter needs a ToString(E) beside it for its member names");
      return EnumName{std::string(std::string_view(ToString(value)))};
    } else return Unsupported{};
  }

  Variant value_;
};

/// (name, value), as events carry them.
using EventParameter = std::pair<std::string, EventValue>;

}  // namespace Qarv::Vantle::Analytics
