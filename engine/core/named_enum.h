#pragma once
// Authored enumerations by name, for any module: scene and asset files may write "sphere" or "radial360" where the
// plain codec only takes numbers. Numbers stay accepted so older files keep loading.
//
//   inline constexpr EnumName<Shape> kShapeNames[] = {{Shape::Box, "box"}, {Shape::Sphere, "sphere"}};
//   template <> struct FieldCodec<Shape> : NamedEnumCodec<Shape, kShapeNames> {};

#include <cctype>
#include <string>
#include <string_view>

#include "engine/core/field_archive.h"

namespace engine {

template <class T>
struct EnumName {
  T value;
  const char* name;
};

namespace detail {
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace detail

/// Reads a name (case-insensitive) or the enumeration's number; writes the first name of the value.
template <class T, const auto& Table>
struct NamedEnumCodec {
  static void Read(const Json& j, T& v, FieldArchive&) {
    if (j.is_number_integer()) {
      long long n = j.get<long long>();
      for (const auto& e : Table)
        if (static_cast<long long>(e.value) == n) { v = e.value; return; }
      throw FieldError("no such value: " + std::to_string(n));
    }
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      for (const auto& e : Table)
        if (detail::EqualsNoCase(s, e.name)) { v = e.value; return; }
      std::string names;
      for (const auto& e : Table) names += (names.empty() ? "" : ", ") + std::string(e.name);
      throw FieldError("unknown name '" + s + "' (expected one of " + names + ")");
    }
    detail::ThrowType("a name or an enumeration number", j);
  }
  static Json Write(const T& v, FieldArchive&) {
    for (const auto& e : Table)
      if (e.value == v) return e.name;
    return static_cast<long long>(v);
  }
};

}  // namespace engine
