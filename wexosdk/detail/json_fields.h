#pragma once
// Field mapping shared by every SDK record: a record lists its (key, member) pairs once in
//
//   template <class Self, class V> static void Fields(Self& s, V& v) {
//     BaseData::Fields(s, v);           // base keys first
//     v("is_first_open", s.is_first_open);
//   }
//
// and the same list drives writing (JsonWriter) and lenient reading (JsonReader).
// No compatibility promise: only the SDK's own headers include this.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace WexoSDK::detail {

using Json = nlohmann::ordered_json;

/// Accepts any (key, member) pair; only used to detect records.
struct FieldProbe {
  template <class T>
  void operator()(const char*, T&) {}
};

template <class T>
concept JsonRecord = requires(T& t, FieldProbe& p) { T::Fields(t, p); };

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
Json WriteValue(const T& value);
template <class T>
bool ReadValue(const Json& j, T& value);

struct JsonWriter {
  Json& out;
  template <class T>
  void operator()(const char* key, const T& value) {
    out[key] = WriteValue(value);
  }
};

struct JsonReader {
  const Json& in;
  template <class T>
  void operator()(const char* key, T& value) {
    auto it = in.find(key);
    if (it != in.end()) ReadValue(*it, value);  // a wrong-typed value keeps the member as it was
  }
};

/// The JSON form of one value: records become objects in field order, enumerations numbers.
template <class T>
Json WriteValue(const T& value) {
  if constexpr (JsonRecord<T>) {
    Json o = Json::object();
    JsonWriter w{o};
    T::Fields(value, w);
    return o;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (IsVector<T>::value) {
    Json a = Json::array();
    for (const auto& e : value) a.push_back(WriteValue(e));
    return a;
  } else {
    static_assert(std::is_same_v<T, std::string> || std::is_arithmetic_v<T>, "unsupported field type");
    return Json(value);
  }
}

template <class T>
bool ReadInteger(const Json& j, T& value) {
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
    value = static_cast<T>(u);
    return true;
  }
  if (!j.is_number_integer()) return false;
  const auto i = j.get<std::int64_t>();
  if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
    return false;
  value = static_cast<T>(i);
  return true;
}

/// Reads one value leniently: true when `j` had the right type; otherwise `value` is untouched.
/// Unknown keys of an object are ignored, missing keys keep the member's current value, and an
/// array element of the wrong type is skipped.
template <class T>
bool ReadValue(const Json& j, T& value) {
  if constexpr (JsonRecord<T>) {
    if (!j.is_object()) return false;
    JsonReader r{j};
    T::Fields(value, r);
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    if (!ReadInteger(j, raw)) return false;
    value = static_cast<T>(raw);
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) return false;
    T items;
    items.reserve(j.size());
    for (const auto& e : j) {
      typename T::value_type item{};
      if (ReadValue(e, item)) items.push_back(std::move(item));
    }
    value = std::move(items);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return false;
    value = j.get<std::string>();
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return false;
    value = j.get<bool>();
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return ReadInteger(j, value);
  } else {
    static_assert(std::is_floating_point_v<T>, "unsupported field type");
    if (!j.is_number()) return false;
    value = j.get<T>();
    return true;
  }
}

/// Name of the JSON type a field of type T needs, for error messages.
template <class T>
const char* ExpectedTypeName() {
  if constexpr (JsonRecord<T>) return "an object";
  else if constexpr (IsVector<T>::value) return "an array";
  else if constexpr (std::is_same_v<T, std::string>) return "a text";
  else if constexpr (std::is_same_v<T, bool>) return "a boolean";
  else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) return "an integer in range";
  else return "a number";
}

/// The first field (dotted path) whose JSON value does not have the field's type; empty when
/// every present field fits. Missing keys are fine; unknown keys are ignored.
template <class T>
std::string FirstMistypedField(const Json& j, const std::string& path);

struct TypeChecker {
  const Json& in;
  const std::string& path;
  std::string& mistyped;
  template <class T>
  void operator()(const char* key, T&) {
    if (!mistyped.empty()) return;
    auto it = in.find(key);
    if (it == in.end()) return;
    mistyped = FirstMistypedField<T>(*it, path.empty() ? key : path + "." + key);
  }
};

template <class T>
std::string FirstMistypedField(const Json& j, const std::string& path) {
  if constexpr (JsonRecord<T>) {
    if (!j.is_object()) return path;
    std::string mistyped;
    T probe{};
    TypeChecker checker{j, path, mistyped};
    T::Fields(probe, checker);
    return mistyped;
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) return path;
    for (size_t i = 0; i < j.size(); ++i) {
      std::string inner = FirstMistypedField<typename T::value_type>(j[i], path + "[" + std::to_string(i) + "]");
      if (!inner.empty()) return inner;
    }
    return {};
  } else {
    T probe{};
    return ReadValue(j, probe) ? std::string() : path;
  }
}

/// True when `text` nests arrays and objects deeper than `limit` (brackets inside strings do
/// not count). Runs in one pass without recursion, so any input is safe to check.
bool NestsDeeperThan(std::string_view text, int limit);

}  // namespace WexoSDK::detail
