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

}  // namespace WexoSDK::detail
